#pragma once
// Pointer and key presses, routed through the draw list of the frame on screen: a press
// reaches the topmost visible button under it, shows that button pressed while held, and
// clicks it when released inside it; a pointer resting on a button shows it hovered. The
// clicks reach their handlers in the input step of the next frame, as any input does.
// Knows nothing of any backend: positions are the target's pixels.

#include <vector>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/ref.h"

namespace platform {

class Engine;
class GameObject;

class InputRouter {
 public:
  explicit InputRouter(Engine& engine) : engine_(engine) {}

  // The frame now on screen: what the pointer can reach, and where.
  void setView(DrawList list, const Camera& camera);
  // The same, handing back the list that was on screen in `list`, for a loop to build over.
  void swapView(DrawList& list, const Camera& camera);
  const DrawList& view() const { return list_; }

  void pointerMoved(Vec2 pixel);
  void pointerPressed(Vec2 pixel);
  void pointerReleased(Vec2 pixel);
  // The pointer left the window, or the window lost its focus: nothing stays held.
  void pointerLost();

  // Presses a button as a key would: only when a finger could, visible, enabled and on
  // top at its centre. True when the click was queued.
  bool pressKey(GameObject* button);

 private:
  GameObject* buttonAt(Vec2 pixel) const;
  void setHovered(GameObject* button);
  void setPressed(GameObject* button);

  Engine& engine_;
  DrawList list_;
  Camera camera_{1, 1};
  Ref<GameObject> hovered_;
  Ref<GameObject> pressed_;
};

}  // namespace platform
