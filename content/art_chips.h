#pragma once
// Casino chips, one colour per denomination, drawn in chip units (1.4 across).

#include "content/art_catalogue.h"
#include "platform/paint/art_canvas.h"

namespace razuzo::content {

void drawChip(const platform::paint::ArtCanvas& canvas, int denomination);
void drawAllInChip(const platform::paint::ArtCanvas& canvas);

}  // namespace razuzo::content
