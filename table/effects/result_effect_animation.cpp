#include "table/effects/result_effect_animation.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/image_element.h"

namespace razuzo {

float ResultEffectAnimation::popAt(float t) {
  const float u = std::clamp(t / POP_SECONDS, 0.0f, 1.0f);
  // An ease-out-back curve: overshoots by about a tenth, then settles on 1.
  constexpr float kOvershoot = 1.7f;
  const float v = u - 1.0f;
  return 1.0f + (kOvershoot + 1.0f) * v * v * v + kOvershoot * v * v;
}

void ResultEffectAnimation::start() {
  settled_ = gameObject().localScale();
  if (platform::GameObject* rays = gameObject().findChild("rays")) rays_ = rays->ref();
  // From the start of the frame it shows in; set from the clock alone, so that it shows the
  // same whichever frames ran before.
  const platform::Clock& clock = engine().clock();
  begun_ = clock.gameTime() - static_cast<double>(clock.deltaTime());
  update();
}

bool ResultEffectAnimation::animating() const {
  if (engine().timeScale() <= 0.0f) return false;
  return elapsed_ < POP_SECONDS || rays_;
}

void ResultEffectAnimation::update() {
  elapsed_ = static_cast<float>(engine().clock().gameTime() - begun_);
  const float k = popAt(elapsed_);
  gameObject().setLocalScale({settled_.x * k, settled_.y * k, settled_.z});
  if (!group_) group_ = getComponent<platform::CanvasGroup>();
  if (platform::CanvasGroup* group = group_) {
    group->alpha = std::clamp(elapsed_ / FADE_SECONDS, 0.0f, 1.0f);
  }
  if (platform::GameObject* rays = rays_.get()) {
    if (auto* image = rays->getComponent<platform::ImageElement>()) {
      image->rotation = std::fmod(elapsed_ * RAYS_DEGREES_PER_SECOND, 360.0f);
    }
  }
}

}  // namespace razuzo
