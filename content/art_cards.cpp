#include "content/art_cards.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "content/art_suits.h"
#include "platform/paint/art_paint.h"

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

// The index is sized for a fanned hand, where only the left third of a card shows; it
// keeps to a corner strip 0.44 wide, left of the pips' columns.
constexpr double kIndexX = 0.25;
constexpr double kIndexTop = 0.13;
constexpr double kRankHeight = 0.5;
constexpr double kRankMaxWidth = 0.38;
constexpr double kIndexSuit = 0.32;

// The pips of a real deck: two side columns about a third of the width in from each edge and
// a middle one, rows spread over the card's height.
constexpr double kPipSize = 0.34;
constexpr double kPipLeft = 0.66;
constexpr double kPipRight = 1.34;
constexpr double kPipTop = 0.48;
constexpr double kPipBottom = 2.32;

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
    case 5:
      sides({0.0, 1.0});
      pips.push_back({M, 0.5});
      break;
    case 6: sides({0.0, 0.5, 1.0}); break;
    case 7:
      sides({0.0, 0.5, 1.0});
      pips.push_back({M, 0.25});
      break;
    case 8:
      sides({0.0, 0.5, 1.0});
      pips.push_back({M, 0.25});
      pips.push_back({M, 0.75});
      break;
    case 9:
      sides({0.0, 1.0 / 3, 2.0 / 3, 1.0});
      pips.push_back({M, 0.5});
      break;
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
    cairo_curve_to(cr, l, top + height * 0.5, cx - width * 0.3, top + height * 0.2, cx - width * 0.2,
                   top + height * 0.45);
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
    cairo_curve_to(cr, cx + width * 0.7, top + height * 0.25, cx + width * 0.45, top + height * 0.35, cx + width * 0.22,
                   top + height * 0.5);
    cairo_close_path(cr);
    setColour(cr, ink);
    cairo_fill(cr);
  }
}

// The court's frame on the card: clear of both corner indices.
constexpr double kCourtLeft = 0.5;
constexpr double kCourtTop = 0.22;
constexpr double kCourtWidth = kCardWidth - 2 * kCourtLeft;
constexpr double kCourtHeight = kCardHeight - 2 * kCourtTop;

struct CourtColours {
  Rgb robe;    // the suit's own colour
  Rgb second;  // the other colour of the pair
  Rgb gold;
  Rgb deepGold;
  Rgb skin;
  Rgb ink;
  Rgb cream;
};

CourtColours courtColours(Suit suit) {
  const bool red = isRed(suit);
  return {red ? hexColour(0xC4202C) : hexColour(0x1F3C8C),
          red ? hexColour(0x1F3C8C) : hexColour(0xC4202C),
          hexColour(0xE9BD45),
          hexColour(0xA97C18),
          hexColour(0xF6D7B8),
          hexColour(0x1A1A1A),
          hexColour(0xFBF3DC)};
}

void outline(cairo_t* cr, const CourtColours& c, double width = 0.016) {
  setColour(cr, c.ink);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// What each court holds beside its head: the king a sword, the queen a flower, the jack a
// halberd; drawn behind the figure's shoulder.
void courtAttribute(cairo_t* cr, int rank, double cx, double top, const CourtColours& c) {
  if (rank == kKing) {
    const double x = cx + 0.3;
    cairo_rectangle(cr, x - 0.022, top + 0.04, 0.044, 0.7);
    setColour(cr, hexColour(0xD8DDE4));
    cairo_fill_preserve(cr);
    outline(cr, c, 0.012);
    cairo_rectangle(cr, x - 0.11, top + 0.68, 0.22, 0.05);
    setColour(cr, c.gold);
    cairo_fill_preserve(cr);
    outline(cr, c, 0.012);
  } else if (rank == kQueen) {
    const double x = cx + 0.31;
    cairo_move_to(cr, x, top + 0.9);
    cairo_curve_to(cr, x - 0.03, top + 0.6, x + 0.04, top + 0.4, x, top + 0.22);
    setColour(cr, hexColour(0x2E7D3A));
    cairo_set_line_width(cr, 0.025);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
      const double a = 2.0 * std::numbers::pi * i / 5.0;
      circle(cr, x + std::cos(a) * 0.05, top + 0.2 + std::sin(a) * 0.05, 0.045);
    }
    setColour(cr, c.second);
    cairo_fill(cr);
    circle(cr, x, top + 0.2, 0.03);
    setColour(cr, c.gold);
    cairo_fill(cr);
  } else {
    const double x = cx + 0.32;
    cairo_move_to(cr, x, top + 0.02);
    cairo_line_to(cr, x, top + 0.95);
    setColour(cr, hexColour(0x7A4A22));
    cairo_set_line_width(cr, 0.03);
    cairo_stroke(cr);
    cairo_move_to(cr, x, top + 0.0);
    cairo_curve_to(cr, x + 0.14, top + 0.08, x + 0.14, top + 0.2, x + 0.02, top + 0.28);
    cairo_line_to(cr, x - 0.06, top + 0.16);
    cairo_close_path(cr);
    setColour(cr, hexColour(0xD8DDE4));
    cairo_fill_preserve(cr);
    outline(cr, c, 0.012);
  }
}

// One end of a court card: the figure from the crown to the waist, within the upper half
// of the frame. The other end is the same turned half a turn.
void courtHalf(cairo_t* cr, int rank, Suit suit, const CourtColours& c) {
  const double cx = kCardWidth / 2;
  const double top = kCourtTop;
  const double middle = kCardHeight / 2;
  const double head = 0.17;
  const double headY = top + 0.5;
  // Each court wears the pair's colours its own way round, so the three read apart.
  const Rgb robe = rank == kQueen ? c.second : c.robe;
  const Rgb panel = rank == kQueen ? c.robe : c.second;

  courtAttribute(cr, rank, cx, top + 0.08, c);

  // The robe: narrow shoulders widening to the waist at the middle line, with a gold-edged
  // panel down its front in the other colour.
  const double neck = headY + head * 0.95;
  cairo_move_to(cr, cx - 0.12, neck);
  cairo_curve_to(cr, cx - 0.3, neck + 0.02, cx - 0.38, neck + 0.12, cx - 0.4, middle);
  cairo_line_to(cr, cx + 0.4, middle);
  cairo_curve_to(cr, cx + 0.38, neck + 0.12, cx + 0.3, neck + 0.02, cx + 0.12, neck);
  cairo_close_path(cr);
  setColour(cr, robe);
  cairo_fill_preserve(cr);
  outline(cr, c);
  cairo_move_to(cr, cx - 0.08, neck + 0.04);
  cairo_line_to(cr, cx - 0.14, middle);
  cairo_line_to(cr, cx + 0.14, middle);
  cairo_line_to(cr, cx + 0.08, neck + 0.04);
  cairo_close_path(cr);
  setColour(cr, panel);
  cairo_fill_preserve(cr);
  setColour(cr, c.gold);
  cairo_set_line_width(cr, 0.022);
  cairo_stroke(cr);
  for (int i = 0; i < 3; ++i) circle(cr, cx, neck + 0.14 + 0.13 * i, 0.02);
  setColour(cr, c.gold);
  cairo_fill(cr);
  // The arms: sleeves in the panel's colour, bent to the chest, hands showing.
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, cx + side * 0.3, neck + 0.06);
    cairo_curve_to(cr, cx + side * 0.42, neck + 0.22, cx + side * 0.36, neck + 0.4, cx + side * 0.16, neck + 0.44);
    cairo_line_to(cr, cx + side * 0.15, neck + 0.34);
    cairo_curve_to(cr, cx + side * 0.26, neck + 0.3, cx + side * 0.28, neck + 0.22, cx + side * 0.2, neck + 0.1);
    cairo_close_path(cr);
    setColour(cr, panel);
    cairo_fill_preserve(cr);
    outline(cr, c, 0.012);
    // A gold cuff and the hand.
    cairo_move_to(cr, cx + side * 0.2, neck + 0.33);
    cairo_line_to(cr, cx + side * 0.21, neck + 0.45);
    setColour(cr, c.gold);
    cairo_set_line_width(cr, 0.03);
    cairo_stroke(cr);
    circle(cr, cx + side * 0.13, neck + 0.39, 0.045);
    setColour(cr, c.skin);
    cairo_fill_preserve(cr);
    outline(cr, c, 0.01);
  }
  // The collar: gold for the king, white lace for the queen, a band of the robe's for the jack.
  cairo_save(cr);
  cairo_translate(cr, cx, neck);
  cairo_scale(cr, 1.0, 0.34);
  circle(cr, 0.0, 0.0, 0.19);
  cairo_restore(cr);
  setColour(cr, rank == kQueen ? hexColour(0xFFFFFF) : rank == kKing ? c.gold : darker(robe, 0.25));
  cairo_fill_preserve(cr);
  outline(cr, c, 0.012);

  // Hair behind the face: long for the queen, a bob for the jack, grey for the king.
  const Rgb hair = rank == kKing ? hexColour(0xC9C4B8) : rank == kQueen ? hexColour(0xD09A30) : hexColour(0x5A3418);
  roundedRect(cr, cx - head * 1.12, headY - head * 0.75, head * 2.24, rank == kQueen ? head * 2.2 : head * 1.5,
              head * 0.8);
  setColour(cr, hair);
  cairo_fill_preserve(cr);
  outline(cr, c, 0.012);
  cairo_save(cr);
  cairo_translate(cr, cx, headY);
  cairo_scale(cr, 0.85, 1.0);
  circle(cr, 0.0, 0.0, head);
  cairo_restore(cr);
  setColour(cr, c.skin);
  cairo_fill_preserve(cr);
  outline(cr, c, 0.012);
  for (double side : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_translate(cr, cx + side * head * 0.36, headY - head * 0.08);
    cairo_scale(cr, 1.0, 0.7);
    circle(cr, 0.0, 0.0, head * 0.12);
    cairo_restore(cr);
  }
  setColour(cr, c.ink);
  cairo_fill(cr);
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, cx + side * head * 0.18, headY - head * 0.28);
    cairo_line_to(cr, cx + side * head * 0.55, headY - head * 0.3);
  }
  setColour(cr, darker(hair, 0.4));
  cairo_set_line_width(cr, 0.012);
  cairo_stroke(cr);
  cairo_move_to(cr, cx, headY - head * 0.05);
  cairo_line_to(cr, cx - head * 0.12, headY + head * 0.28);
  cairo_line_to(cr, cx + head * 0.04, headY + head * 0.3);
  setColour(cr, darker(c.skin, 0.35));
  cairo_set_line_width(cr, 0.01);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - head * 0.26, headY + head * 0.52);
  cairo_curve_to(cr, cx - head * 0.1, headY + head * 0.62, cx + head * 0.1, headY + head * 0.62, cx + head * 0.26,
                 headY + head * 0.52);
  setColour(cr, hexColour(0xB0282E));
  cairo_set_line_width(cr, 0.016);
  cairo_stroke(cr);
  if (rank == kKing) {
    // The king's beard and moustache, grey like his hair.
    cairo_move_to(cr, cx - head * 0.8, headY + head * 0.3);
    cairo_curve_to(cr, cx - head * 0.7, headY + head * 1.55, cx + head * 0.7, headY + head * 1.55, cx + head * 0.8,
                   headY + head * 0.3);
    cairo_curve_to(cr, cx + head * 0.4, headY + head * 0.8, cx - head * 0.4, headY + head * 0.8, cx - head * 0.8,
                   headY + head * 0.3);
    cairo_close_path(cr);
    setColour(cr, hair);
    cairo_fill_preserve(cr);
    outline(cr, c, 0.01);
  } else {
    for (double side : {-1.0, 1.0}) circle(cr, cx + side * head * 0.5, headY + head * 0.3, head * 0.13);
    cairo_set_source_rgba(cr, 0.95, 0.4, 0.4, 0.35);
    cairo_fill(cr);
  }
  crown(cr, cx, headY - head * 0.72, head * 2.1, 0.22, rank, c.gold, c.ink);

  // The suit's sign beside the head, as on a printed court.
  addSuitPath(cr, suit, kCourtLeft + 0.15, top + 0.2, 0.2);
  setColour(cr, inkOf(suit));
  cairo_fill(cr);
}

void courtPanel(cairo_t* cr, int rank, Suit suit) {
  const CourtColours c = courtColours(suit);
  cairo_rectangle(cr, kCourtLeft, kCourtTop, kCourtWidth, kCourtHeight);
  setColour(cr, c.cream);
  cairo_fill(cr);

  // A rectangular clip keeps each end inside its half and stays on cairo's fast path.
  for (int end = 0; end < 2; ++end) {
    cairo_save(cr);
    if (end == 1) turnAboutCentre(cr);
    cairo_rectangle(cr, kCourtLeft, kCourtTop, kCourtWidth, kCourtHeight / 2);
    cairo_clip(cr);
    courtHalf(cr, rank, suit, c);
    cairo_restore(cr);
  }
  // The line between the two ends.
  cairo_move_to(cr, kCourtLeft, kCardHeight / 2);
  cairo_line_to(cr, kCourtLeft + kCourtWidth, kCardHeight / 2);
  setColour(cr, c.ink);
  cairo_set_line_width(cr, 0.018);
  cairo_stroke(cr);

  cairo_rectangle(cr, kCourtLeft, kCourtTop, kCourtWidth, kCourtHeight);
  setColour(cr, c.ink);
  cairo_set_line_width(cr, 0.025);
  cairo_stroke(cr);
  roundedRect(cr, kCourtLeft + 0.04, kCourtTop + 0.04, kCourtWidth - 0.08, kCourtHeight - 0.08, 0.03);
  setColour(cr, c.deepGold);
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
