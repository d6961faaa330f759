#pragma once
// The game's art, drawn by the program with cairo: every sprite name the scenes use,
// drawn to fill an image of the pixel size asked for.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/paint/art_image.h"

namespace platform::sdl {

// The picture of a sprite name, width x height pixels; nothing for a name it does not know.
// A button's looks are asked as "name:hover", "name:pressed", "name:disabled".
std::optional<ArtImage> drawArt(std::string_view name, int width, int height);
// Art of one flat colour (a screen's dimmer): a few pixels stretched look the same as a whole
// screen of them, and a full-screen texture would cost tens of megabytes.
bool isFlatArt(std::string_view name);
constexpr int kFlatArtPixels = 4;

}  // namespace platform::sdl
