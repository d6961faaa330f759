#pragma once
// The table cloth and what is printed on it, drawn in world units (the cloth 20 high).

#include "content/art_catalogue.h"
#include "platform/paint/art_canvas.h"

namespace razuzo::content {

void drawFelt(const platform::paint::ArtCanvas& canvas, int felt);
void drawFeltPreview(const platform::paint::ArtCanvas& canvas, int felt);
void drawPreviewSelected(const platform::paint::ArtCanvas& canvas);
void drawCardPlace(const platform::paint::ArtCanvas& canvas);
void drawChipSpot(const platform::paint::ArtCanvas& canvas);

}  // namespace razuzo::content
