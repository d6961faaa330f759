// A flat picture, which the software renderer fills as a rectangle, draws what the same
// picture stretched over the rectangle draws: the same pixels over any background, tinted,
// translucent, at any place and size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/paint/picture_source.h"
#include "platform/sdl/renderer.h"

namespace {

// "ground": a gradient of every colour; "flat": one colour throughout, flat or not as asked.
class Pictures : public platform::paint::PictureSource {
 public:
  Pictures(std::uint32_t colour, bool flat) : colour_(colour), flat_(flat) {}
  std::optional<platform::paint::ArtImage> paint(std::string_view name, int width, int height) const override {
    platform::paint::ArtImage image{width, height,
                                    std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const auto r = static_cast<std::uint32_t>(x * 255 / width);
        const auto g = static_cast<std::uint32_t>(y * 255 / height);
        image.pixels[static_cast<std::size_t>(y * width + x)] =
            name == "ground" ? 0xFF000000u | (r << 16) | (g << 8) | ((r * g) & 0xFFu) : colour_;
      }
    }
    if (name != "ground" && name != "flat") return std::nullopt;
    return image;
  }
  bool isFlat(std::string_view name) const override { return flat_ && name == "flat"; }

 private:
  std::uint32_t colour_;
  bool flat_;
};

struct Case {
  std::uint32_t colour;  // premultiplied, as the art paints
  platform::Colour tint;
  platform::Vec2 position;
  platform::Vec2 size;
  int tolerance;  // an untinted translucent picture's copy rounds its own way
};

class FlatFill : public ::testing::TestWithParam<Case> {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;

  std::vector<std::uint32_t> draw(bool flat) {
    const Case& c = GetParam();
    Pictures pictures(c.colour, flat);
    platform::sdl::OffscreenTarget target{kWidth, kHeight};
    platform::sdl::Renderer renderer{target.renderer(), nullptr, &pictures};
    const platform::Camera camera{kWidth, kHeight};
    platform::DrawList list;
    platform::DrawItem& ground = list.items.emplace_back();
    ground.sprite = "ground";
    ground.size = ground.artSize = {camera.worldWidth(), platform::Camera::kWorldHeight};
    platform::DrawItem& cover = list.items.emplace_back();
    cover.sprite = "flat";
    cover.position = c.position;
    cover.size = c.size;
    // Not flat, the picture is still drawn from a texture of a flat picture's few pixels.
    const float few = static_cast<float>(platform::paint::kFlatPicturePixels) / camera.pixelsPerUnit();
    cover.artSize = flat ? c.size : platform::Vec2{few, few};
    cover.colour = c.tint;
    renderer.draw(list, camera);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) pixels.push_back(target.pixel(x, y));
    }
    return pixels;
  }
};

TEST_P(FlatFill, drawsTheSamePixelsAsTheStretchedPicture) {
  const std::vector<std::uint32_t> filled = draw(true);
  const std::vector<std::uint32_t> stretched = draw(false);
  int worst = 0;
  int differing = 0;
  for (std::size_t i = 0; i < filled.size(); ++i) {
    if (filled[i] == stretched[i]) continue;
    ++differing;
    for (int shift = 8; shift < 32; shift += 8) {
      const int a = static_cast<int>((filled[i] >> shift) & 0xFFu);
      const int b = static_cast<int>((stretched[i] >> shift) & 0xFFu);
      worst = std::max(worst, std::abs(a - b));
    }
  }
  EXPECT_LE(worst, GetParam().tolerance) << differing << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(
    Covers, FlatFill,
    ::testing::Values(Case{0xFFFFFFFFu, {1.0f, 1.0f, 1.0f, 0.6f}, {0.0f, 0.0f}, {80.0f, 40.0f}, 0},  // a fade's cover
                      Case{0xFFFFFFFFu, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f}, {80.0f, 40.0f}, 0},
                      Case{0x8C000000u, {1.0f, 1.0f, 1.0f, 0.6f}, {1.3f, -0.7f}, {7.3f, 4.1f}, 0},  // a shade
                      Case{0xFF336699u, {0.8f, 0.5f, 0.2f, 0.3f}, {-5.05f, 2.33f}, {3.21f, 9.87f}, 0},
                      Case{0xFF336699u, {1.0f, 1.0f, 1.0f, 1.0f}, {2.0f, 1.0f}, {-3.0f, 2.5f}, 0},     // mirrored
                      Case{0x8C000000u, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f}, {80.0f, 40.0f}, 1}));  // a dimmer

}  // namespace
