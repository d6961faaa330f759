/*
 * Draws pictures by name and judges them by their pixels, with no stored images to compare
 * against. The catalogue is unrolled into one parameterised case per picture, which checks size,
 * coverage and premultiplied colour; the other tests sample chosen spots of cards, chips, the ring
 * and the flat panels, or compare drawings made on several threads. Small helpers read a pixel as
 * alpha, red, green and blue from the top byte down, and the ink checks rest on that layout. Names
 * mostly come from sprite(), and a card's name can take a suffix such as "/4" or "/L" for another
 * look.
 */
#include "content/art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <string>
#include <string_view>
#include <vector>

using platform::paint::ArtImage;
using razuzo::content::Art;
using razuzo::content::drawArt;
using razuzo::content::isFlatArt;
using razuzo::content::sprite;

namespace {

struct Named {
  std::string name;
  double width;  // world units; pictures are asked at the same aspect
  double height;
};

// Every picture of the catalogue at its own size; a felt as wide as a wide screen, and a
// flat colour, which is stretched to any size, at a size of its own.
std::vector<Named> everyName() {
  std::vector<Named> names;
  for (const razuzo::content::ArtEntry& entry : razuzo::content::kArtCatalogue) {
    for (int i = 0; i < entry.count; ++i) {
      Named named{razuzo::content::sprite(entry.id, i).name, entry.size.width, entry.size.height};
      if (named.width == 0.0) named.width = 35.6;
      // This replaces both measures, whatever the catalogue gave, so it has to come after the
      // width has been filled in. The test's two scales then ask for 60 x 40 and 420 x 280 pixels.
      if (entry.flat) named = {named.name, 3.0, 2.0};
      names.push_back(named);
    }
  }
  return names;
}

std::uint32_t alpha(std::uint32_t pixel) { return pixel >> 24; }

// Rows are stored one after another without padding, and nothing is checked here: x and y must lie
// inside the image.
std::uint32_t at(const ArtImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y * image.width + x)];
}

bool hasRedInk(const ArtImage& image, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = at(image, x, y);
      const int a = static_cast<int>(alpha(p));
      // Colours are premultiplied, so a faint edge pixel has small channel values whatever its
      // hue. The thresholds below mean something just for nearly opaque pixels.
      if (a < 200) continue;
      const int r = static_cast<int>((p >> 16) & 0xFF);
      const int g = static_cast<int>((p >> 8) & 0xFF);
      const int b = static_cast<int>(p & 0xFF);
      if (r > 150 && g < 80 && b < 80) return true;
    }
  }
  return false;
}

// Counts over a half-open rectangle: x1 and y1 are left out. The alpha condition matters because a
// fully transparent pixel is all zeros and would otherwise pass for black.
int darkPixels(const ArtImage& image, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = at(image, x, y);
      const int r = static_cast<int>((p >> 16) & 0xFF);
      const int g = static_cast<int>((p >> 8) & 0xFF);
      const int b = static_cast<int>(p & 0xFF);
      if (alpha(p) > 200 && r + g + b < 150) ++count;
    }
  }
  return count;
}

class ArtNames : public ::testing::TestWithParam<Named> {};

TEST_P(ArtNames, drawsFullSizeAtSmallAndLargeSizes) {
  const Named& named = GetParam();
  for (double pixelsPerUnit : {20.0, 140.0}) {
    // A picture thin enough to round to zero pixels is still asked for at one. The widest case,
    // 35.6 units, comes to 712 pixels at the small scale and 4984 at the large one.
    const int width = std::max(1, static_cast<int>(std::lround(named.width * pixelsPerUnit)));
    const int height = std::max(1, static_cast<int>(std::lround(named.height * pixelsPerUnit)));
    const auto image = drawArt(named.name, width, height);
    ASSERT_TRUE(image.has_value()) << named.name;
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto opaque =
        std::count_if(image->pixels.begin(), image->pixels.end(), [](std::uint32_t p) { return alpha(p) > 16; });
    // More than one pixel in fifty must be visible: a 60 x 40 picture has 2400 pixels and needs at
    // least 49 with an alpha above 16.
    EXPECT_GT(opaque, static_cast<long>(image->pixels.size() / 50)) << named.name << " is nearly empty";
    // Premultiplied: no channel may exceed its alpha.
    const bool premultiplied = std::all_of(image->pixels.begin(), image->pixels.end(), [](std::uint32_t p) {
      const std::uint32_t a = alpha(p);
      return ((p >> 16) & 0xFF) <= a && ((p >> 8) & 0xFF) <= a && (p & 0xFF) <= a;
    });
    EXPECT_TRUE(premultiplied) << named.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Every, ArtNames, ::testing::ValuesIn(everyName()),
                         [](const ::testing::TestParamInfo<Named>& info) {
                           std::string id = info.param.name;
                           // GoogleTest takes letters, digits and underscores in a parameter name,
                           // so the slashes of "card/face/44" turn into underscores. Two pictures
                           // whose names differ in punctuation alone would end up with the same
                           // test name.
                           std::replace_if(
                               id.begin(), id.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return id;
                         });

TEST(Art, unknownNamesGiveNothing) {
  // Numbers must be in range and spelled one way: "card/face/07" is refused although 7 is a valid
  // face, and so are a missing number and trailing letters.
  for (const char* name : {"card/face/52", "card/face/-1", "card/face/07", "card/back/3", "chip/15", "avatar/9",
                           "background/3", "button/nope", "nonsense", "", "card/face/", "chip/1x"}) {
    EXPECT_FALSE(drawArt(name, 64, 64).has_value()) << name;
  }
}

// Pictures are drawn on worker threads; any shared state between calls shows up as
// pictures that differ from the same ones drawn alone.
TEST(Art, drawsTheSamePicturesOnParallelThreads) {
  const std::vector<std::string> names = {sprite(Art::CardFace, 11).name, sprite(Art::CardBack, 2).name,
                                          sprite(Art::Chip, 7).name,      sprite(Art::Background, 1).name,
                                          sprite(Art::EffectWin).name,    sprite(Art::MarkerBlackjack).name,
                                          sprite(Art::Avatar, 3).name,    sprite(Art::Preview, 2).name};
  std::vector<std::vector<std::uint32_t>> alone;
  // The reference pictures are finished before any worker starts; from then on the workers only
  // read them.
  for (const std::string& name : names) alone.push_back(drawArt(name, 150, 120)->pixels);
  std::vector<std::future<bool>> workers;
  for (int worker = 0; worker < 4; ++worker) {
    // The async policy is needed: the default one may put the work off until get() and run it on
    // this thread, one worker after another, and nothing would overlap. Capturing by reference
    // works because the get() calls below wait while both vectors are still alive.
    workers.push_back(std::async(std::launch::async, [&names, &alone] {
      bool same = true;
      for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < names.size(); ++i) same = same && drawArt(names[i], 150, 120)->pixels == alone[i];
      }
      return same;
    }));
  }
  for (auto& worker : workers) EXPECT_TRUE(worker.get());
}

TEST(Art, buttonLooksAreLeftToTheCaller) {
  // The answer is empty, with no fallback to the plain button, so a caller that passes the look
  // along gets no picture.
  EXPECT_FALSE(drawArt("button/ok:hover", 96, 44).has_value());
  EXPECT_FALSE(drawArt("button/ok:pressed", 96, 44).has_value());
  EXPECT_FALSE(drawArt("button/ok:disabled", 96, 44).has_value());
}

struct CardInk {
  int card;
  bool red;
};

class CardFaceInk : public ::testing::TestWithParam<CardInk> {};

// The top-left index is what shows of a covered card in a fan, so its colour must be the suit's.
TEST_P(CardFaceInk, indexIsInkedInTheSuitColour) {
  const auto image = drawArt(sprite(Art::CardFace, GetParam().card).name, 100, 140);
  ASSERT_TRUE(image.has_value());
  const int right = 30;
  const int bottom = 56;
  EXPECT_EQ(hasRedInk(*image, 0, 0, right, bottom), GetParam().red);
  // A red index may still hold up to 40 dark pixels, while a black one must have more than that
  // and not a single clearly red pixel.
  EXPECT_EQ(darkPixels(*image, 0, 0, right, bottom) > 40, !GetParam().red);
}

// Two cards per suit, most of them at a suit's first or last number. A suit is the number divided
// by 13: 22 gives 1, diamonds, and 39 gives 3, spades.
INSTANTIATE_TEST_SUITE_P(Suits, CardFaceInk,
                         ::testing::Values(CardInk{0, false}, CardInk{8, false}, CardInk{14, true}, CardInk{22, true},
                                           CardInk{26, true}, CardInk{38, true}, CardInk{39, false},
                                           CardInk{51, false}));

TEST(CardFace, cornersAreTransparentAndMiddleOpaque) {
  for (const auto& [width, height] : {std::pair{100, 140}, std::pair{300, 420}}) {
    const auto image = drawArt(sprite(Art::CardFace, 30).name, width, height);
    ASSERT_TRUE(image.has_value());
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{width - 1, 0}, std::pair{0, height - 1}, std::pair{width - 1, height - 1}}) {
      // The limit is 30, not zero, which leaves room for a trace of a softened edge in the corner
      // pixel.
      EXPECT_LT(alpha(at(*image, x, y)), 30u) << width << " corner " << x << "," << y;
    }
    EXPECT_EQ(alpha(at(*image, width / 2, height / 2)), 255u);
    EXPECT_EQ(alpha(at(*image, width / 2, 2)), 255u) << "the edge between the corners is card";
  }
}

// Flat art is drawn a few pixels large and stretched over the screen, which only looks the same
// if every pixel is the same.
TEST(FlatArt, isOneUniformColourTheDimmerBlackAtFiftyFivePercentThePlainOpaqueWhite) {
  for (const std::string& name : {sprite(Art::PanelDim).name, sprite(Art::PanelPlain).name}) {
    ASSERT_TRUE(isFlatArt(name)) << name;
    const auto image = drawArt(name, 123, 77);
    ASSERT_TRUE(image.has_value()) << name;
    const std::uint32_t first = image->pixels.front();
    EXPECT_TRUE(std::all_of(image->pixels.begin(), image->pixels.end(), [first](std::uint32_t p) {
      return p == first;
    })) << name;
    if (name == sprite(Art::PanelDim).name) {
      // 0.55 x 255 is 140.25, so with the tolerance of 1 an alpha of 140 or 141 passes.
      EXPECT_NEAR(static_cast<double>(alpha(first)), 0.55 * 255, 1.0);
      EXPECT_EQ(first & 0xFFFFFFu, 0u);
    } else {
      EXPECT_EQ(first, 0xFFFFFFFFu);
    }
  }
  EXPECT_FALSE(isFlatArt(sprite(Art::Background, 0).name));
}

TEST(Chip, isTransparentOutsideItsCircle) {
  const auto image = drawArt(sprite(Art::Chip, 3).name, 84, 84);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(alpha(at(*image, 0, 0)), 0u);
  EXPECT_EQ(alpha(at(*image, 83, 83)), 0u);
  EXPECT_EQ(alpha(at(*image, 42, 42)), 255u);
}

TEST(CountdownRing, isOpenInTheMiddle) {
  const auto image = drawArt(sprite(Art::CountdownRing).name, 132, 132);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(alpha(at(*image, 66, 66)), 0u);
  // This point is 36 pixels from the centre and must still be open; the next, 61 pixels out, must
  // lie on the band.
  EXPECT_EQ(alpha(at(*image, 66, 30)), 0u) << "the avatar shows through inside the band";
  EXPECT_GT(alpha(at(*image, 66, 5)), 200u);
}

}  // namespace

// The four-colour deck inks the index: spades black, hearts red, diamonds blue, clubs green.
// Face numbers: clubs 0-12, diamonds 13-25, hearts 26-38, spades 39-51.
TEST(CardFaceLook, theFourColourDeckInksEachSuitItsOwnColourAndLargeIndicesInkMore) {
  const auto dominant = [](const ArtImage& image) {
    // The strongest channel over the index's coloured pixels: 0 red, 1 green, 2 blue, 3 none (black).
    long sums[3] = {0, 0, 0};
    int coloured = 0;
    for (int y = 0; y < 56; ++y) {
      for (int x = 0; x < 30; ++x) {
        const std::uint32_t p = at(image, x, y);
        const int c[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                          static_cast<int>(p & 0xFF)};
        // Black, white and grey have channels close together and are skipped: (40, 40, 40) has a
        // spread of 0, (200, 30, 30) one of 170. Without this the white of the card would swamp
        // the sums.
        if (alpha(p) < 200 || std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 60) continue;
        ++coloured;
        for (int i = 0; i < 3; ++i) sums[i] += c[i];
      }
    }
    // A few tinted pixels do not make a coloured index; below 20 it counts as black.
    if (coloured < 20) return 3;
    return static_cast<int>(std::max_element(sums, sums + 3) - sums);
  };
  const struct {
    int card;
    int plain;
    int fourColour;
  } cases[] = {{5, 3, 1}, {18, 0, 2}, {30, 0, 0}, {44, 3, 3}};
  // Cards 5, 18, 30 and 44 are a club, a diamond, a heart and a spade. Clubs and diamonds change
  // colour between the two decks; hearts and spades must stay as they were.
  for (const auto& c : cases) {
    const auto plain = drawArt(sprite(Art::CardFace, c.card).name, 100, 140);
    const auto four = drawArt(sprite(Art::CardFace, c.card).name + "/4", 100, 140);
    ASSERT_TRUE(plain && four) << c.card;
    EXPECT_EQ(dominant(*plain), c.plain) << c.card;
    EXPECT_EQ(dominant(*four), c.fourColour) << c.card;
  }
  // The area is wider and taller than the 30 x 56 used for colour, so that a larger index has room
  // to be counted.
  const auto inked = [](const ArtImage& image) { return darkPixels(image, 0, 0, 45, 75); };
  const auto plain = drawArt(sprite(Art::CardFace, 44).name, 100, 140);
  const auto large = drawArt(sprite(Art::CardFace, 44).name + "/L", 100, 140);
  ASSERT_TRUE(plain && large);
  // Multiplying before dividing keeps the quarter in whole numbers: 200 dark pixels set the bar at
  // 250, and the large index needs 251.
  EXPECT_GT(inked(*large), inked(*plain) * 5 / 4) << "a larger index puts more ink in the corner";
  for (const char* bad : {"card/face/44/x", "card/face/52/4", "card/face/44/4L/"})
    EXPECT_FALSE(drawArt(bad, 100, 140)) << bad;
}
