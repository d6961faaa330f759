#pragma once
// The table cloth and what is printed on it, drawn in world units (the cloth 20 high).

#include "platform/paint/art_canvas.h"

namespace platform::sdl {

inline constexpr int kFeltKinds = 3;

// The cloth, with or without the table's printing (the lobby shows it plain).
void drawFelt(const ArtCanvas& canvas, int felt, bool printed = true);
void drawFeltPreview(const ArtCanvas& canvas, int felt);
void drawPreviewSelected(const ArtCanvas& canvas);
// The betting circle a bet stands on, and the smaller spot of an insurance.
void drawChipSpot(const ArtCanvas& canvas);
void drawInsuranceSpot(const ArtCanvas& canvas);
// The dealer's chip tray and its plate, along the table's top edge.
void drawDealerPlace(const ArtCanvas& canvas);
// The cloth's darkest tone, for the letterbox around the view.
void drawFeltEdge(const ArtCanvas& canvas, int felt);

}  // namespace platform::sdl
