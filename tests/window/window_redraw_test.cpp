// What a real window draws again: nothing for a frame like the last, only the changed
// regions where it draws in software, and in either case pixels the same as a whole frame's.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "content/art_catalogue.h"
#include "platform/engine.h"
#include "platform/image_element.h"
#include "platform/sdl/window.h"
#include "platform/text_label.h"
#include "tests/support/virtual_display.h"

namespace {

using razuzo::content::Art;
using razuzo::content::sprite;

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new testing_support::VirtualDisplay);

class WindowRedraw : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::sdl::WindowOptions options;
    options.width = 640;
    options.height = 480;
    options.vsync = false;
    options.renderer = platform::sdl::RendererChoice::Software;
    window = std::make_unique<platform::sdl::Window>(engine, options);
    ASSERT_TRUE(window->ok()) << window->error();
    engine.setRenderer(window.get());
    felt = &picture("felt", sprite(Art::Background, 0), {0.0f, 0.0f}, {40.0f, 20.0f});
    ring = &picture("ring", sprite(Art::CountdownRing), {-4.0f, 2.0f}, razuzo::content::artSize(Art::CountdownRing));
    ring->fillMethod = platform::FillMethod::Radial360;
    chip = &picture("chip", sprite(Art::Chip, 0), {5.0f, -3.0f}, {1.0f, 1.0f});
    // The first frames are drawn whole, as the window comes up and takes its size.
    for (int settled = 0, i = 0; settled < 3 && i < 100; ++i) {
      const std::uint64_t before = window->framesShown();
      frame();
      settled = window->framesShown() == before ? settled + 1 : 0;
    }
  }
  void TearDown() override {
    engine.setRenderer(nullptr);
    window.reset();
  }

  platform::ImageElement& picture(const char* name, const platform::Sprite& art, platform::Vec2 at,
                                  platform::Vec2 size) {
    platform::GameObject& object = engine.createObject(name);
    object.setLocalPosition({at.x, at.y, 0.0f});
    auto& image = object.addComponent<platform::ImageElement>();
    image.sprite = art;
    image.size = size;
    return image;
  }

  void frame() {
    window->pollEvents();
    engine.frame();
  }

  std::vector<std::uint32_t> pixels() {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(window->pixelWidth() * window->pixelHeight()));
    SDL_RenderFlush(window->sdlRenderer());
    EXPECT_EQ(SDL_RenderReadPixels(window->sdlRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(),
                                   window->pixelWidth() * 4),
              0)
        << SDL_GetError();
    return out;
  }

  // The frame on screen against the same list drawn whole.
  void expectSameAsWholeFrame() {
    const std::vector<std::uint32_t> drawn = pixels();
    window->renderer().draw(window->input().view(), window->camera());
    const std::vector<std::uint32_t> whole = pixels();
    std::size_t differ = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      if (drawn[i] == whole[i]) continue;
      ++differ;
      const int x = static_cast<int>(i) % window->pixelWidth();
      const int y = static_cast<int>(i) / window->pixelWidth();
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    EXPECT_EQ(differ, 0u) << "pixels that differ from the whole frame, within x " << left << " to " << right << ", y "
                          << top << " to " << bottom;
  }

  platform::Engine engine;
  std::unique_ptr<platform::sdl::Window> window;
  platform::ImageElement* felt = nullptr;
  platform::ImageElement* ring = nullptr;
  platform::ImageElement* chip = nullptr;
};

TEST_F(WindowRedraw, aFrameLikeTheLastIsNotDrawn) {
  std::uint64_t shown = window->framesShown();
  frame();
  frame();
  EXPECT_EQ(window->framesShown(), shown);
  // A ring that moved less than a pixel along its circle (166 pixels round here) is not drawn
  // yet; its moves add up until one shows.
  ring->fillAmount = 0.9f;
  frame();
  EXPECT_EQ(window->framesShown(), ++shown);
  ring->fillAmount = 0.898f;
  frame();
  ring->fillAmount = 0.896f;
  frame();
  EXPECT_EQ(window->framesShown(), shown);
  ring->fillAmount = 0.893f;
  frame();
  EXPECT_EQ(window->framesShown(), shown + 1);
  expectSameAsWholeFrame();
}

struct Move {
  const char* name;
  float fill;
  platform::Vec2 chipAt;
};

void PrintTo(const Move& move, std::ostream* out) { *out << move.name; }

class WindowRegions : public WindowRedraw, public ::testing::WithParamInterface<Move> {};

TEST_P(WindowRegions, drawOnlyTheChangeAndMatchTheWholeFrame) {
  const std::uint64_t regions = window->regionFramesShown();
  ring->fillAmount = GetParam().fill;
  chip->gameObject().setLocalPosition({GetParam().chipAt.x, GetParam().chipAt.y, 0.0f});
  frame();
  EXPECT_EQ(window->regionFramesShown(), regions + 1);
  expectSameAsWholeFrame();
  // And again from there: each region drawn over the pixels the last one left.
  ring->fillAmount = GetParam().fill * 0.5f;
  frame();
  expectSameAsWholeFrame();
}

INSTANTIATE_TEST_SUITE_P(Changes, WindowRegions,
                         ::testing::Values(Move{"ringPastACorner", 0.6f, {5.0f, -3.0f}},
                                           Move{"ringNearlyEmpty", 0.05f, {5.0f, -3.0f}},
                                           Move{"chipMoved", 1.0f, {5.5f, -2.5f}}, Move{"both", 0.3f, {-3.0f, 1.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A whole countdown, as the table runs it: the ring's fill falls a little each frame and only
// its edge is drawn again, each region over the pixels the last ones left, until it is gone.
TEST_F(WindowRedraw, aCountdownDrawnInRegionsEndsAsAWholeFrameWould) {
  const std::uint64_t regions = window->regionFramesShown();
  const std::uint64_t shown = window->framesShown();
  float fill = 1.0f;
  for (int step = 1; fill > 0.0f; ++step) {
    fill = std::max(fill - 0.0023f, 0.0f);  // under a pixel of the ring's rim a frame, at times over
    ring->fillAmount = fill;
    frame();
    if (step % 97 == 0) expectSameAsWholeFrame();
  }
  // About one frame for each pixel of the rim (166 here), and none of them whole.
  EXPECT_GT(window->regionFramesShown(), regions + 100);
  EXPECT_EQ(window->framesShown() - shown, window->regionFramesShown() - regions);
  // Empty: nothing of the ring is left on screen.
  const platform::DrawItem* item = window->input().view().find(&ring->gameObject());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->fillAmount, 0.0f);
  expectSameAsWholeFrame();
  ring->gameObject().setActive(false);
  frame();
  expectSameAsWholeFrame();
}

// A chip put on the table, or taken off it, is drawn in its own region, over and under what
// stays; a change of the items' order is drawn whole.
TEST_F(WindowRedraw, anItemThatComesOrGoesIsDrawnInItsRegion) {
  std::uint64_t regions = window->regionFramesShown();
  platform::ImageElement& added = picture("added", sprite(Art::Chip, 3), {-4.3f, 2.2f}, {1.0f, 1.0f});
  frame();
  EXPECT_EQ(window->regionFramesShown(), ++regions);
  expectSameAsWholeFrame();
  engine.destroy(added.gameObject());
  engine.destroy(chip->gameObject());
  frame();
  frame();
  EXPECT_EQ(window->regionFramesShown(), ++regions);
  expectSameAsWholeFrame();

  picture("late", sprite(Art::Chip, 1), {2.0f, 0.0f}, {1.0f, 1.0f});
  ring->sortingOrder = -1;  // now under the felt
  const std::uint64_t shown = window->framesShown();
  frame();
  EXPECT_EQ(window->framesShown(), shown + 1);
  EXPECT_EQ(window->regionFramesShown(), regions);
  expectSameAsWholeFrame();
}

// The wait after a frame: a countdown's seconds changing once is drawn and then slept past, a
// text counting from frame to frame is followed at the cap, and a ring moving steadily is
// woken for at the pace of its steps, whatever the lengths of the frames before.
TEST_F(WindowRedraw, theNextFrameComesWhenSomethingWillShow) {
  constexpr double kCap = 1.0 / 60.0;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  platform::GameObject& holder = engine.createObject("seconds");
  holder.setLocalPosition({4.0f, 4.0f, 0.0f});
  auto& label = holder.addComponent<platform::TextLabel>();
  label.text = "6";
  frame();
  frame();
  std::uint64_t shown = window->framesShown();
  label.text = "6";  // set to what it shows
  frame();
  EXPECT_EQ(window->framesShown(), shown);
  label.text = "5";
  frame();
  EXPECT_EQ(window->framesShown(), ++shown);
  EXPECT_GT(window->nextFrameDue(kInfinity, false), 1.0);
  frame();
  EXPECT_EQ(window->framesShown(), shown);
  for (const char* counted : {"4", "3", "2"}) {
    label.text = counted;
    frame();
    EXPECT_EQ(window->framesShown(), ++shown);
  }
  EXPECT_DOUBLE_EQ(window->nextFrameDue(kInfinity, false), kCap);
  frame();  // the count has ended
  EXPECT_GT(window->nextFrameDue(kInfinity, false), 1.0);

  // The ring's fill is set as a frame ends, from that frame's clock, as a motion sets it; 166
  // pixels round, at 40 pixels a second: a step of three pixels every 75 ms.
  auto& time = dynamic_cast<platform::ManualTimeSource&>(engine.timeSource());
  constexpr double kPixelsPerSecond = 40.0;
  const double from = engine.clock().realTime();
  const auto fillNow = [&] {
    return static_cast<float>(0.9 - (engine.clock().realTime() - from) * kPixelsPerSecond / 166.0);
  };
  for (const double step : {1.0 / 64, 1.0 / 64, 1.0 / 64, 1.0 / 256, 1.0 / 256, 0.075, 1.0 / 64, 0.075, 0.075}) {
    time.setStep(step);
    frame();
    ring->fillAmount = fillNow();
    if (engine.clock().realTime() - from > 0.05) {
      EXPECT_NEAR(window->nextFrameDue(kInfinity, true), 3.0 / kPixelsPerSecond, 0.004) << "after a frame of " << step;
    }
  }
  expectSameAsWholeFrame();
}

TEST_F(WindowRedraw, aBigChangeIsDrawnWhole) {
  const std::uint64_t regions = window->regionFramesShown();
  const std::uint64_t shown = window->framesShown();
  felt->colour = {0.5f, 0.5f, 0.5f, 1.0f};
  frame();
  EXPECT_EQ(window->framesShown(), shown + 1);
  EXPECT_EQ(window->regionFramesShown(), regions);
  expectSameAsWholeFrame();
}

}  // namespace
