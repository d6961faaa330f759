#pragma once
// What sits at a player's seat: portraits, the turn ring, the money pill.

#include "content/art_catalogue.h"
#include "platform/paint/art_canvas.h"

namespace razuzo::content {

void drawAvatar(const platform::paint::ArtCanvas& canvas, int avatar);
void drawCountdownRing(const platform::paint::ArtCanvas& canvas);
void drawMoneyPanel(const platform::paint::ArtCanvas& canvas);
// A soft golden halo round the avatar of the seat the table waits for.
void drawTurnGlow(const platform::paint::ArtCanvas& canvas);

}  // namespace razuzo::content
