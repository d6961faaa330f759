#pragma once
// An animated flip of one card: its horizontal scale follows a curve and its picture
// changes half-way.

#include "platform/component.h"
#include "platform/easing_curve.h"
#include "platform/sprite.h"
#include "platform/sprite_view.h"
#include "platform/task.h"

namespace razuzo {

class CardModel;

class CardFlipper : public platform::Component {
 public:
  platform::EasingCurve animationCurve;
  float duration = 0.5f;

  void FlipCard(platform::Sprite startImage, platform::Sprite endImage, int cardIndex);

 protected:
  void awake() override;

 private:
  platform::Task flip(platform::Sprite startImage, platform::Sprite endImage, int cardIndex);

  platform::SpriteView* spriteView = nullptr;
  CardModel* cardModel = nullptr;
  platform::TaskRef flipTask;
};

}  // namespace razuzo
