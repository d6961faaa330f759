#pragma once
// The draw list: everything a renderer draws this frame, sorted by layer, then sorting
// order, then tree order (an object's own drawables before its children's), built from
// the scene on demand. The same list answers which button a press at a point reaches.
// It knows nothing of any backend; items point into the scene and are good until the
// scene next changes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/camera.h"
#include "platform/geometry.h"
#include "platform/image_element.h"
#include "platform/ref.h"
#include "platform/text_label.h"

namespace platform {

class Engine;
class GameObject;

enum class DrawKind {
  Sprite,  // a sprite view or an image element
  Text,
  Hit,  // a button's hit area: not drawn
};

enum class HitKind {
  None,
  Button,  // the button of `object`
  Block,   // takes the press and does nothing: a picture that is a raycast target
};

struct TextStyle {
  std::string text;
  TextAlign alignment = TextAlign::MiddleCenter;
  float fontSize = 0.5f;  // world units, scale applied
  bool bold = false;
  bool wrap = false;          // lines broken at spaces to fit the box's width
  float outlineWidth = 0.0f;  // world units, scale applied
  Colour outlineColour;
  Vec2 shadowOffset{};  // world units, scale applied
  Colour shadowColour;
};

struct DrawItem {
  DrawKind kind = DrawKind::Sprite;
  int layer = 0;
  int sortingOrder = 0;
  std::uint32_t treeIndex = 0;
  const GameObject* object = nullptr;

  // The rectangle: its pivot stands on `position`; `size` is the world size with the
  // object's scale applied (a negative width or height mirrors the picture). A sprite
  // turning over has a width near 0.
  Vec2 position{};
  Vec2 size{};
  Vec2 pivot{0.5f, 0.5f};
  float rotation = 0.0f;  // degrees, counter-clockwise about the pivot
  Rect bounds;            // axis-aligned world bounds of the (rotated) rectangle

  // Tint; its alpha already includes every canvas group above.
  Colour colour;

  // Sprites: the picture's name, and its size at scale 1 (what the art is drawn for).
  std::string sprite;
  Vec2 artSize{};
  ButtonLook look = ButtonLook::Normal;  // a button's own picture
  FillMethod fillMethod = FillMethod::Simple;
  float fillAmount = 1.0f;
  float fillOrigin = 90.0f;
  bool fillClockwise = true;

  // Text.
  TextStyle text;

  // Presses.
  HitKind hit = HitKind::None;
  Ref<GameObject> button;  // hit == Button
  bool interactable = true;
};

class DrawList {
 public:
  std::vector<DrawItem> items;
  // The picture of the letterbox bars, from the active Letterbox found last; empty: black.
  std::string letterbox;

  // The topmost item that takes a press at this world point, if it is an interactable
  // button: hidden buttons are not in the list, a picture or a disabled button drawn over
  // a button shields it, and a canvas group that blocks no input lets presses through.
  GameObject* hitTest(Vec2 world) const;
  // The first item of an object (of a kind), or nullptr; its index in the list via indexOf.
  const DrawItem* find(const GameObject* object, DrawKind kind = DrawKind::Sprite) const;
  int indexOf(const DrawItem* item) const { return item ? static_cast<int>(item - items.data()) : -1; }
};

// What a build keeps between frames so that it need not allocate again: the items in tree
// order, and their order once sorted (the next build tries it first).
struct DrawListScratch {
  struct Key {
    int layer;
    int sortingOrder;
    std::uint32_t treeIndex;
    std::uint32_t index;
  };
  std::vector<DrawItem> walked;
  std::vector<Key> order;
};

// Walks every object of the scene that is active, and every enabled drawable on it.
DrawList buildDrawList(const Engine& engine);
// The same, written over `list` (its items' storage used again): for a loop that builds one
// each frame.
void buildDrawList(const Engine& engine, DrawList& list, DrawListScratch& scratch);

}  // namespace platform
