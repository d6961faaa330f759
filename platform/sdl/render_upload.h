#pragma once
// Turning pixels into textures the same way for art, placeholders and text, so that every
// texture of a renderer blends alike and consecutive quads can share one draw call.

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "platform/geometry.h"

namespace platform::sdl {

// Premultiplied blending where the renderer has it (GPU renderers); the software renderer
// knows only SDL's fixed modes, so there the pixels are made straight on upload instead.
struct BlendSetup {
  bool premultiplied = false;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  // Opaque pictures come in the window's own format where the software renderer draws on it,
  // so that copying one is a plain copy of its rows; the same pixels either way.
  Uint32 opaqueFormat = SDL_PIXELFORMAT_ARGB8888;
};

BlendSetup detectBlendSetup(SDL_Renderer* renderer);

// Pixels are premultiplied ARGB8888 (cairo's ARGB32); nullptr when the renderer refuses.
SDL_Texture* uploadPremultiplied(SDL_Renderer* renderer, const BlendSetup& blend, const std::uint32_t* pixels,
                                 int width, int height);

// A pixel as such a texture holds it: premultiplied, or made straight for the software renderer.
std::uint32_t storedPixel(const BlendSetup& blend, std::uint32_t premultiplied);
// Pixels made so in place: work a worker thread can do, leaving the upload alone to the
// renderer's thread.
void storePixels(const BlendSetup& blend, std::uint32_t* pixels, std::size_t count);
// Pixels already in that form, `opaque` when every one is; nullptr when the renderer refuses.
SDL_Texture* uploadStored(SDL_Renderer* renderer, const BlendSetup& blend, const std::uint32_t* pixels, int width,
                          int height, bool opaque = false);

// The vertex colour of a tint for that blending.
SDL_Color vertexColour(const BlendSetup& blend, Colour tint);

}  // namespace platform::sdl
