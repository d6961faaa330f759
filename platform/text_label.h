#pragma once

#include <string>

#include "platform/drawable.h"

namespace platform {

enum class TextAlign { MiddleLeft, MiddleCenter, MiddleRight };

// Text laid in its box (the drawable's size): one line, or lines broken at spaces when it
// wraps, aligned in the box and drawn smaller when it would not fit, so it never leaves it.
class TextLabel : public Drawable {
 public:
  TextLabel() { size = {4.0f, 0.8f}; }

  std::string text;
  TextAlign alignment = TextAlign::MiddleCenter;
  float fontSize = 0.5f;  // world units of the line height at scale 1
  bool bold = false;
  bool wrap = false;          // breaks into lines at spaces to fit the box's width
  float outlineWidth = 0.0f;  // world units; 0: none
  Colour outlineColour{0.0f, 0.0f, 0.0f, 0.85f};
  Vec2 shadowOffset{};  // world units; (0, 0): none
  Colour shadowColour{0.0f, 0.0f, 0.0f, 0.6f};
};

}  // namespace platform
