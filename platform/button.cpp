/*
 * Tells the engine, then runs the handler; false means neither happened.
 */
#include "platform/button.h"

#include "platform/engine.h"

namespace platform {

bool Button::click() {
  if (!interactable || !isActiveAndEnabled() || !onClick) return false;
  engine().buttonClicked(gameObject());
  onClick();
  return true;
}

}  // namespace platform
