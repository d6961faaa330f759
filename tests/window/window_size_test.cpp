// The window's size: one nobody asked for fits the screen, in its shape; one asked for stays.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "platform/engine.h"
#include "platform/sdl/window.h"
#include "tests/support/virtual_display.h"

namespace {

// Added during static initialisation because GoogleTest needs its environments registered before
// the tests run; it then owns the object, so nothing here deletes it.
const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new testing_support::VirtualDisplay);

struct SizeCase {
  const char* name;
  int width;
  int height;
  // True for a size nobody asked for, which may be shrunk; when false, the test expects the exact
  // size even on a smaller screen.
  bool fitScreen;
};

class WindowSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WindowSize, fitsTheScreenOnlyWhenNobodyAskedForTheSize) {
  const SizeCase& size = GetParam();
  platform::Engine engine;
  platform::sdl::WindowOptions options;
  options.width = size.width;
  options.height = size.height;
  options.fitScreen = size.fitScreen;
  options.vsync = false;
  options.renderer = platform::sdl::RendererChoice::Software;
  auto window = std::make_unique<platform::sdl::Window>(engine, options);
  ASSERT_TRUE(window->ok()) << window->error();
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window->sdlWindow(), &width, &height);
  // Both sides must fit: 1200x1600 is narrow enough for a 1920x1200 display but too tall, so it
  // takes the else branch.
  const bool roomy = size.width <= usable.w && size.height <= usable.h;
  if (!size.fitScreen || roomy) {
    EXPECT_EQ(width, size.width);
    EXPECT_EQ(height, size.height);
  } else {
    EXPECT_LE(width, usable.w);
    EXPECT_LE(height, usable.h);
    // Without the casts, integer division would turn 1200/1600 into 0. The tolerance allows for
    // sides rounded to whole pixels: 1920x1079 gives 1.779 against 1.778 for 3200x1800.
    EXPECT_NEAR(static_cast<double>(width) / height, static_cast<double>(size.width) / size.height, 0.01);
  }
}

// The test display is 1920x1200.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowSize,
                         ::testing::Values(SizeCase{"widerThanTheScreen", 3200, 1800, true},
                                           SizeCase{"tallerThanTheScreen", 1200, 1600, true},
                                           SizeCase{"roomy", 1280, 720, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
