#pragma once
// Card faces and backs, drawn in card units: 2 wide, 2.8 high.

#include "content/art_catalogue.h"
#include "platform/paint/art_canvas.h"

namespace razuzo::content {

inline constexpr double kCardWidth = artEntry(Art::CardFace).size.width;
inline constexpr double kCardHeight = artEntry(Art::CardFace).size.height;

// `card` is suit * 13 + rank, suits clubs, diamonds, hearts, spades; ranks 2..10, J, Q, K, A.
void drawCardFace(const platform::paint::ArtCanvas& canvas, int card);
void drawCardBack(const platform::paint::ArtCanvas& canvas, int design);

}  // namespace razuzo::content
