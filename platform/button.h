#pragma once

#include <functional>

#include "platform/component.h"
#include "platform/geometry.h"

namespace platform {

enum class ButtonLook { Normal, Hover, Pressed, Disabled };

class Button : public Component {
 public:
  std::function<void()> onClick;
  // World units around the object's position; an image on the same object gives its own
  // rectangle instead.
  Vec2 hitSize{1.0f, 1.0f};
  bool interactable = true;
  // Set by the input step while a pointer rests on the button or holds it down.
  bool hovered = false;
  bool pressed = false;

  ButtonLook look() const {
    if (!interactable) return ButtonLook::Disabled;
    if (pressed) return ButtonLook::Pressed;
    return hovered ? ButtonLook::Hover : ButtonLook::Normal;
  }

  // A press that reaches the button: nothing happens when it is hidden or not interactable.
  // The engine's click listeners hear of it first (the click sound comes from the press).
  bool click();
};

}  // namespace platform
