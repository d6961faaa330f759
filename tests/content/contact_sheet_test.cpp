// The art at a glance: every face, the backs, the chips, the avatars and the dealer's place
// on one sheet (saved beside the tests for a person to look at), and what a player expects
// of each in the pixels.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/art.h"

using platform::paint::ArtImage;
using razuzo::content::Art;
using razuzo::content::drawArt;
using razuzo::content::sprite;

namespace {

constexpr int kCardW = 100;
constexpr int kCardH = 140;

ArtImage art(const std::string& name, int width, int height) {
  std::optional<ArtImage> image = drawArt(name, width, height);
  EXPECT_TRUE(image.has_value()) << name;
  return image.value_or(ArtImage{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))});
}

std::uint32_t at(const ArtImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y * image.width + x)];
}

// Ink: an opaque pixel clearly darker or more coloured than the white paper.
bool inked(std::uint32_t p) {
  const int a = static_cast<int>(p >> 24);
  const int r = static_cast<int>((p >> 16) & 0xFF);
  const int g = static_cast<int>((p >> 8) & 0xFF);
  const int b = static_cast<int>(p & 0xFF);
  return a > 200 && std::min({r, g, b}) < 170;
}

// Inked pixels in a rectangle given in card units (2 wide, 2.8 high, y down).
int inkIn(const ArtImage& card, double left, double top, double right, double bottom) {
  const double px = kCardW / 2.0;
  int count = 0;
  for (int y = static_cast<int>(top * px); y < static_cast<int>(bottom * px); ++y) {
    for (int x = static_cast<int>(left * px); x < static_cast<int>(right * px); ++x) count += inked(at(card, x, y));
  }
  return count;
}

// The share of pixels that match the picture turned half a turn.
double halfTurnLikeness(const ArtImage& image) {
  int same = 0;
  const int total = image.width * image.height;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t a = at(image, x, y);
      const std::uint32_t b = at(image, image.width - 1 - x, image.height - 1 - y);
      int diff = 0;
      for (int shift : {0, 8, 16, 24})
        diff += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
      same += diff < 120;
    }
  }
  return static_cast<double>(same) / total;
}

class Sheet {
 public:
  Sheet(int width, int height) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    cr_ = cairo_create(surface_);
    cairo_set_source_rgb(cr_, 0.09, 0.32, 0.18);
    cairo_paint(cr_);
  }
  ~Sheet() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  void put(const ArtImage& image, int x, int y) {
    // Both are premultiplied ARGB in native order, rows packed.
    cairo_surface_t* tile = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data())), CAIRO_FORMAT_ARGB32,
        image.width, image.height, image.width * 4);
    cairo_set_source_surface(cr_, tile, x, y);
    cairo_paint(cr_);
    cairo_surface_destroy(tile);
  }
  bool save(const std::string& path) {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

TEST(ContactSheet, showsEveryFaceBackChipAvatarAndTheDealersPlaceEachItsOwn) {
  constexpr int gap = 8;
  Sheet sheet(13 * (kCardW + gap) + gap, 5 * (kCardH + gap) + 2 * 100 + 120);
  std::vector<std::vector<std::uint32_t>> seen;
  auto distinct = [&seen](const ArtImage& image, const std::string& name) {
    EXPECT_EQ(std::count(seen.begin(), seen.end(), image.pixels), 0) << name << " looks like another picture";
    seen.push_back(image.pixels);
  };
  for (int card = 0; card < razuzo::content::kCardFaces; ++card) {
    const std::string name = sprite(Art::CardFace, card).name;
    const ArtImage face = art(name, kCardW, kCardH);
    distinct(face, name);
    sheet.put(face, gap + (card % 13) * (kCardW + gap), gap + (card / 13) * (kCardH + gap));
  }
  int y = gap + 4 * (kCardH + gap);
  for (int back = 0; back < razuzo::content::kFeltKinds; ++back) {
    const ArtImage image = art(sprite(Art::CardBack, back).name, kCardW, kCardH);
    distinct(image, "back");
    sheet.put(image, gap + back * (kCardW + gap), y);
  }
  sheet.put(art(sprite(Art::DealerPlace).name, 4 * kCardW, 94), gap + 4 * (kCardW + gap), y + 20);
  y += kCardH + gap;
  for (int chip = 0; chip <= razuzo::content::kChipKinds; ++chip) {
    const std::string name =
        chip < razuzo::content::kChipKinds ? sprite(Art::Chip, chip).name : sprite(Art::ChipAllIn).name;
    const ArtImage image = art(name, 72, 72);
    distinct(image, name);
    sheet.put(image, gap + chip * 80, y);
  }
  y += 100;
  for (int avatar = 0; avatar < razuzo::content::kAvatarKinds; ++avatar) {
    const std::string name = sprite(Art::Avatar, avatar).name;
    const ArtImage image = art(name, 96, 96);
    distinct(image, name);
    sheet.put(image, gap + avatar * 104, y);
  }
  EXPECT_TRUE(sheet.save(std::string(RAZUZO_TEST_OUTPUT) + "/contact_sheet.png"));
}

class NumberCard : public ::testing::TestWithParam<int> {};

// A real deck's pips stand in columns a third of the way in from the edges, and leave a
// clear strip beside the corner indices.
TEST_P(NumberCard, pipsStandInTheirColumnsClearOfTheIndices) {
  const int pips = GetParam();
  for (int suit = 0; suit < 4; ++suit) {
    const ArtImage card = art(sprite(Art::CardFace, suit * 13 + pips - 2).name, kCardW, kCardH);
    EXPECT_EQ(inkIn(card, 0.45, 0.1, 0.48, 1.1), 0) << pips << ": a pip meets the top index";
    EXPECT_EQ(inkIn(card, 1.52, 1.7, 1.55, 2.7), 0) << pips << ": a pip meets the bottom index";
    const bool sides = pips >= 4;
    EXPECT_EQ(inkIn(card, 0.5, 0.3, 0.8, 2.5) > 60, sides) << pips << " left column";
    EXPECT_EQ(inkIn(card, 1.2, 0.3, 1.5, 2.5) > 60, sides) << pips << " right column";
    const bool middle = pips == 2 || pips == 3 || pips == 5 || pips == 7 || pips == 8 || pips == 9 || pips == 10;
    EXPECT_EQ(inkIn(card, 0.92, 0.3, 1.08, 2.5) > 20, middle) << pips << " middle column";
  }
}

INSTANTIATE_TEST_SUITE_P(Pips, NumberCard, ::testing::Range(2, 11));

// A court card reads the same either way up: its figure is drawn twice, mirrored.
TEST(CourtCard, isTheSameFigureBothWaysUp) {
  for (int suit = 0; suit < 4; ++suit) {
    for (int rank : {9, 10, 11}) {
      const ArtImage card = art(sprite(Art::CardFace, suit * 13 + rank).name, kCardW, kCardH);
      EXPECT_GT(halfTurnLikeness(card), 0.97) << suit * 13 + rank;
      EXPECT_GT(inkIn(card, 0.6, 0.3, 1.4, 1.3), 600) << "a figure, not an empty frame";
    }
  }
}

}  // namespace
