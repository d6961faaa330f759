#pragma once
// The table cloth and what is printed on it, drawn in world units (the cloth 20 high).

#include "content/art_catalogue.h"
#include "platform/paint/art_canvas.h"

namespace razuzo::content {

// The cloth, with or without the table's printing (the lobby shows it plain).
void drawFelt(const platform::paint::ArtCanvas& canvas, int felt, bool printed = true);
void drawFeltPreview(const platform::paint::ArtCanvas& canvas, int felt);
void drawPreviewSelected(const platform::paint::ArtCanvas& canvas);
// The betting circle a bet stands on, and the smaller spot of an insurance.
void drawChipSpot(const platform::paint::ArtCanvas& canvas);
void drawInsuranceSpot(const platform::paint::ArtCanvas& canvas);
// The dealer's chip tray and its plate, along the table's top edge.
void drawDealerPlace(const platform::paint::ArtCanvas& canvas);
// The cloth's darkest tone, for the letterbox around the view.
void drawFeltEdge(const platform::paint::ArtCanvas& canvas, int felt);

}  // namespace razuzo::content
