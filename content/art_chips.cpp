/*
 * Paints a chip as a stack of opaque and translucent layers, each covering part of the one before:
 * shadow, lit body, edge pattern, inner ring, inlay and lettering. Ordinary and all-in chips share
 * chipBody and inlay, and differ in their colours and in how they write their text. The layers
 * must be drawn in that order, because each disc hides the inner edges of the layer below. The
 * cairo context carries colour, line width and dashes from one step to the next.
 */
#include "content/art_chips.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/paint/art_paint.h"

namespace razuzo::content {

using namespace platform::paint;

namespace {

// Metal changes the gradient of the body and the inlay. TwoTone changes the edge pattern alone;
// its surfaces are shaded like Plain ones.
enum class Finish { Plain, Metal, TwoTone };

// One row per denomination, found by its position in kChips, so reordering the rows changes which
// chip an index draws.
struct ChipLook {
  const char* amount;
  std::uint32_t body;
  std::uint32_t insert;  // the edge spots; for two-tone chips, the second body colour
  std::uint32_t text;
  Finish finish;
};

// The order players know from casinos: white, red, green, black, purple, orange, then the
// rarer colours, metal, and two-tone for the top.
constexpr std::array<ChipLook, kChipKinds> kChips = {{
    {"100", 0xF0EFEA, 0x2456A8, 0x1E4590, Finish::Plain},
    {"500", 0xC81E25, 0xF6F2EA, 0xA0141A, Finish::Plain},
    {"1K", 0x1C8A3C, 0xF6F2EA, 0x136A2C, Finish::Plain},
    {"5K", 0x222222, 0xF6F2EA, 0x161616, Finish::Plain},
    {"10K", 0x6C2C94, 0xF3D66B, 0x55207A, Finish::Plain},
    {"50K", 0xEB7A1C, 0xF6F2EA, 0xB0560C, Finish::Plain},
    {"100K", 0x2E9AD8, 0xF6F2EA, 0x17699E, Finish::Plain},
    {"500K", 0xD6478E, 0xF6F2EA, 0xA42A68, Finish::Plain},
    {"1M", 0xE8C41E, 0x2A2A2A, 0x6E5600, Finish::Plain},
    {"5M", 0x7A4A22, 0xF0D9B0, 0x5A3212, Finish::Plain},
    {"10M", 0x148A84, 0xF6F2EA, 0x0C625E, Finish::Plain},
    {"20M", 0xBFC5CC, 0x5F6873, 0x2F3640, Finish::Metal},
    {"50M", 0xD6AE3A, 0x7A5810, 0x5A3E06, Finish::Metal},
    {"100M", 0x1C2E6C, 0xC9CED6, 0x1C2E6C, Finish::TwoTone},
    {"500M", 0x5A1E7A, 0xE0B440, 0x4A166A, Finish::TwoTone},
}};

constexpr double kSize = artEntry(Art::Chip).size.height;
constexpr double kCentre = kSize / 2;
// The radii must keep the order kInlay, kInsertInner, kOuter: the edge pattern fills 0.5 to 0.68,
// the ring shows between 0.43 and about 0.5, and the inlay covers the rest.
constexpr double kOuter = 0.68;
constexpr double kInsertInner = 0.5;
constexpr double kInlay = 0.43;
constexpr int kInserts = 6;

// Adds one piece of a ring to the path without painting it, so a caller can gather several and
// fill them together. The inner arc runs backwards to join the ends, and the new sub-path prevents
// a line from the previous piece.
void annularSector(cairo_t* cr, double inner, double outer, double from, double to) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, kCentre, kCentre, outer, from, to);
  cairo_arc_negative(cr, kCentre, kCentre, inner, to, from);
  cairo_close_path(cr);
}

void metalSource(cairo_t* cr, Rgb colour) {
  // The gradient spans the whole chip from corner to corner, so the bands on body and inlay line
  // up. The context keeps its own reference to the pattern, which is why it can be released
  // straight after being set.
  cairo_pattern_t* shine = cairo_pattern_create_linear(0.0, 0.0, kSize, kSize);
  addStop(shine, 0.0, lighter(colour, 0.5));
  addStop(shine, 0.35, colour);
  addStop(shine, 0.55, darker(colour, 0.25));
  addStop(shine, 0.75, lighter(colour, 0.3));
  addStop(shine, 1.0, darker(colour, 0.3));
  cairo_set_source(cr, shine);
  cairo_pattern_destroy(shine);
}

void bodySource(cairo_t* cr, Rgb colour, Finish finish) {
  if (finish == Finish::Metal) {
    metalSource(cr, colour);
    return;
  }
  // Lit from the upper left, as the table lamps are.
  cairo_pattern_t* light = cairo_pattern_create_radial(kCentre * 0.7, kCentre * 0.6, 0.0, kCentre, kCentre, kOuter);
  addStop(light, 0.0, lighter(colour, 0.18));
  addStop(light, 1.0, darker(colour, 0.12));
  cairo_set_source(cr, light);
  cairo_pattern_destroy(light);
}

void chipBody(cairo_t* cr, Rgb body, Rgb insert, Finish finish) {
  // A soft shadow under the rim, kept inside the square.
  circle(cr, kCentre, kCentre + 0.012, kOuter + 0.01);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.35);
  cairo_fill(cr);

  circle(cr, kCentre, kCentre, kOuter);
  bodySource(cr, body, finish);
  cairo_fill(cr);

  const double turn = 2.0 * std::numbers::pi;
  if (finish == Finish::TwoTone) {
    // Alternating sectors of the two colours round the whole edge.
    constexpr int sectors = 12;
    // Every second sector of 30 degrees gets the insert colour; the body shows through the six
    // between.
    for (int i = 0; i < sectors; i += 2) {
      annularSector(cr, kInsertInner, kOuter, turn * i / sectors, turn * (i + 1) / sectors);
    }
    setColour(cr, insert);
    cairo_fill(cr);
    // Small white dashes within each sector, as printed edge marks.
    for (int i = 0; i < sectors; ++i) {
      const double mid = turn * (i + 0.5) / sectors;
      annularSector(cr, kOuter - 0.07, kOuter - 0.03, mid - 0.08, mid + 0.08);
    }
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.85);
    cairo_fill(cr);
  } else {
    // Each spot takes 44% of its 60 degree share, 0.23 radians to either side of mid. The quarter
    // turn subtracted from mid puts the first spot at the top.
    const double half = turn / kInserts * 0.22;
    for (int i = 0; i < kInserts; ++i) {
      const double mid = turn * i / kInserts - std::numbers::pi / 2;
      annularSector(cr, kInsertInner, kOuter, mid - half, mid + half);
    }
    setColour(cr, insert);
    cairo_fill(cr);
    // Thin stripes between the spots.
    for (int i = 0; i < kInserts; ++i) {
      const double mid = turn * (i + 0.5) / kInserts - std::numbers::pi / 2;
      annularSector(cr, kOuter - 0.05, kOuter - 0.025, mid - 0.16, mid + 0.16);
    }
    setColour(cr, insert, 0.8);
    cairo_fill(cr);
  }

  // Half the line's width is taken off the radius, so the stroke ends exactly at kOuter.
  circle(cr, kCentre, kCentre, kOuter - 0.006);
  setColour(cr, darker(body, 0.5), 0.8);
  cairo_set_line_width(cr, 0.012);
  cairo_stroke(cr);
}

void inlay(cairo_t* cr, Rgb ring, Rgb face, Finish finish) {
  // The lighter inner ring, then the printed centre.
  circle(cr, kCentre, kCentre, kInsertInner - 0.005);
  setColour(cr, lighter(ring, 0.3));
  cairo_fill(cr);
  circle(cr, kCentre, kCentre, kInsertInner - 0.04);
  cairo_set_dash(cr, nullptr, 0, 0.0);
  const double dash[] = {0.05, 0.035};
  cairo_set_dash(cr, dash, 2, 0.0);
  setColour(cr, darker(ring, 0.15));
  cairo_set_line_width(cr, 0.02);
  cairo_stroke(cr);
  // Dashes stay set on the context; without this reset the inlay's outline and the all-in chip's
  // gold ring would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0.0);

  circle(cr, kCentre, kCentre, kInlay);
  if (finish == Finish::Metal) {
    metalSource(cr, face);
  } else {
    cairo_pattern_t* shade = cairo_pattern_create_linear(0.0, kCentre - kInlay, 0.0, kCentre + kInlay);
    addStop(shade, 0.0, face);
    addStop(shade, 1.0, darker(face, 0.08));
    cairo_set_source(cr, shade);
    cairo_pattern_destroy(shade);
  }
  // Keeps the circle in the path for the outline stroked below.
  cairo_fill_preserve(cr);
  setColour(cr, darker(ring, 0.35), 0.7);
  cairo_set_line_width(cr, 0.012);
  cairo_stroke(cr);
}

void amount(cairo_t* cr, const char* text, Rgb ink, double lineOffset = 0.0, double capHeight = 0.27) {
  addTextPath(cr, text, kCentre, kCentre + lineOffset, capHeight, kInlay * 1.72, FontStyle::Bold);
  setColour(cr, ink);
  cairo_fill(cr);
}

}  // namespace

void drawChip(const ArtCanvas& canvas, int denomination) {
  cairo_t* cr = canvas.context();
  // The index is not checked here: it must lie between 0 and kChipKinds - 1.
  const ChipLook& look = kChips[static_cast<std::size_t>(denomination)];
  const Rgb body = hexColour(look.body);
  const Rgb insert = hexColour(look.insert);
  chipBody(cr, body, insert, look.finish);
  // A faint wash of the chip's colour in the centre tells chips apart even where the
  // amount is too small to read.
  const Rgb paper = hexColour(0xFAF7EE);
  const Rgb face = look.finish == Finish::Metal ? lighter(body, 0.25) : mixColour(paper, body, 0.12);
  inlay(cr, body, face, look.finish);
  amount(cr, look.amount, hexColour(look.text));
}

void drawAllInChip(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  const Rgb black = hexColour(0x141414);
  const Rgb gold = hexColour(0xE0B23A);
  // Gold is the second edge colour here, then the ring colour round a dark inlay.
  chipBody(cr, black, gold, Finish::TwoTone);
  inlay(cr, gold, hexColour(0x1A1A1A), Finish::Plain);
  circle(cr, kCentre, kCentre, kInlay - 0.035);
  setColour(cr, gold);
  cairo_set_line_width(cr, 0.015);
  cairo_stroke(cr);
  cairo_pattern_t* shine = cairo_pattern_create_linear(0.0, kCentre - 0.3, 0.0, kCentre + 0.3);
  addStop(shine, 0.0, hexColour(0xFFE79A));
  addStop(shine, 1.0, hexColour(0xC8901C));
  // Both words go into one path and are filled once, so the gradient runs from light at the top of
  // ALL to dark at the bottom of IN.
  addTextPath(cr, "ALL", kCentre, kCentre - 0.13, 0.2, kInlay * 1.5, FontStyle::Bold);
  addTextPath(cr, "IN", kCentre, kCentre + 0.14, 0.2, kInlay * 1.5, FontStyle::Bold);
  cairo_set_source(cr, shine);
  cairo_fill(cr);
  cairo_pattern_destroy(shine);
}

}  // namespace razuzo::content
