#pragma once
// Casino chips, one colour per denomination, drawn in chip units (1.4 across).

#include "platform/paint/art_canvas.h"

namespace platform::sdl {

inline constexpr int kChipKinds = 15;

void drawChip(const ArtCanvas& canvas, int denomination);
void drawAllInChip(const ArtCanvas& canvas);

}  // namespace platform::sdl
