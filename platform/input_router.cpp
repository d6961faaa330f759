/*
 * Turns pointer positions and key presses into hovered and pressed marks on buttons and into
 * queued clicks. Pointer positions go through the camera and are tested against the draw list,
 * both as last given by setView or swapView. The hovered and pressed buttons are kept as refs and
 * looked up again at each use, so one that no longer resolves is passed over.
 */
#include "platform/input_router.h"

#include <utility>

#include "platform/button.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace platform {

namespace {

Button* buttonOf(const Ref<GameObject>& object) {
  GameObject* found = object.get();
  return found ? found->getComponent<Button>() : nullptr;
}

void queueClick(Engine& engine, GameObject& button) {
  // Captures a ref, not the pointer, because the button may be gone by the time the queued action
  // runs; the click is then dropped.
  engine.queueInput([ref = button.ref()] {
    if (GameObject* object = ref.get()) {
      if (Button* target = object->getComponent<Button>()) target->click();
    }
  });
}

}  // namespace

void InputRouter::setView(DrawList list, const Camera& camera) {
  list_ = std::move(list);
  camera_ = camera;
}

void InputRouter::swapView(DrawList& list, const Camera& camera) {
  std::swap(list_, list);
  camera_ = camera;
}

GameObject* InputRouter::buttonAt(Vec2 pixel) const { return list_.hitTest(camera_.screenToWorld(pixel)); }

void InputRouter::setHovered(GameObject* button) {
  if (button == hovered_.get()) return;
  if (Button* old = buttonOf(hovered_)) old->hovered = false;
  hovered_ = button ? button->ref() : Ref<GameObject>{};
  if (Button* now = buttonOf(hovered_)) now->hovered = true;
}

void InputRouter::setPressed(GameObject* button) {
  if (Button* old = buttonOf(pressed_)) old->pressed = false;
  pressed_ = button ? button->ref() : Ref<GameObject>{};
  if (Button* now = buttonOf(pressed_)) now->pressed = true;
}

// Sliding off clears the held button's mark but keeps pressed_, so sliding back and releasing
// there still clicks.
void InputRouter::pointerMoved(Vec2 pixel) {
  GameObject* under = buttonAt(pixel);
  setHovered(under);
  // A held button looks pressed only while the pointer is still on it.
  if (Button* held = buttonOf(pressed_)) held->pressed = under == pressed_.get();
}

void InputRouter::pointerPressed(Vec2 pixel) {
  GameObject* under = buttonAt(pixel);
  setHovered(under);
  setPressed(under);
}

void InputRouter::pointerReleased(Vec2 pixel) {
  GameObject* under = buttonAt(pixel);
  // Read before setPressed(nullptr) forgets which button was held.
  GameObject* held = pressed_.get();
  setPressed(nullptr);
  // A click is a press and a release on the same button: sliding off cancels it.
  if (held && held == under) queueClick(engine_, *held);
  setHovered(under);
}

void InputRouter::pointerLost() {
  setPressed(nullptr);
  setHovered(nullptr);
}

bool InputRouter::pressKey(GameObject* button) {
  if (!button) return false;
  const DrawItem* hit = list_.find(button, DrawKind::Hit);
  // A button covered at its centre fails here, as the hit test returns something else.
  if (!hit || !hit->interactable || list_.hitTest(hit->bounds.centre()) != button) return false;
  queueClick(engine_, *button);
  return true;
}

}  // namespace platform
