#pragma once
// What the letterbox shows around a view kept at a supported aspect: a picture drawn into
// each bar (the scene's cloth running on to the screen's edge) instead of black.

#include "platform/component.h"
#include "platform/sprite.h"

namespace platform {

class Letterbox : public Component {
 public:
  Sprite sprite;
};

}  // namespace platform
