#pragma once
// The show and hide clips of the table's panels and popups: on a bool parameter ("isShow"
// for the button panels, "isshow" for the popup and the settings panel) the panel slides
// between a hidden and a shown place over a short time of game time and fades with it.
// A hidden panel's buttons take no presses.

#include <memory>
#include <string>

#include "platform/animator.h"
#include "platform/easing_curve.h"
#include "platform/geometry.h"

namespace platform {
class CanvasGroup;
class GameObject;
}  // namespace platform

namespace razuzo {

class PanelClips : public platform::AnimatorClips {
 public:
  static constexpr float kSlideSeconds = 0.2f;

  PanelClips(std::string parameter, platform::Vec3 shownPlace, platform::Vec3 hiddenPlace,
             float seconds = kSlideSeconds);

  void onParameterChanged(platform::Animator& animator, const std::string& name) override;
  void advance(platform::Animator& animator, float gameDelta) override;
  // Nothing but what is drawn changes while the panel slides.
  double unseenUntil(const platform::Animator& animator) const override;

  // Puts the panel where it would rest, at once (a builder uses it so that a panel is
  // hidden from its creation, before the animator's first frame).
  void snap(platform::GameObject& panel, bool shown);

  // New resting places (the screen changed size); the panel keeps how far it has slid.
  void relocate(platform::GameObject& panel, platform::Vec3 shownPlace, platform::Vec3 hiddenPlace);
  platform::Vec3 shownPlace() const { return shownPlace_; }
  platform::Vec3 hiddenPlace() const { return hiddenPlace_; }

  // 0 hidden to 1 shown, as the slide stands now.
  float progress() const { return progress_; }
  const std::string& parameter() const { return parameter_; }

 private:
  void place(platform::GameObject& panel);
  void setClickable(platform::GameObject& panel, bool clickable);

  std::string parameter_;
  platform::Vec3 shownPlace_;
  platform::Vec3 hiddenPlace_;
  float seconds_;
  platform::EasingCurve curve_ = platform::EasingCurve::easeInOut(0.0f, 1.0f);
  float progress_ = 0.0f;
  float target_ = 0.0f;
  float from_ = 0.0f;   // the progress the slide started from
  double begun_ = 0.0;  // the animator's time it counts from
  bool placed_ = false;
  platform::CanvasGroup* group_ = nullptr;
};

// The clips of one panel; shownPlace and hiddenPlace are local positions.
std::unique_ptr<PanelClips> makeSlideClips(std::string parameter, platform::Vec3 shownPlace,
                                           platform::Vec3 hiddenPlace);

}  // namespace razuzo
