#pragma once
// The four suit signs as paths, so they stay clean at any size.

#include <cairo.h>

#include "platform/paint/art_paint.h"

namespace razuzo::content {

// In the order the card numbers use: card N has suit N / 13.
enum class Suit { Clubs = 0, Diamonds = 1, Hearts = 2, Spades = 3 };

bool isRed(Suit suit);
platform::paint::Rgb suitInk(Suit suit);
// The four-colour deck's inks: spades black, hearts red, diamonds blue, clubs green.
platform::paint::Rgb fourColourInk(Suit suit);

// Adds the sign centred on (cx, cy), `size` tall (and about as wide).
void addSuitPath(cairo_t* cr, Suit suit, double cx, double cy, double size);

}  // namespace razuzo::content
