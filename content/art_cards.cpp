#include "content/art_cards.h"

#include <array>
#include <numbers>
#include <vector>

#include "platform/paint/art_paint.h"
#include "content/art_suits.h"

namespace razuzo::content {

using namespace platform::paint;

namespace {

constexpr double kCorner = 0.1;  // 5 % of the width
constexpr double kEdge = 0.022;
constexpr std::array<const char*, 13> kRankText = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
constexpr int kJack = 9;
constexpr int kQueen = 10;
constexpr int kKing = 11;
constexpr int kAce = 12;

// The index is sized for a fanned hand, where only the left third of a card shows.
constexpr double kIndexX = 0.3;
constexpr double kIndexTop = 0.14;
constexpr double kRankHeight = 0.6;
constexpr double kRankMaxWidth = 0.46;
constexpr double kIndexSuit = 0.36;

// Pips keep clear of the big indexes: a narrow middle column of the card.
constexpr double kPipSize = 0.32;
constexpr double kPipLeft = 0.79;
constexpr double kPipRight = 1.21;
constexpr double kPipTop = 0.64;
constexpr double kPipBottom = 2.16;

// The look of the face being drawn; each face is drawn whole on one thread.
thread_local CardLook currentLook;

Rgb inkOf(Suit suit) { return currentLook.fourColour ? fourColourInk(suit) : suitInk(suit); }

void cardBlank(cairo_t* cr, Rgb paper) {
  insetRoundedRect(cr, kCardWidth, kCardHeight, kEdge, kCorner);
  setColour(cr, paper);
  cairo_fill_preserve(cr);
  setColour(cr, hexColour(0x9A9A9A));
  cairo_set_line_width(cr, kEdge);
  cairo_stroke(cr);
}

// Turns the drawing half a turn about the card's centre, for the mirrored half.
void turnAboutCentre(cairo_t* cr) {
  cairo_translate(cr, kCardWidth / 2, kCardHeight / 2);
  cairo_rotate(cr, std::numbers::pi);
  cairo_translate(cr, -kCardWidth / 2, -kCardHeight / 2);
}

void cornerIndex(cairo_t* cr, int rank, Suit suit) {
  // Large indices grow by a third, into the card's corner, where the pips leave room.
  const double grow = currentLook.largeIndex ? 1.33 : 1.0;
  const double rankHeight = kRankHeight * grow;
  const double suitSize = kIndexSuit * grow;
  const double x = kIndexX + (grow - 1.0) * 0.12;
  const FontStyle font = rank == 8 ? FontStyle::CondensedBold : FontStyle::Bold;
  addTextPath(cr, kRankText[static_cast<std::size_t>(rank)], x, kIndexTop + rankHeight / 2, rankHeight,
              kRankMaxWidth * grow, font);
  addSuitPath(cr, suit, x, kIndexTop + rankHeight + 0.07 + suitSize / 2, suitSize);
  setColour(cr, inkOf(suit));
  cairo_fill(cr);
}

// Pip rows as fractions of the pip area from the top; the lower half is drawn upside down.
struct Pip {
  double x;
  double row;
};

std::vector<Pip> pipLayout(int count) {
  constexpr double L = kPipLeft;
  constexpr double R = kPipRight;
  constexpr double M = kCardWidth / 2;
  std::vector<Pip> pips;
  auto sides = [&](std::initializer_list<double> rows) {
    for (double row : rows) {
      pips.push_back({L, row});
      pips.push_back({R, row});
    }
  };
  switch (count) {
    case 2: pips = {{M, 0.0}, {M, 1.0}}; break;
    case 3: pips = {{M, 0.0}, {M, 0.5}, {M, 1.0}}; break;
    case 4: sides({0.0, 1.0}); break;
    case 5: sides({0.0, 1.0}); pips.push_back({M, 0.5}); break;
    case 6: sides({0.0, 0.5, 1.0}); break;
    case 7: sides({0.0, 0.5, 1.0}); pips.push_back({M, 0.25}); break;
    case 8: sides({0.0, 0.5, 1.0}); pips.push_back({M, 0.25}); pips.push_back({M, 0.75}); break;
    case 9: sides({0.0, 1.0 / 3, 2.0 / 3, 1.0}); pips.push_back({M, 0.5}); break;
    case 10:
      sides({0.0, 1.0 / 3, 2.0 / 3, 1.0});
      pips.push_back({M, 1.0 / 6});
      pips.push_back({M, 5.0 / 6});
      break;
    default: break;
  }
  return pips;
}

void numberPips(cairo_t* cr, int count, Suit suit) {
  for (const Pip& pip : pipLayout(count)) {
    const double y = kPipTop + (kPipBottom - kPipTop) * pip.row;
    cairo_save(cr);
    if (pip.row > 0.5) {
      cairo_translate(cr, pip.x, y);
      cairo_rotate(cr, std::numbers::pi);
      addSuitPath(cr, suit, 0.0, 0.0, kPipSize);
    } else {
      addSuitPath(cr, suit, pip.x, y, kPipSize);
    }
    cairo_restore(cr);
  }
  setColour(cr, inkOf(suit));
  cairo_fill(cr);
}

void acePip(cairo_t* cr, Suit suit) {
  const double cx = kCardWidth / 2;
  const double cy = kCardHeight / 2;
  const double size = suit == Suit::Spades ? 0.92 : 0.9;
  if (suit == Suit::Spades) {
    // The ace of spades carries the maker's flourish: a fine ring around the sign.
    circle(cr, cx, cy + 0.02, 0.6);
    setColour(cr, inkOf(suit));
    cairo_set_line_width(cr, 0.018);
    cairo_stroke(cr);
    circle(cr, cx, cy + 0.02, 0.55);
    cairo_set_line_width(cr, 0.008);
    cairo_stroke(cr);
  }
  addSuitPath(cr, suit, cx, cy, size);
  setColour(cr, inkOf(suit));
  cairo_fill(cr);
}

void crown(cairo_t* cr, double cx, double base, double width, double height, int rank, Rgb gold, Rgb ink) {
  const double l = cx - width / 2;
  const double r = cx + width / 2;
  const double top = base - height;
  cairo_new_path(cr);
  if (rank == kKing) {
    cairo_move_to(cr, l, base);
    cairo_line_to(cr, l - width * 0.06, top + height * 0.15);
    cairo_line_to(cr, l + width * 0.25, top + height * 0.55);
    cairo_line_to(cr, cx, top);
    cairo_line_to(cr, r - width * 0.25, top + height * 0.55);
    cairo_line_to(cr, r + width * 0.06, top + height * 0.15);
    cairo_line_to(cr, r, base);
  } else if (rank == kQueen) {
    cairo_move_to(cr, l, base);
    cairo_curve_to(cr, l, top + height * 0.5, cx - width * 0.3, top + height * 0.2, cx - width * 0.2, top + height * 0.45);
    cairo_curve_to(cr, cx - width * 0.1, top, cx + width * 0.1, top, cx + width * 0.2, top + height * 0.45);
    cairo_curve_to(cr, cx + width * 0.3, top + height * 0.2, r, top + height * 0.5, r, base);
  } else {
    // The jack's cap: a rounded beret with a feather.
    cairo_move_to(cr, l, base);
    cairo_curve_to(cr, l, top + height * 0.2, r, top + height * 0.2, r, base);
  }
  cairo_close_path(cr);
  setColour(cr, gold);
  cairo_fill_preserve(cr);
  setColour(cr, ink);
  cairo_set_line_width(cr, 0.02);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // A band of jewels on the brim.
  roundedRect(cr, l, base - height * 0.22, width, height * 0.22, height * 0.05);
  setColour(cr, ink);
  cairo_fill(cr);
  for (int i = 0; i < 3; ++i) {
    circle(cr, l + width * (0.22 + 0.28 * i), base - height * 0.11, height * 0.065);
  }
  setColour(cr, gold);
  cairo_fill(cr);
  if (rank == kKing) {
    for (double px : {l - width * 0.06, cx, r + width * 0.06}) {
      circle(cr, px, px == cx ? top : top + height * 0.15, height * 0.08);
    }
    setColour(cr, gold);
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_set_line_width(cr, 0.015);
    cairo_stroke(cr);
  } else if (rank == kQueen) {
    circle(cr, cx, top + height * 0.12, height * 0.11);
    setColour(cr, ink);
    cairo_fill(cr);
  } else {
    cairo_move_to(cr, cx + width * 0.15, top + height * 0.45);
    cairo_curve_to(cr, cx + width * 0.5, top - height * 0.1, cx + width * 0.85, top + height * 0.05, r + width * 0.1,
                   top - height * 0.1);
    cairo_curve_to(cr, cx + width * 0.7, top + height * 0.25, cx + width * 0.45, top + height * 0.35,
                   cx + width * 0.22, top + height * 0.5);
    cairo_close_path(cr);
    setColour(cr, ink);
    cairo_fill(cr);
  }
}

void courtPanel(cairo_t* cr, int rank, Suit suit) {
  const double left = 0.58;
  const double top = 0.24;
  const double width = kCardWidth - 2 * left;
  const double height = kCardHeight - 2 * top;
  const double cx = kCardWidth / 2;
  const Rgb ink = inkOf(suit);
  const Rgb gold = hexColour(0xE2B43C);
  const Rgb deepGold = hexColour(0xB8871E);
  const Rgb tint = isRed(suit) ? hexColour(0xF9DCD4) : hexColour(0xD6E1F2);
  const Rgb cream = hexColour(0xFBF1D4);

  // Two colours, split on the diagonal like a classic court card. No clip: clipping to
  // a curved path made court cards the slowest faces by far; the frame hides the corners.
  cairo_save(cr);
  cairo_rectangle(cr, left, top, width, height);
  setColour(cr, cream);
  cairo_fill(cr);
  cairo_move_to(cr, left + width, top);
  cairo_line_to(cr, left + width, top + height);
  cairo_line_to(cr, left, top + height);
  cairo_close_path(cr);
  cairo_pattern_t* wash = cairo_pattern_create_linear(left + width, top + height * 0.3, left, top + height);
  addStop(wash, 0.0, lighter(tint, 0.5));
  addStop(wash, 1.0, tint);
  cairo_set_source(cr, wash);
  cairo_fill(cr);
  cairo_pattern_destroy(wash);

  crown(cr, cx, top + 0.5, width * 0.62, 0.34, rank, gold, ink);

  // The monogram: a large serif letter in the suit's ink, rimmed in gold, on a gold-edged oval.
  cairo_save(cr);
  cairo_translate(cr, cx, top + 1.12);
  cairo_scale(cr, 1.0, 1.28);
  circle(cr, 0.0, 0.0, width * 0.44);
  cairo_restore(cr);
  cairo_pattern_t* oval = cairo_pattern_create_radial(cx, top + 1.0, 0.0, cx, top + 1.12, width * 0.6);
  addStop(oval, 0.0, hexColour(0xFFFDF4));
  addStop(oval, 1.0, mixColour(cream, tint, 0.5));
  cairo_set_source(cr, oval);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(oval);
  setColour(cr, deepGold);
  cairo_set_line_width(cr, 0.025);
  cairo_stroke(cr);

  const double letterY = top + 1.12;
  const double cap = 0.66;
  addTextPath(cr, kRankText[static_cast<std::size_t>(rank)], cx, letterY, cap, width * 0.62, FontStyle::SerifBold);
  cairo_save(cr);
  cairo_translate(cr, 0.02, 0.025);
  setColour(cr, {0.0, 0.0, 0.0}, 0.2);
  cairo_fill_preserve(cr);
  cairo_restore(cr);
  setColour(cr, gold);
  cairo_set_line_width(cr, 0.05);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setVerticalGradient(cr, letterY - cap / 2, letterY + cap / 2, {{0.0, lighter(ink, 0.3)}, {1.0, darker(ink, 0.25)}});
  cairo_fill(cr);

  // Under the monogram, the suit sign between two gold rules.
  const double signY = top + 1.95;
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, cx + side * 0.12, signY);
    cairo_line_to(cr, cx + side * width * 0.4, signY);
  }
  setColour(cr, deepGold);
  cairo_set_line_width(cr, 0.02);
  cairo_stroke(cr);
  for (double side : {-1.0, 1.0}) circle(cr, cx + side * width * 0.4, signY, 0.03);
  cairo_fill(cr);
  addSuitPath(cr, suit, cx, signY, 0.3);
  setColour(cr, ink);
  cairo_fill(cr);
  cairo_restore(cr);

  cairo_rectangle(cr, left, top, width, height);
  setColour(cr, ink);
  cairo_set_line_width(cr, 0.025);
  cairo_stroke(cr);
  roundedRect(cr, left + 0.045, top + 0.045, width - 0.09, height - 0.09, 0.03);
  setColour(cr, hexColour(0xC99A2E));
  cairo_set_line_width(cr, 0.012);
  cairo_stroke(cr);
}

struct BackColours {
  Rgb base;
  Rgb lattice;
  Rgb accent;
};

BackColours backColours(int design) {
  switch (design) {
    case 1: return {hexColour(0x16306E), hexColour(0x4B72C8), hexColour(0xDCE6FA)};
    case 2: return {hexColour(0x151515), hexColour(0xB8912F), hexColour(0xE8C866)};
    default: return {hexColour(0x8C1620), hexColour(0xC8464E), hexColour(0xF4DDB0)};
  }
}

void rosette(cairo_t* cr, double cx, double cy, double radius, const BackColours& colours) {
  constexpr int petals = 8;
  for (int i = 0; i < petals; ++i) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, 2.0 * std::numbers::pi * i / petals);
    cairo_scale(cr, 1.0, 0.38);
    circle(cr, radius * 0.55, 0.0, radius * 0.45);
    cairo_restore(cr);
  }
  setColour(cr, colours.accent);
  cairo_fill(cr);
  circle(cr, cx, cy, radius * 0.32);
  setColour(cr, colours.base);
  cairo_fill(cr);
  circle(cr, cx, cy, radius * 0.18);
  setColour(cr, colours.accent);
  cairo_fill(cr);
}

}  // namespace

void drawCardFace(const ArtCanvas& canvas, int card, CardLook look) {
  currentLook = look;
  cairo_t* cr = canvas.context();
  cairo_scale(cr, canvas.width() / kCardWidth, 1.0);
  const Suit suit = static_cast<Suit>(card / 13);
  const int rank = card % 13;
  cardBlank(cr, hexColour(0xFDFDFB));
  if (rank == kAce) {
    acePip(cr, suit);
  } else if (rank >= kJack) {
    courtPanel(cr, rank, suit);
  } else {
    numberPips(cr, rank + 2, suit);
  }
  cornerIndex(cr, rank, suit);
  cairo_save(cr);
  turnAboutCentre(cr);
  cornerIndex(cr, rank, suit);
  cairo_restore(cr);
}

void drawCardBack(const ArtCanvas& canvas, int design) {
  cairo_t* cr = canvas.context();
  cairo_scale(cr, canvas.width() / kCardWidth, 1.0);
  const BackColours colours = backColours(design);
  cardBlank(cr, {1.0, 1.0, 1.0});

  constexpr double inset = 0.13;
  const double w = kCardWidth - 2 * inset;
  const double h = kCardHeight - 2 * inset;
  roundedRect(cr, inset, inset, w, h, 0.06);
  setColour(cr, colours.base);
  cairo_fill(cr);
  // A rectangular clip stays on cairo's fast path; the lattice stops short of the round corners.
  cairo_save(cr);
  cairo_rectangle(cr, inset + 0.03, inset + 0.03, w - 0.06, h - 0.06);
  cairo_clip(cr);

  // Diamond lattice: two families of diagonal lines.
  constexpr double step = 0.17;
  setColour(cr, colours.lattice);
  cairo_set_line_width(cr, 0.02);
  for (double d = -kCardHeight; d < kCardWidth + kCardHeight; d += step) {
    cairo_move_to(cr, d, 0.0);
    cairo_line_to(cr, d + kCardHeight * 0.7, kCardHeight);
    cairo_move_to(cr, d, 0.0);
    cairo_line_to(cr, d - kCardHeight * 0.7, kCardHeight);
  }
  cairo_stroke(cr);
  cairo_restore(cr);

  roundedRect(cr, inset + 0.07, inset + 0.07, w - 0.14, h - 0.14, 0.04);
  setColour(cr, colours.accent, 0.9);
  cairo_set_line_width(cr, 0.022);
  cairo_stroke(cr);

  // Central medallion.
  const double cx = kCardWidth / 2;
  const double cy = kCardHeight / 2;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 1.0, 1.25);
  circle(cr, 0.0, 0.0, 0.42);
  cairo_restore(cr);
  setColour(cr, colours.base);
  cairo_fill_preserve(cr);
  setColour(cr, colours.accent);
  cairo_set_line_width(cr, 0.03);
  cairo_stroke(cr);
  rosette(cr, cx, cy, 0.34, colours);
  for (double corner : {-1.0, 1.0}) {
    rosette(cr, cx, cy + corner * 0.88, 0.16, colours);
  }
}

}  // namespace razuzo::content
