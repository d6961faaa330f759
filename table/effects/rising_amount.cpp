#include "table/effects/rising_amount.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/text_label.h"

namespace razuzo {

void RisingAmount::start() {
  // From the start of the frame it shows in, set from the clock alone, so that it shows the
  // same whichever frames ran before.
  const platform::Clock& clock = engine().clock();
  begun_ = clock.gameTime() - static_cast<double>(clock.deltaTime());
  show();
}

bool RisingAmount::animating() const { return elapsed_ < RISE_SECONDS && engine().timeScale() > 0.0f; }

void RisingAmount::update() {
  elapsed_ = static_cast<float>(engine().clock().gameTime() - begun_);
  show();
}

void RisingAmount::show() {
  const float u = std::clamp(elapsed_ / RISE_SECONDS, 0.0f, 1.0f);
  // Ease-out: quick off the seat, slowing into its place.
  const float eased = 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);
  gameObject().setLocalPosition(from + (to - from) * eased);
  platform::GameObject& faded = fades ? *fades : gameObject();
  if (auto* label = faded.getComponent<platform::TextLabel>()) {
    const float alpha = std::clamp(elapsed_ / FADE_SECONDS, 0.0f, 1.0f);
    label->colour.a = alpha;
    label->outlineColour.a = 0.85f * alpha;
  }
}

}  // namespace razuzo
