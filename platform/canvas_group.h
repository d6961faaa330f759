#pragma once

#include "platform/component.h"

namespace platform {

// Fades a whole subtree.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool blocksInput = true;
};

}  // namespace platform
