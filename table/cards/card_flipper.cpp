#include "table/cards/card_flipper.h"

#include "platform/clock.h"
#include "platform/game_object.h"
#include "table/cards/card_model.h"
#include "table/effects/razuzo_audio_manager.h"

namespace razuzo {

namespace {
// Progress summed from fixed steps lands on 1 (or 0.5) only up to rounding; within this
// margin it counts as reached, so a flip takes exactly its duration in fixed ticks.
constexpr double kProgressEpsilon = 1e-6;
}  // namespace

void CardFlipper::awake() {
  spriteView = getComponent<platform::SpriteView>();
  cardModel = getComponent<CardModel>();
}

void CardFlipper::FlipCard(platform::Sprite startImage, platform::Sprite endImage, int cardIndex) {
  flipTask.stop();
  if (RazuzoAudioManager* audio = RazuzoAudioManager::Instance.get()) audio->playSoundFlipCard();
  flipTask = startTask(flip(std::move(startImage), std::move(endImage), cardIndex), "CardFlipper::flip");
}

platform::Task CardFlipper::flip(platform::Sprite startImage, platform::Sprite endImage, int cardIndex) {
  if (spriteView) spriteView->sprite = startImage;
  // The flip counts the game time since it started, whatever the frame rate: the first
  // step, taken in the starting call, sets the start of the curve and adds no time (the
  // frame's delta passed before the flip began); every later one follows a fixed tick and
  // is worth one fixed step.
  double stepLength = 0.0;
  double t = 0.0;
  while (t < 1.0 - kProgressEpsilon) {
    const float x = animationCurve.evaluate(static_cast<float>(t));
    t += duration > 0.0f ? stepLength / duration : 1.0;
    stepLength = platform::Clock::kFixedStep;
    platform::GameObject& card = gameObject();
    const platform::Vec3 scale = card.localScale();
    card.setLocalScale({x, scale.y, scale.z});
    if (t >= 0.5 - kProgressEpsilon && spriteView) spriteView->sprite = endImage;
    co_await platform::nextFixedTick();
  }
  if (!cardModel) co_return;
  if (cardIndex != -1) {
    cardModel->cardIndex = cardIndex;
    cardModel->ToggleFace(true);
  } else {
    cardModel->ToggleFace(false);
  }
}

}  // namespace razuzo
