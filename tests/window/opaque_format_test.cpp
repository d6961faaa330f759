// On the window's own pixels the software renderer gets opaque pictures in the window's
// format: drawn every way the renderer draws a picture, they show exactly what the same
// picture stored with an alpha channel shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/render_upload.h"
#include "tests/support/virtual_display.h"

namespace {

// Registered by a static initializer, so the display environment is in place before the tests
// start; googletest owns the object and deletes it.
const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new testing_support::VirtualDisplay);

constexpr int kWidth = 240;
constexpr int kHeight = 160;
constexpr int kPictureWidth = 61;
constexpr int kPictureHeight = 47;

class OpaqueFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("opaque", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    blend = platform::sdl::detectBlendSetup(renderer);
    // A fixed seed gives the same noise on every run. Alpha is forced to 255, so storing the
    // picture with or without an alpha channel loses nothing.
    std::mt19937 random(7);
    for (std::uint32_t& p : pixels) p = 0xFF000000u | (random() & 0xFFFFFFu);
  }
  // Runs even when an assertion in SetUp fails, hence the null checks; the renderer goes before
  // the window it draws to.
  void TearDown() override {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Uploads the picture afresh in the chosen storage, draws it over a fixed background and reads
  // the frame back, so two calls with the same draw differ only by the storage.
  std::vector<std::uint32_t> drawn(bool opaque, const std::function<void(SDL_Texture*)>& draw) {
    SDL_Texture* texture =
        platform::sdl::uploadStored(renderer, blend, pixels.data(), kPictureWidth, kPictureHeight, opaque);
    EXPECT_NE(texture, nullptr);
    SDL_SetRenderDrawColor(renderer, 20, 160, 90, 255);
    SDL_RenderClear(renderer);
    draw(texture);
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(kWidth * kHeight));
    // Asking for ARGB8888 makes SDL convert from the window's format; the pitch is in bytes, 240 *
    // 4 = 960 a row.
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), kWidth * 4);
    SDL_DestroyTexture(texture);
    return shown;
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  platform::sdl::BlendSetup blend;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kPictureWidth * kPictureHeight);
};

TEST_F(OpaqueFormat, drawsThePixelsOfThePictureStoredWithAlpha) {
  if (blend.opaqueFormat == SDL_PIXELFORMAT_ARGB8888) GTEST_SKIP() << "this display's window has an alpha channel";
  // Two triangles sharing the diagonal from corner 0 to corner 2; texture coordinates run from 0
  // to 1, so the whole picture fills any rectangle.
  const auto quad = [this](SDL_Texture* texture, SDL_Color colour, float left, float top, float right, float bottom) {
    const SDL_Vertex corners[4] = {{{left, top}, colour, {0, 0}},
                                   {{right, top}, colour, {1, 0}},
                                   {{right, bottom}, colour, {1, 1}},
                                   {{left, bottom}, colour, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, corners, 4, indices, 6);
  };
  const SDL_Color white{255, 255, 255, 255};
  const std::vector<std::pair<std::string, std::function<void(SDL_Texture*)>>> ways{
      {"copied",
       [&](SDL_Texture* t) {
         SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
         // Whole-pixel corners at natural size, 13 to 74 across and 17 to 64 down: one picture
         // pixel to each window pixel.
         quad(t, white, 13.0f, 17.0f, 13.0f + kPictureWidth, 17.0f + kPictureHeight);
       }},
      {"stretched",
       [&](SDL_Texture* t) {
         SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
         // Fractional corners and a scale of about three (184.8 / 61 across) make the renderer
         // resample.
         quad(t, white, 5.5f, 9.25f, 190.3f, 150.7f);
       }},
      {"tinted and faded",
       [&](SDL_Texture* t) {
         SDL_SetTextureBlendMode(t, blend.mode);
         // Alpha 150 of 255 lets about 41% of the background through, so this case needs a
         // blending mode where the others overwrite.
         quad(t, SDL_Color{200, 100, 250, 150}, 5.5f, 9.25f, 190.3f, 150.7f);
       }},
      {"mirrored",
       [&](SDL_Texture* t) {
         SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
         const SDL_FRect where{30.0f, 20.0f, 120.0f, 90.0f};
         SDL_RenderCopyExF(renderer, t, nullptr, &where, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
       }},
      {"turned",
       [&](SDL_Texture* t) {
         SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
         const SDL_Vertex corners[3] = {
             {{20, 30}, white, {0, 0}}, {{230, 60}, white, {1, 0.2f}}, {{90, 150}, white, {0.3f, 1}}};
         // Without indices the three vertices are taken in order as one triangle, its texture axes
         // at a slant to the pixel rows.
         SDL_RenderGeometry(renderer, t, corners, 3, nullptr, 0);
       }},
  };
  for (const auto& [name, draw] : ways) {
    SCOPED_TRACE(name);
    const std::vector<std::uint32_t> inOwnFormat = drawn(true, draw);
    const std::vector<std::uint32_t> withAlpha = drawn(false, draw);
    int differing = 0;
    for (std::size_t i = 0; i < inOwnFormat.size(); ++i)
      differing += (inOwnFormat[i] & 0xFFFFFFu) != (withAlpha[i] & 0xFFFFFFu);
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
