#pragma once
// Card faces and backs, drawn in card units: 2 wide, 2.8 high.

#include "platform/paint/art_canvas.h"

namespace platform::sdl {

inline constexpr double kCardWidth = 2.0;
inline constexpr double kCardHeight = 2.8;

// `card` is suit * 13 + rank, suits clubs, diamonds, hearts, spades; ranks 2..10, J, Q, K, A.
void drawCardFace(const ArtCanvas& canvas, int card);
void drawCardBack(const ArtCanvas& canvas, int design);

}  // namespace platform::sdl
