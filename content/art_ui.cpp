/*
 * Draws the interface pieces with cairo: buttons, pills, a key cap, full-canvas fills, the framed
 * panel, ribbons, result words and a burst of rays. Each public function takes the canvas's
 * context and size and paints its piece from back to front. The two button functions choose by a
 * kind string and return false, with the canvas untouched, when they don't know it. The only
 * shared data is the constant colour table. Cairo settings such as the operator, line cap and join
 * outlive a call unless saved and restored, so later drawing on the same context inherits them.
 */
#include "content/art_ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/paint/art_paint.h"

namespace razuzo::content {

using namespace platform::paint;

namespace {

struct WideButton {
  std::string_view kind;
  std::uint32_t colour;
};

// The count in the type must follow the rows: an extra row won't compile, while a missing one
// leaves a zeroed entry at the end. Kinds are compared exactly, case included.
constexpr std::array<WideButton, 8> kWideButtons = {{
    {"bet", 0xE2A623},
    {"allin", 0xC81E25},
    {"hit", 0x2E9E44},
    {"stand", 0xC62828},
    {"double", 0xEF7A16},
    {"insurance", 0x7A3CB0},
    {"ok", 0x2E9E44},
    {"wide", 0x2F6DB5},
}};

void gear(cairo_t* cr, double cx, double cy, double radius) {
  constexpr int teeth = 8;
  const double turn = 2.0 * std::numbers::pi;
  const double tooth = turn / teeth;
  cairo_new_sub_path(cr);
  for (int i = 0; i < teeth; ++i) {
    const double a = tooth * i;
    cairo_arc(cr, cx, cy, radius * 0.76, a - tooth * 0.5, a - tooth * 0.22);
    cairo_arc(cr, cx, cy, radius, a - tooth * 0.17, a + tooth * 0.17);
  }
  // An arc of zero length adds just a line to its point, which brings the outline back to where
  // the first valley began.
  cairo_arc(cr, cx, cy, radius * 0.76, -tooth * 0.5 + turn, -tooth * 0.5 + turn);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  // The hub hole is a subpath of its own, run the opposite way to the rim, so it stays open under
  // the winding rule as well as the even-odd one.
  cairo_arc_negative(cr, cx, cy, radius * 0.34, 0.0, -turn);
  cairo_close_path(cr);
}

// Fills the body first, which also empties the path, so the stroke that follows touches just the
// waves or the cross. All lengths are shares of size, and x moves further left when on, to make
// room for the waves.
void speaker(cairo_t* cr, double cx, double cy, double size, bool on) {
  const double x = cx - size * (on ? 0.22 : 0.12);
  cairo_move_to(cr, x - size * 0.3, cy - size * 0.14);
  cairo_line_to(cr, x - size * 0.12, cy - size * 0.14);
  cairo_line_to(cr, x + size * 0.1, cy - size * 0.34);
  cairo_line_to(cr, x + size * 0.1, cy + size * 0.34);
  cairo_line_to(cr, x - size * 0.12, cy + size * 0.14);
  cairo_line_to(cr, x - size * 0.3, cy + size * 0.14);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, size * 0.075);
  if (on) {
    // Both waves are centred on the cone's mouth and open about 46 degrees to either side. Without
    // the new subpath a line would join the first to the second.
    for (double r : {0.2, 0.36}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, x + size * 0.1, cy, size * r, -0.8, 0.8);
    }
    cairo_stroke(cr);
  } else {
    const double d = size * 0.13;
    const double mx = x + size * 0.36;
    cairo_move_to(cr, mx - d, cy - d);
    cairo_line_to(cr, mx + d, cy + d);
    cairo_move_to(cr, mx + d, cy - d);
    cairo_line_to(cr, mx - d, cy + d);
    cairo_set_source_rgb(cr, 1.0, 0.45, 0.42);
    cairo_stroke(cr);
  }
}

// Text filled with a vertical two-colour gradient over an outline and optional glow.
void bannerText(cairo_t* cr, std::string_view text, double cx, double cy, double capHeight, double maxWidth, Rgb top,
                Rgb bottom, Rgb outline, double outlineWidth, Rgb glow, double glowWidth,
                FontStyle font = FontStyle::Bold) {
  // One text path serves the glow, the outline and the fill, so it has to survive until the last
  // step. A glowWidth of 0 skips the glow, as drawMarker asks.
  addTextPath(cr, text, cx, cy, capHeight, maxWidth, font);
  if (glowWidth > 0.0) strokeGlow(cr, glow, glowWidth, 0.5);
  setColour(cr, outline);
  // The stroke straddles the letter edge and the fill then covers its inner half. Doubling the
  // width leaves outlineWidth visible outside: 0.03 asked for is stroked at 0.06.
  cairo_set_line_width(cr, outlineWidth * 2.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setVerticalGradient(cr, cy - capHeight / 2, cy + capHeight / 2,
                      {{0.0, top}, {0.5, mixColour(top, bottom, 0.35)}, {1.0, bottom}});
  cairo_fill(cr);
}

}  // namespace

bool drawWideButton(const ArtCanvas& canvas, std::string_view kind) {
  const auto found =
      std::find_if(kWideButtons.begin(), kWideButtons.end(), [kind](const WideButton& b) { return b.kind == kind; });
  if (found == kWideButtons.end()) return false;
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  const double radius = h * 0.3;
  if (kind == "allin") {
    // A gold rim around the red body makes the risky button stand apart.
    const double rim = h * 0.05;
    // The gold shape stops at 0.97 of the height, since rim is 0.05 of it and 0.6 of that is taken
    // off.
    roundedRect(cr, 0.0, 0.0, w, h - rim * 0.6, radius);
    setVerticalGradient(cr, 0.0, h,
                        {{0.0, hexColour(0xFFE48A)}, {0.5, hexColour(0xD9A22A)}, {1.0, hexColour(0x8C5E0C)}});
    cairo_fill(cr);
    // The corner radius shrinks by the same rim as the box, from 0.3 to 0.25 of the height, so the
    // corners of body and rim share their centres on the top side.
    glossyRoundedRect(cr, rim, rim, w - 2 * rim, h - 2 * rim, radius - rim, hexColour(found->colour));
    return true;
  }
  glossyRoundedRect(cr, 0.0, 0.0, w, h, radius, hexColour(found->colour));
  return true;
}

// The disc takes the shorter side as its diameter and sits in the middle, so a canvas that isn't
// square still gets a true circle.
bool drawRoundButton(const ArtCanvas& canvas, std::string_view kind) {
  cairo_t* cr = canvas.context();
  const double size = std::min(canvas.width(), canvas.height());
  const double cx = canvas.width() / 2;
  const double cy = canvas.height() / 2;
  const double radius = size / 2;
  if (kind == "setting") {
    glossyDisc(cr, cx, cy, radius, hexColour(0x3F5875));
    gear(cr, cx, cy - size * 0.01, size * 0.27);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.97);
    cairo_fill(cr);
    // The fill rule belongs to the context, so it goes back to cairo's default for whatever is
    // drawn next.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  } else if (kind == "close") {
    glossyDisc(cr, cx, cy, radius, hexColour(0xC62828));
    const double d = size * 0.17;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_set_line_width(cr, size * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  } else if (kind == "sound_on" || kind == "sound_off") {
    const bool on = kind == "sound_on";
    glossyDisc(cr, cx, cy, radius, on ? hexColour(0x2F6DB5) : hexColour(0x59606B));
    speaker(cr, cx, cy, size * 0.72, on);
  } else {
    return false;
  }
  return true;
}

// The alpha applies to the dark body alone; the pale rim keeps its own 0.22.
void drawPill(const ArtCanvas& canvas, double alpha) {
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  const double line = std::max(0.03, canvas.pixel());
  insetPill(cr, w, h, line);
  cairo_set_source_rgba(cr, 0.05, 0.06, 0.08, alpha);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.22);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

void drawKeyCap(const ArtCanvas& canvas) {
  // A light key seen from above: a rim, a slightly smaller top, a shadow below.
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  const double line = std::max(0.02, canvas.pixel());
  // Insetting by half the line puts the stroke's outer edge exactly on the canvas edge, so none of
  // it is cut off.
  roundedRect(cr, line / 2, line / 2, w - line, h - line, h * 0.22);
  setColour(cr, hexColour(0x9AA0A8));
  cairo_fill_preserve(cr);
  setColour(cr, hexColour(0x2A2E34));
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
  // The top runs from 0.06 to 0.84 of the height. The wider strip left below it, 0.16 against
  // 0.06, makes the key look raised.
  roundedRect(cr, w * 0.08, h * 0.06, w * 0.84, h * 0.78, h * 0.18);
  cairo_pattern_t* top = cairo_pattern_create_linear(0.0, 0.0, 0.0, h);
  addStop(top, 0.0, hexColour(0xFFFFFF));
  addStop(top, 1.0, hexColour(0xDCE0E6));
  cairo_set_source(cr, top);
  cairo_fill(cr);
  cairo_pattern_destroy(top);
}

void drawDim(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.55);
  // SOURCE replaces the pixels instead of blending, so the result is 0.55 black whatever was
  // there. Blending twice would darken it to about 0.8.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
}

void drawPlain(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
}

// The title band is measured from the margin, not from the canvas top: a titleBand of 1.5 puts its
// gold rule at 1.58. Margins, radius and line widths are fixed lengths and don't grow with the
// panel.
void drawFramedPanel(const ArtCanvas& canvas, double titleBand) {
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  const double radius = 0.5;
  const double margin = 0.08;
  // Shadow, body, title band, then the double gold frame.
  roundedRect(cr, margin, margin * 2, w - 2 * margin, h - 2 * margin, radius);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.4);
  cairo_fill(cr);
  // The body ends 0.12 above the canvas bottom while the shadow reaches it, so the shadow shows as
  // a strip underneath.
  roundedRect(cr, margin, margin, w - 2 * margin, h - 2.5 * margin, radius);
  setVerticalGradient(cr, 0.0, h, {{0.0, hexColour(0x243149), 0.97}, {1.0, hexColour(0x121925), 0.97}});
  cairo_fill_preserve(cr);
  // Clipping to the body's outline gives the square title rectangle the panel's rounded top
  // corners. The restore must come before the frame, or the clip would cut off the outer half of
  // its stroke.
  cairo_save(cr);
  cairo_clip(cr);
  cairo_rectangle(cr, 0.0, 0.0, w, margin + titleBand);
  setVerticalGradient(cr, 0.0, margin + titleBand, {{0.0, hexColour(0x3A4D72)}, {1.0, hexColour(0x26344F)}});
  cairo_fill(cr);
  cairo_move_to(cr, 0.0, margin + titleBand);
  cairo_line_to(cr, w, margin + titleBand);
  setColour(cr, hexColour(0xD8B250), 0.9);
  cairo_set_line_width(cr, 0.05);
  cairo_stroke(cr);
  cairo_restore(cr);

  // The clip used up the body's path, so the same outline is built again for the frame.
  roundedRect(cr, margin, margin, w - 2 * margin, h - 2.5 * margin, radius);
  setColour(cr, hexColour(0xD8B250));
  cairo_set_line_width(cr, 0.08);
  cairo_stroke(cr);
  roundedRect(cr, margin + 0.14, margin + 0.14, w - 2 * margin - 0.28, h - 2.5 * margin - 0.28, radius - 0.12);
  setColour(cr, hexColour(0xD8B250), 0.45);
  cairo_set_line_width(cr, 0.03);
  cairo_stroke(cr);
}

// The notch depends on the height alone, so a wider ribbon keeps the same tails. On a canvas 4
// wide and 1 high the right tips lie at 3.92 and the notch at 3.70.
void drawMarker(const ArtCanvas& canvas, bool blackjack) {
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  const double notch = h * 0.22;
  const double top = h * 0.1;
  const double bottom = h * 0.9;
  const double mid = h / 2;
  // A ribbon with swallow-tail ends.
  cairo_move_to(cr, 0.02 * w, top);
  cairo_line_to(cr, 0.98 * w, top);
  cairo_line_to(cr, 0.98 * w - notch, mid);
  cairo_line_to(cr, 0.98 * w, bottom);
  cairo_line_to(cr, 0.02 * w, bottom);
  cairo_line_to(cr, 0.02 * w + notch, mid);
  cairo_close_path(cr);
  const Rgb base = blackjack ? hexColour(0x16181E) : hexColour(0x24181A);
  setVerticalGradient(cr, top, bottom, {{0.0, lighter(base, 0.18)}, {1.0, base}});
  cairo_fill_preserve(cr);
  setColour(cr, blackjack ? hexColour(0xE8C45A) : hexColour(0xE04040));
  cairo_set_line_width(cr, h * 0.05);
  // Mitred joins keep the tail tips sharp; bannerText sets round joins again for its letters.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);

  if (blackjack) {
    bannerText(cr, "BLACKJACK", w / 2, mid, h * 0.36, w * 0.7, hexColour(0xFFF0A8), hexColour(0xD09A1E),
               hexColour(0x3A2600), h * 0.035, {}, 0.0, FontStyle::CondensedBold);
  } else {
    bannerText(cr, "BUST", w / 2, mid, h * 0.44, w * 0.6, hexColour(0xFF6A5E), hexColour(0xC01414), hexColour(0xFFFFFF),
               h * 0.03, {}, 0.0);
  }
}

// The capital height follows the canvas height and the width limit is 0.8 of its width. A value
// outside the three cases draws nothing.
void drawOutcome(const ArtCanvas& canvas, Outcome outcome) {
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  const double cap = h * 0.56;
  switch (outcome) {
    case Outcome::Win:
      bannerText(cr, "WIN", w / 2, h / 2, cap, w * 0.8, hexColour(0xFFF4B0), hexColour(0xE09A10), hexColour(0x5A3300),
                 h * 0.03, hexColour(0xFFD040), h * 0.3);
      break;
    case Outcome::Lose:
      bannerText(cr, "LOSE", w / 2, h / 2, cap, w * 0.8, hexColour(0xC8C8C8), hexColour(0x8A1C1C), hexColour(0x1E0A0A),
                 h * 0.03, hexColour(0x300808), h * 0.24);
      break;
    case Outcome::Draw:
      bannerText(cr, "DRAW", w / 2, h / 2, cap, w * 0.8, hexColour(0xF4F8FF), hexColour(0x7E9CC4), hexColour(0x1A2840),
                 h * 0.03, hexColour(0x9CC4FF), h * 0.26);
      break;
  }
}

void drawRays(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  const double cx = w / 2;
  const double cy = h / 2;
  const double reach = std::min(w, h) / 2;
  constexpr int rays = 16;
  const double turn = 2.0 * std::numbers::pi;
  for (int i = 0; i < rays; ++i) {
    const double a = turn * i / rays;
    // The rays stand 22.5 degrees apart and each spreads 6.3 to either side of its middle, which
    // leaves gaps of 9.9 degrees.
    const double half = turn / rays * 0.28;
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, reach, a - half, a + half);
    cairo_close_path(cr);
  }
  cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, 0.0, cx, cy, reach);
  cairo_pattern_add_color_stop_rgba(fade, 0.0, 1.0, 0.9, 0.45, 0.85);
  cairo_pattern_add_color_stop_rgba(fade, 0.5, 1.0, 0.8, 0.25, 0.4);
  // Alpha reaches 0 exactly at the wedges' outer arc, so the rays fade out with no visible rim.
  cairo_pattern_add_color_stop_rgba(fade, 1.0, 1.0, 0.75, 0.2, 0.0);
  cairo_set_source(cr, fade);
  cairo_fill(cr);
  // The context holds its own reference to the source pattern, so ours can be released at once.
  cairo_pattern_destroy(fade);
  cairo_pattern_t* core = cairo_pattern_create_radial(cx, cy, 0.0, cx, cy, reach * 0.45);
  cairo_pattern_add_color_stop_rgba(core, 0.0, 1.0, 0.95, 0.7, 0.6);
  cairo_pattern_add_color_stop_rgba(core, 1.0, 1.0, 0.85, 0.4, 0.0);
  cairo_set_source(cr, core);
  // Painting the whole canvas is fine here: past its last stop the gradient keeps that stop's
  // colour, whose alpha is 0, so nothing changes beyond 0.45 of the reach.
  cairo_paint(cr);
  cairo_pattern_destroy(core);
}

}  // namespace razuzo::content
