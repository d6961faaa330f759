#pragma once
// The table cloth and what is printed on it, drawn in world units (the cloth 20 high).

#include "platform/paint/art_canvas.h"

namespace platform::sdl {

inline constexpr int kFeltKinds = 3;

void drawFelt(const ArtCanvas& canvas, int felt);
void drawFeltPreview(const ArtCanvas& canvas, int felt);
void drawPreviewSelected(const ArtCanvas& canvas);
void drawCardPlace(const ArtCanvas& canvas);
void drawChipSpot(const ArtCanvas& canvas);

}  // namespace platform::sdl
