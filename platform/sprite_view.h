#pragma once

#include "platform/drawable.h"
#include "platform/sprite.h"

namespace platform {

// A picture in the world; drawn when enabled.
class SpriteView : public Drawable {
 public:
  Sprite sprite;
};

}  // namespace platform
