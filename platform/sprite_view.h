#pragma once

#include "platform/component.h"
#include "platform/geometry.h"
#include "platform/sprite.h"

namespace platform {

// A picture in the world; drawn when enabled, over lower sorting orders.
class SpriteView : public Component {
 public:
  Sprite sprite;
  int sortingOrder = 0;
  Colour colour;
};

}  // namespace platform
