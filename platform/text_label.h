#pragma once

#include <string>

#include "platform/component.h"
#include "platform/geometry.h"

namespace platform {

enum class TextAlign { MiddleLeft, MiddleCenter, MiddleRight };

class TextLabel : public Component {
 public:
  std::string text;
  TextAlign alignment = TextAlign::MiddleCenter;
  float size = 0.5f;  // world units of the line height
  Colour colour;
};

}  // namespace platform
