#pragma once

#include "platform/component.h"

namespace platform {

class Slider : public Component {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  // 0 empty to 1 full, as the backend draws it.
  float fill() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f; }
};

}  // namespace platform
