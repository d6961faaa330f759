#pragma once
// A result effect's entrance: it pops in from nothing past its size and settles, fading in
// as it grows; a win's rays turn slowly behind it. Runs on game time, so it stands still
// while the game is paused.

#include <limits>

#include "platform/component.h"
#include "platform/geometry.h"

namespace platform {
class CanvasGroup;
}

namespace razuzo {

class ResultEffectAnimation : public platform::Component {
 public:
  static constexpr float POP_SECONDS = 0.45f;
  static constexpr float FADE_SECONDS = 0.2f;
  static constexpr float RAYS_DEGREES_PER_SECOND = 25.0f;

  ResultEffectAnimation() { receiveUpdates(); }

  float elapsed() const { return elapsed_; }
  // The scale the effect settles at, as its maker set it: the pop never changes it.
  platform::Vec3 settledScale() const { return settled_; }
  // Scale factor over the pop: 0 at the start, past 1 a little, then 1.
  static float popAt(float t);

 protected:
  void start() override;
  void update() override;
  // The pop, then a win's rays for as long as they show.
  bool animating() const override;
  // Nothing but what is drawn ever changes.
  double unseenUntil() const override { return std::numeric_limits<double>::infinity(); }

 private:
  platform::Vec3 settled_ = platform::kOne;
  float elapsed_ = 0.0f;
  double begun_ = 0.0;                        // game time the entrance counts from
  platform::CanvasGroup* group_ = nullptr;    // found once: it stays on the object
  platform::Ref<platform::GameObject> rays_;  // found once: made with the effect
};

}  // namespace razuzo
