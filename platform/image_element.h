#pragma once

#include "platform/component.h"
#include "platform/geometry.h"
#include "platform/sprite.h"

namespace platform {

// A picture on the screen-space layer (panels, popups, effects).
class ImageElement : public Component {
 public:
  Sprite sprite;
  Colour colour;
  Vec2 size{1.0f, 1.0f};
};

}  // namespace platform
