/*
 * Draws nothing: whatever the name or size, the answer is nullopt.
 */
#include "platform/sdl/art.h"

namespace platform::sdl {

std::optional<ArtImage> drawArt(std::string_view name, int width, int height) {
  (void)name;
  (void)width;
  (void)height;
  return std::nullopt;
}

}  // namespace platform::sdl
