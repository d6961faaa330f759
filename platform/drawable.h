#pragma once
// What every drawn component shares: its place in the one draw order (layer, then sorting
// order, then tree order), its size and pivot in its own units, its colour and rotation.

#include "platform/component.h"
#include "platform/geometry.h"

namespace platform {

// A drawable with this layer takes the layer of the nearest Canvas above it (0 without one).
inline constexpr int kInheritLayer = -1;

class Drawable : public Component {
 public:
  int layer = kInheritLayer;
  int sortingOrder = 0;  // within a layer, higher draws on top
  Colour colour;
  // Width and height at scale 1, in world units; the object's world scale multiplies them.
  Vec2 size{1.0f, 1.0f};
  // The point of the rectangle that stands on the object's position: (0, 0) bottom left,
  // (0.5, 0.5) the centre, (1, 1) top right.
  Vec2 pivot{0.5f, 0.5f};
  float rotation = 0.0f;  // degrees, counter-clockwise about the pivot
};

// Gives every drawable below it (that does not name its own) one layer.
class Canvas : public Component {
 public:
  int layer = 0;
};

}  // namespace platform
