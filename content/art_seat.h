#pragma once
// What sits at a player's seat: portraits, the turn ring, the money pill.

#include "platform/paint/art_canvas.h"

namespace platform::sdl {

inline constexpr int kAvatarKinds = 5;

void drawAvatar(const ArtCanvas& canvas, int avatar);
void drawCountdownRing(const ArtCanvas& canvas);
void drawMoneyPanel(const ArtCanvas& canvas);

}  // namespace platform::sdl
