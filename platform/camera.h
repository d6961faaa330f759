#pragma once
// The camera: world units, y up, kWorldHeight units from the bottom of the view to the top,
// the width from the view's aspect. Aspects outside [kMinAspect, kMaxAspect] are
// letterboxed: the view keeps the nearest supported aspect, centred in the target, and
// the bars are left to the renderer. The canvas layers use the same units, so an object's
// world position is also where its panels stand.

#include <algorithm>

#include "platform/geometry.h"

namespace platform {

struct Rect {
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  float top = 0.0f;

  float width() const { return right - left; }
  float height() const { return top - bottom; }
  Vec2 centre() const { return {(left + right) * 0.5f, (bottom + top) * 0.5f}; }
  bool contains(Vec2 point) const { return point.x >= left && point.x <= right && point.y >= bottom && point.y <= top; }
  // Shared area, not a touch of edges.
  bool overlaps(const Rect& other) const {
    return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class Camera {
 public:
  static constexpr float kWorldHeight = 20.0f;
  static constexpr float kMinAspect = 4.0f / 3.0f;
  static constexpr float kMaxAspect = 21.0f / 9.0f;

  Camera(int targetWidth, int targetHeight) {
    const int width = std::max(targetWidth, 1);
    const int height = std::max(targetHeight, 1);
    const float raw = static_cast<float>(width) / static_cast<float>(height);
    aspect_ = std::clamp(raw, kMinAspect, kMaxAspect);
    if (raw > kMaxAspect) {
      viewport_.height = height;
      viewport_.width = static_cast<int>(static_cast<float>(height) * aspect_ + 0.5f);
    } else if (raw < kMinAspect) {
      viewport_.width = width;
      viewport_.height = static_cast<int>(static_cast<float>(width) / aspect_ + 0.5f);
    } else {
      viewport_.width = width;
      viewport_.height = height;
    }
    viewport_.x = (width - viewport_.width) / 2;
    viewport_.y = (height - viewport_.height) / 2;
  }

  float aspect() const { return aspect_; }
  float worldWidth() const { return kWorldHeight * aspect_; }
  float halfWidth() const { return worldWidth() * 0.5f; }
  // Pixels of the target per world unit.
  float pixelsPerUnit() const { return static_cast<float>(viewport_.height) / kWorldHeight; }
  const Viewport& viewport() const { return viewport_; }
  Rect worldBounds() const { return {-halfWidth(), -kWorldHeight * 0.5f, halfWidth(), kWorldHeight * 0.5f}; }

  // Pixel coordinates have y down, from the target's top left corner.
  Vec2 worldToScreen(Vec2 world) const {
    const float ppu = pixelsPerUnit();
    return {static_cast<float>(viewport_.x) + (world.x + halfWidth()) * ppu,
            static_cast<float>(viewport_.y) + (kWorldHeight * 0.5f - world.y) * ppu};
  }
  Vec2 screenToWorld(Vec2 pixel) const {
    const float ppu = pixelsPerUnit();
    return {(pixel.x - static_cast<float>(viewport_.x)) / ppu - halfWidth(),
            kWorldHeight * 0.5f - (pixel.y - static_cast<float>(viewport_.y)) / ppu};
  }

 private:
  float aspect_ = 16.0f / 9.0f;
  Viewport viewport_;
};

}  // namespace platform
