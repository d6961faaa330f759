/*
 * Builds the four suit signs as cairo paths and picks their inks. addSuitPath maps a unit box onto
 * the wanted centre and size, then one private helper per suit appends its outline there. Nothing
 * here fills or strokes: the sign stays in the context's current path, and the caller colours it,
 * for instance with suitInk or fourColourInk.
 */
#include "content/art_suits.h"

#include <numbers>

namespace razuzo::content {

using namespace platform::paint;

bool isRed(Suit suit) { return suit == Suit::Diamonds || suit == Suit::Hearts; }

Rgb suitInk(Suit suit) { return isRed(suit) ? hexColour(0xD01818) : hexColour(0x141414); }

// Hearts and spades fall through to the two-colour inks, so a change in suitInk shows in both
// decks.
Rgb fourColourInk(Suit suit) {
  switch (suit) {
    case Suit::Diamonds: return hexColour(0x1747C8);
    case Suit::Clubs: return hexColour(0x127A2E);
    default: return suitInk(suit);
  }
}

namespace {

// All signs are drawn in a unit box centred on the origin, y down.

void heart(cairo_t* cr) {
  cairo_move_to(cr, 0.0, 0.47);
  cairo_curve_to(cr, -0.16, 0.30, -0.50, 0.08, -0.50, -0.17);
  cairo_curve_to(cr, -0.50, -0.37, -0.37, -0.48, -0.24, -0.48);
  cairo_curve_to(cr, -0.11, -0.48, -0.03, -0.40, 0.0, -0.29);
  cairo_curve_to(cr, 0.03, -0.40, 0.11, -0.48, 0.24, -0.48);
  cairo_curve_to(cr, 0.37, -0.48, 0.50, -0.37, 0.50, -0.17);
  cairo_curve_to(cr, 0.50, 0.08, 0.16, 0.30, 0.0, 0.47);
  cairo_close_path(cr);
}

void diamond(cairo_t* cr) {
  cairo_move_to(cr, 0.0, -0.5);
  cairo_curve_to(cr, 0.12, -0.30, 0.24, -0.16, 0.40, 0.0);
  cairo_curve_to(cr, 0.24, 0.16, 0.12, 0.30, 0.0, 0.5);
  cairo_curve_to(cr, -0.12, 0.30, -0.24, 0.16, -0.40, 0.0);
  cairo_curve_to(cr, -0.24, -0.16, -0.12, -0.30, 0.0, -0.5);
  cairo_close_path(cr);
}

// The flared foot both black signs stand on, from the joint at (±joint, top) downwards.
void stem(cairo_t* cr, double top, double joint) {
  cairo_move_to(cr, joint, top);
  cairo_curve_to(cr, joint, 0.34, 0.08, 0.46, 0.22, 0.50);
  cairo_line_to(cr, -0.22, 0.50);
  cairo_curve_to(cr, -0.08, 0.46, -joint, 0.34, -joint, top);
  cairo_close_path(cr);
}

void spade(cairo_t* cr) {
  cairo_move_to(cr, 0.0, -0.50);
  cairo_curve_to(cr, 0.16, -0.30, 0.48, -0.12, 0.48, 0.10);
  cairo_curve_to(cr, 0.48, 0.28, 0.36, 0.38, 0.23, 0.38);
  cairo_curve_to(cr, 0.13, 0.38, 0.05, 0.33, 0.02, 0.25);
  cairo_line_to(cr, -0.02, 0.25);
  cairo_curve_to(cr, -0.05, 0.33, -0.13, 0.38, -0.23, 0.38);
  cairo_curve_to(cr, -0.36, 0.38, -0.48, 0.28, -0.48, 0.10);
  cairo_curve_to(cr, -0.48, -0.12, -0.16, -0.30, 0.0, -0.50);
  cairo_close_path(cr);
  stem(cr, 0.15, 0.04);
}

// Four discs and the stem overlap. All run clockwise on screen, so cairo's default winding rule
// fills them as one shape; an even-odd fill would punch holes where they cross.
void club(cairo_t* cr) {
  constexpr double lobe = 0.215;
  const double turn = 2.0 * std::numbers::pi;
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0.0, -0.27, lobe, 0.0, turn);
  cairo_new_sub_path(cr);
  cairo_arc(cr, -0.265, 0.08, lobe, 0.0, turn);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0.265, 0.08, lobe, 0.0, turn);
  cairo_new_sub_path(cr);
  // Plugs the gap between the lobes: the top one ends 0.055 short of the origin, this disc reaches
  // 0.13.
  cairo_arc(cr, 0.0, 0.0, 0.13, 0.0, turn);
  stem(cr, 0.05, 0.045);
}

}  // namespace

// Translating before scaling keeps (cx, cy) unscaled: with cx 10 and size 4, unit x 0.5 lands at
// 12. The restore drops the transform but not the path, which cairo keeps outside its saved state.
void addSuitPath(cairo_t* cr, Suit suit, double cx, double cy, double size) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, size, size);
  switch (suit) {
    case Suit::Clubs: club(cr); break;
    case Suit::Diamonds: diamond(cr); break;
    case Suit::Hearts: heart(cr); break;
    case Suit::Spades: spade(cr); break;
  }
  cairo_restore(cr);
}

}  // namespace razuzo::content
