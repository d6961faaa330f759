#pragma once

#include <functional>

#include "platform/component.h"
#include "platform/geometry.h"

namespace platform {

class Button : public Component {
 public:
  std::function<void()> onClick;
  Vec2 hitSize{1.0f, 1.0f};  // world units around the object's position
  bool interactable = true;

  // A press that reaches the button: nothing happens when it is hidden or not interactable.
  bool click() {
    if (!interactable || !isActiveAndEnabled() || !onClick) return false;
    onClick();
    return true;
  }
};

}  // namespace platform
