#include "content/art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <cmath>
#include <future>
#include <string>
#include <vector>

using platform::sdl::ArtImage;
using platform::sdl::drawArt;
using platform::sdl::isFlatArt;

namespace {

struct Named {
  std::string name;
  double width;  // world units; pictures are asked at the same aspect
  double height;
};

std::vector<Named> everyName() {
  std::vector<Named> names;
  for (int i = 0; i < 52; ++i) names.push_back({"card/face/" + std::to_string(i), 2.0, 2.8});
  for (int i = 0; i < 3; ++i) {
    names.push_back({"felt/edge/" + std::to_string(i), 0.2, 20.0});
    names.push_back({"cloth/" + std::to_string(i), 35.6, 20.0});
    names.push_back({"card/back/" + std::to_string(i), 2.0, 2.8});
    names.push_back({"background/" + std::to_string(i), 35.6, 20.0});
    names.push_back({"preview/" + std::to_string(i), 2.6, 1.8});
  }
  for (int i = 0; i < 15; ++i) names.push_back({"chip/" + std::to_string(i), 1.4, 1.4});
  for (int i = 0; i < 9; ++i) names.push_back({"avatar/" + std::to_string(i), 1.8, 1.8});
  const std::vector<Named> single = {
      {"chip/allin", 1.4, 1.4},        {"seat/countdown_ring", 2.2, 2.2}, {"seat/money_panel", 2.8, 0.6},
      {"felt/insurance_spot", 1.3, 1.3}, {"felt/chip_spot", 1.6, 1.6},   {"felt/dealer", 6.4, 1.5},
      {"panel/keycap", 0.56, 0.5},      {"marker/blackjack", 2.2, 0.8},
      {"marker/bust", 2.2, 0.8},       {"effect/win", 5.0, 2.0},          {"effect/lose", 5.0, 2.0},
      {"effect/draw", 5.0, 2.0},       {"effect/rays", 5.0, 5.0},         {"panel/point", 1.8, 0.9},
      {"panel/dim", 3.0, 2.0},         {"panel/plain", 3.0, 2.0},         {"panel/setting", 14.0, 9.0},      {"popup/notice", 12.0, 7.0},
      {"preview/selected", 2.6, 1.8},  {"button/bet", 2.4, 1.1},          {"button/allin", 2.4, 1.1},
      {"button/hit", 2.4, 1.1},        {"button/stand", 2.4, 1.1},        {"button/double", 2.4, 1.1},
      {"button/insurance", 2.4, 1.1},  {"button/ok", 2.4, 1.1},           {"button/wide", 2.4, 1.1},
      {"button/setting", 1.2, 1.2},    {"button/close", 1.0, 1.0},        {"button/sound_on", 1.6, 1.6},
      {"button/sound_off", 1.6, 1.6},  {"lobby/coin", 0.62, 0.62},       {"loader/spinner", 1.2, 1.2},
      {"ad/banner", 5.2, 0.8},         {"ad/interstitial", 16.0, 10.0},   {"ad/video", 16.0, 9.0},
      {"ad/progress_back", 12.0, 0.4}, {"ad/progress_fill", 12.0, 0.4},
  };
  names.insert(names.end(), single.begin(), single.end());
  return names;
}

std::uint32_t alpha(std::uint32_t pixel) { return pixel >> 24; }

std::uint32_t at(const ArtImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y * image.width + x)];
}

bool hasRedInk(const ArtImage& image, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = at(image, x, y);
      const int a = static_cast<int>(alpha(p));
      if (a < 200) continue;
      const int r = static_cast<int>((p >> 16) & 0xFF);
      const int g = static_cast<int>((p >> 8) & 0xFF);
      const int b = static_cast<int>(p & 0xFF);
      if (r > 150 && g < 80 && b < 80) return true;
    }
  }
  return false;
}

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
    const int width = std::max(1, static_cast<int>(std::lround(named.width * pixelsPerUnit)));
    const int height = std::max(1, static_cast<int>(std::lround(named.height * pixelsPerUnit)));
    const auto image = drawArt(named.name, width, height);
    ASSERT_TRUE(image.has_value()) << named.name;
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto opaque = std::count_if(image->pixels.begin(), image->pixels.end(),
                                      [](std::uint32_t p) { return alpha(p) > 16; });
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
                           std::replace_if(id.begin(), id.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return id;
                         });

TEST(Art, unknownNamesGiveNothing) {
  for (const char* name : {"card/face/52", "card/face/-1", "card/face/07", "card/back/3", "chip/15", "avatar/9",
                           "background/3", "button/nope", "nonsense", "", "card/face/", "chip/1x"}) {
    EXPECT_FALSE(drawArt(name, 64, 64).has_value()) << name;
  }
}

// Pictures are drawn on worker threads; any shared state between calls shows up as
// pictures that differ from the same ones drawn alone.
TEST(Art, drawsTheSamePicturesOnParallelThreads) {
  const std::vector<std::string> names = {"card/face/11", "card/back/2", "chip/7", "background/1", "effect/win",
                                          "marker/blackjack", "avatar/3", "preview/2"};
  std::vector<std::vector<std::uint32_t>> alone;
  for (const std::string& name : names) alone.push_back(drawArt(name, 150, 120)->pixels);
  std::vector<std::future<bool>> workers;
  for (int worker = 0; worker < 4; ++worker) {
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
  const auto image = drawArt("card/face/" + std::to_string(GetParam().card), 100, 140);
  ASSERT_TRUE(image.has_value());
  const int right = 30;
  const int bottom = 56;
  EXPECT_EQ(hasRedInk(*image, 0, 0, right, bottom), GetParam().red);
  EXPECT_EQ(darkPixels(*image, 0, 0, right, bottom) > 40, !GetParam().red);
}

INSTANTIATE_TEST_SUITE_P(Suits, CardFaceInk,
                         ::testing::Values(CardInk{0, false}, CardInk{8, false}, CardInk{14, true}, CardInk{22, true},
                                           CardInk{26, true}, CardInk{38, true}, CardInk{39, false},
                                           CardInk{51, false}));

TEST(CardFace, cornersAreTransparentAndMiddleOpaque) {
  for (const auto& [width, height] : {std::pair{100, 140}, std::pair{300, 420}}) {
    const auto image = drawArt("card/face/30", width, height);
    ASSERT_TRUE(image.has_value());
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{width - 1, 0}, std::pair{0, height - 1},
                               std::pair{width - 1, height - 1}}) {
      EXPECT_LT(alpha(at(*image, x, y)), 30u) << width << " corner " << x << "," << y;
    }
    EXPECT_EQ(alpha(at(*image, width / 2, height / 2)), 255u);
    EXPECT_EQ(alpha(at(*image, width / 2, 2)), 255u) << "the edge between the corners is card";
  }
}

// Flat art is drawn a few pixels large and stretched over the screen, which only looks the same
// if every pixel is the same.
TEST(FlatArt, isOneUniformColourTheDimmerBlackAtFiftyFivePercentThePlainOpaqueWhite) {
  for (const char* name : {"panel/dim", "panel/plain"}) {
    ASSERT_TRUE(isFlatArt(name)) << name;
    const auto image = drawArt(name, 123, 77);
    ASSERT_TRUE(image.has_value()) << name;
    const std::uint32_t first = image->pixels.front();
    EXPECT_TRUE(std::all_of(image->pixels.begin(), image->pixels.end(), [first](std::uint32_t p) { return p == first; }))
        << name;
    if (std::string_view(name) == "panel/dim") {
      EXPECT_NEAR(static_cast<double>(alpha(first)), 0.55 * 255, 1.0);
      EXPECT_EQ(first & 0xFFFFFFu, 0u);
    } else {
      EXPECT_EQ(first, 0xFFFFFFFFu);
    }
  }
  EXPECT_FALSE(isFlatArt("background/0"));
}

TEST(Chip, isTransparentOutsideItsCircle) {
  const auto image = drawArt("chip/3", 84, 84);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(alpha(at(*image, 0, 0)), 0u);
  EXPECT_EQ(alpha(at(*image, 83, 83)), 0u);
  EXPECT_EQ(alpha(at(*image, 42, 42)), 255u);
}

TEST(CountdownRing, isOpenInTheMiddle) {
  const auto image = drawArt("seat/countdown_ring", 132, 132);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(alpha(at(*image, 66, 66)), 0u);
  EXPECT_EQ(alpha(at(*image, 66, 30)), 0u) << "the avatar shows through inside the band";
  EXPECT_GT(alpha(at(*image, 66, 5)), 200u);
}

}  // namespace
