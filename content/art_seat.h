#pragma once
// What sits at a player's seat: portraits, the turn ring, the money pill.

#include "platform/paint/art_canvas.h"

namespace platform::sdl {

// The user's five portraits (0 to 4), then the four bots' faces (5 to 8).
inline constexpr int kAvatarKinds = 9;

void drawAvatar(const ArtCanvas& canvas, int avatar);
void drawCountdownRing(const ArtCanvas& canvas);
void drawMoneyPanel(const ArtCanvas& canvas);

}  // namespace platform::sdl
