#pragma once
// Card faces and backs, drawn in card units: 2 wide, 2.8 high.

#include "content/art_catalogue.h"
#include "platform/paint/art_canvas.h"

namespace razuzo::content {

inline constexpr double kCardWidth = artEntry(Art::CardFace).size.width;
inline constexpr double kCardHeight = artEntry(Art::CardFace).size.height;

// How a player asked the faces to look: four suit colours, corner indices larger still.
struct CardLook {
  bool fourColour = false;
  bool largeIndex = false;
};

// `card` is suit * 13 + rank, suits clubs, diamonds, hearts, spades; ranks 2..10, J, Q, K, A.
void drawCardFace(const platform::paint::ArtCanvas& canvas, int card, CardLook look = {});
void drawCardBack(const platform::paint::ArtCanvas& canvas, int design);

}  // namespace razuzo::content
