/*
 * Probes how a renderer can blend alpha and carries the answer in a BlendSetup, which the pixel
 * conversion, the texture upload and the vertex tint all follow. Premultiplied pixels go either
 * straight to uploadStored or through storePixels first, and the same setup must serve each step,
 * or colours and blend mode disagree. Conversion must happen once: dividing by alpha a second time
 * would brighten translucent pixels.
 */
#include "platform/sdl/render_upload.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::sdl {

namespace {

// The source factor is one because colour already carries its alpha; multiplying again would
// darken soft edges.
SDL_BlendMode premultipliedMode() {
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                    SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

Uint8 toByte(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

BlendSetup detectBlendSetup(SDL_Renderer* renderer) {
  BlendSetup setup;
  SDL_Texture* probe = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  // Support is learnt by trying the mode on a one-pixel texture; if either step fails, the
  // defaults for straight alpha stay.
  if (probe && SDL_SetTextureBlendMode(probe, premultipliedMode()) == 0) {
    setup.premultiplied = true;
    setup.mode = premultipliedMode();
  }
  if (probe) SDL_DestroyTexture(probe);
  // The window's pixels have no alpha of their own (XRGB): a picture without transparency
  // copies onto them row by row when it is stored the same way.
  SDL_RendererInfo info{};
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  // A renderer drawing to a bare surface has no window, so it keeps ARGB8888.
  if (!setup.premultiplied && window && SDL_GetRendererInfo(renderer, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE) != 0 && SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888) {
    setup.opaqueFormat = SDL_PIXELFORMAT_RGB888;
  }
  return setup;
}

std::uint32_t storedPixel(const BlendSetup& blend, std::uint32_t p) {
  if (blend.premultiplied) return p;
  const std::uint32_t a = p >> 24;
  // Zero alpha must leave here, before the division below.
  if (a == 0 || a == 255) return a == 0 ? 0u : p;
  // Half the divisor is added to round to nearest: channel 64 at alpha 128 gives (16320 + 64) /
  // 128 = 128. The cap holds a channel larger than its alpha to one byte.
  auto unmul = [a](std::uint32_t c) { return std::min<std::uint32_t>(255u, (c * 255u + a / 2) / a); };
  return (a << 24) | (unmul((p >> 16) & 0xFFu) << 16) | (unmul((p >> 8) & 0xFFu) << 8) | unmul(p & 0xFFu);
}

void storePixels(const BlendSetup& blend, std::uint32_t* pixels, std::size_t count) {
  if (blend.premultiplied) return;
  for (std::size_t i = 0; i < count; ++i) pixels[i] = storedPixel(blend, pixels[i]);
}

SDL_Texture* uploadStored(SDL_Renderer* renderer, const BlendSetup& blend, const std::uint32_t* pixels, int width,
                          int height, bool opaque) {
  const Uint32 format = opaque ? blend.opaqueFormat : SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) return nullptr;
  // Both possible formats take four bytes a pixel, so the row length is the same.
  SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
  SDL_SetTextureBlendMode(texture, blend.mode);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

SDL_Texture* uploadPremultiplied(SDL_Renderer* renderer, const BlendSetup& blend, const std::uint32_t* pixels,
                                 int width, int height) {
  if (blend.premultiplied) return uploadStored(renderer, blend, pixels, width, height);
  // The caller's pixels are const, so the conversion works on a copy.
  std::vector<std::uint32_t> straight(pixels,
                                      pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  storePixels(blend, straight.data(), straight.size());
  return uploadStored(renderer, blend, straight.data(), width, height);
}

SDL_Color vertexColour(const BlendSetup& blend, Colour tint) {
  const float a = std::clamp(tint.a, 0.0f, 1.0f);
  // White at alpha 0.5 becomes 128 in all four channels here, but keeps 255 in its colours below.
  if (blend.premultiplied) return {toByte(tint.r * a), toByte(tint.g * a), toByte(tint.b * a), toByte(a)};
  return {toByte(tint.r), toByte(tint.g), toByte(tint.b), toByte(a)};
}

}  // namespace platform::sdl
