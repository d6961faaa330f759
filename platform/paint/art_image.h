#pragma once

#include <cstdint>
#include <vector>

namespace platform::paint {

// Premultiplied ARGB, 32 bits a pixel in native byte order (cairo's ARGB32, SDL's
// ARGB8888), rows packed: pixels[y * width + x].
struct ArtImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

}  // namespace platform::paint
