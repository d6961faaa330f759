#pragma once
// An animation controller: named bool and int parameters, and clips written in code that
// react to parameter changes over game time and may call animation events.

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/component.h"

namespace platform {

class Animator;

class AnimatorClips {
 public:
  virtual ~AnimatorClips() = default;
  // A parameter took a new value (seen on the animator's next frame while it is enabled).
  virtual void onParameterChanged(Animator& animator, const std::string& name) = 0;
  // Every frame while the animator is enabled, with the frame's game delta.
  virtual void advance(Animator& animator, float gameDelta) = 0;
  // For clips that set what is drawn from the animator's time alone (not by adding up
  // deltas): the animator's time until which frames nobody sees may be passed over them, the
  // next moment they do more than move what is drawn (they end, call an event); infinity when
  // they never do. By default minus infinity: each frame of theirs counts.
  virtual double unseenUntil(const Animator& /*animator*/) const { return -std::numeric_limits<double>::infinity(); }
};

class Animator : public Component {
 public:
  Animator() { receiveUpdates(); }

  void setBool(const std::string& name, bool value);
  bool getBool(std::string_view name) const;
  void setInt(const std::string& name, int value);
  int getInt(std::string_view name) const;

  void setClips(std::unique_ptr<AnimatorClips> clips) { clips_ = std::move(clips); }
  AnimatorClips* clips() const { return clips_.get(); }
  // A clip still moving toward the state its parameters ask for.
  bool settled() const { return changed_.empty() && !busy_; }
  void setBusy(bool busy) { busy_ = busy; }
  // Game time that stands still while the animator is disabled, as its clips do: what clips
  // set from the clock count on.
  double time() const;

 protected:
  void update() override;
  bool animating() const override { return !settled(); }
  double unseenUntil() const override;
  void onEnable() override;
  void onDisable() override;

 private:
  // Few parameters each: a short list searched in order beats a tree.
  std::vector<std::pair<std::string, int>> values_;
  std::vector<std::string> changed_;  // in name order, each once
  std::unique_ptr<AnimatorClips> clips_;
  bool busy_ = false;
  double stoodStill_ = 0.0;   // game time spent disabled
  double disabledAt_ = -1.0;  // while disabled, the game time it was disabled at
};

}  // namespace platform
