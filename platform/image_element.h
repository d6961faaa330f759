#pragma once

#include "platform/drawable.h"
#include "platform/sprite.h"

namespace platform {

enum class FillMethod { Simple, Radial360 };

// A picture on a canvas (panels, popups, buttons, effects).
class ImageElement : public Drawable {
 public:
  Sprite sprite;
  // Radial360 shows the share fillAmount of the picture, swept from fillOrigin (degrees,
  // 0 to the right, 90 up) in the direction given. A Slider on the same object drives the
  // share instead, as a countdown ring.
  FillMethod fillMethod = FillMethod::Simple;
  float fillAmount = 1.0f;
  float fillOrigin = 90.0f;
  bool fillClockwise = true;
  // A press on the picture stops here: whatever lies under it takes none.
  bool raycastTarget = false;
};

}  // namespace platform
