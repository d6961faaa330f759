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
  update();
}

bool ResultEffectAnimation::animating() const {
  if (engine().timeScale() <= 0.0f) return false;
  return elapsed_ < POP_SECONDS || gameObject().findChild("rays") != nullptr;
}

void ResultEffectAnimation::update() {
  elapsed_ += static_cast<float>(engine().clock().deltaTime());
  const float k = popAt(elapsed_);
  gameObject().setLocalScale({settled_.x * k, settled_.y * k, settled_.z});
  if (!group_) group_ = getComponent<platform::CanvasGroup>();
  if (platform::CanvasGroup* group = group_) {
    group->alpha = std::clamp(elapsed_ / FADE_SECONDS, 0.0f, 1.0f);
  }
  if (platform::GameObject* rays = gameObject().findChild("rays")) {
    if (auto* image = rays->getComponent<platform::ImageElement>()) {
      image->rotation = std::fmod(elapsed_ * RAYS_DEGREES_PER_SECOND, 360.0f);
    }
  }
}

}  // namespace razuzo
