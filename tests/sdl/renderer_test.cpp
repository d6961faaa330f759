#include "platform/sdl/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;
using platform::sdl::OffscreenTarget;
using platform::sdl::Renderer;

namespace {

// Pictures of known content from the game's art.
constexpr const char* kWhiteCard = "card/face/0";  // white, its index in the top left corner
constexpr const char* kDim = "panel/dim";          // flat black at 55 % opacity

struct Rgba {
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 0;
  explicit Rgba(std::uint32_t p)
      : r(static_cast<int>(p >> 24)), g(static_cast<int>((p >> 16) & 0xFF)), b(static_cast<int>((p >> 8) & 0xFF)),
        a(static_cast<int>(p & 0xFF)) {}
  bool near(int red, int green, int blue, int tolerance = 6) const {
    return std::abs(r - red) <= tolerance && std::abs(g - green) <= tolerance && std::abs(b - blue) <= tolerance;
  }
  bool black() const { return r < 8 && g < 8 && b < 8; }
  int brightness() const { return r + g + b; }
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class RendererTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;

  explicit RendererTest(int width = kWidth, int height = kHeight)
      : target(width, height), camera(width, height), renderer(target.renderer(), &log) {
    log.startCapture();
  }

  DrawItem& sprite(const std::string& name, Vec2 position, Vec2 size, Colour colour = {}) {
    DrawItem& item = list.items.emplace_back();
    item.kind = DrawKind::Sprite;
    item.sprite = name;
    item.position = position;
    item.size = size;
    item.artSize = {std::abs(size.x), std::abs(size.y)};
    item.colour = colour;
    return item;
  }

  DrawItem& label(const std::string& text, Vec2 position, Vec2 box, TextAlign alignment, float fontSize = 1.0f) {
    DrawItem& item = list.items.emplace_back();
    item.kind = DrawKind::Text;
    item.position = position;
    item.size = box;
    item.text.text = text;
    item.text.alignment = alignment;
    item.text.fontSize = fontSize;
    return item;
  }

  void draw() { renderer.draw(list, camera); }

  Rgba at(Vec2 world) const {
    const Vec2 p = camera.worldToScreen(world);
    return Rgba(target.pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
  }

  // Pixel bounds of everything not black in a world rectangle; empty when nothing is.
  struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
  };
  Ink inkIn(const Rect& world) const {
    const Vec2 topLeft = camera.worldToScreen({world.left, world.top});
    const Vec2 bottomRight = camera.worldToScreen({world.right, world.bottom});
    Ink ink;
    for (int y = std::max(0, static_cast<int>(topLeft.y)); y < std::min(kHeightOf(), static_cast<int>(bottomRight.y)); ++y) {
      for (int x = std::max(0, static_cast<int>(topLeft.x)); x < std::min(target.width(), static_cast<int>(bottomRight.x)); ++x) {
        if (Rgba(target.pixel(x, y)).black()) continue;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
    return ink;
  }
  int kHeightOf() const { return target.height(); }
  float screenX(float worldX) const { return camera.worldToScreen({worldX, 0.0f}).x; }

  void save(const std::string& name) const {
    target.savePng(std::string(RAZUZO_TEST_OUTPUT) + "/" + name + ".png");
  }

  Log log;
  OffscreenTarget target;
  Camera camera;
  Renderer renderer;
  DrawList list;
};

}  // namespace
