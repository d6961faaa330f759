/*
 * Builds the art's shared look from plain cairo calls: colour arithmetic, path builders, fitted
 * text and layered glossy bodies. The path helpers only add to the current path, and the caller
 * then fills or strokes it; fillOutlined and strokeGlow paint that path and leave it in place. The
 * two glossy helpers do the whole job, stacking shadow, rim, body and gloss from back to front,
 * and use up the current path.
 */
#include "platform/paint/art_paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace platform::paint {

// Takes 0xRRGGBB and ignores the top byte: 0xFF8000 gives 1.0, about 0.502 and 0.0.
Rgb hexColour(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xFFu) / 255.0, ((rgb >> 8) & 0xFFu) / 255.0, (rgb & 0xFFu) / 255.0};
}

// Amount 0 gives `from` and 1 gives `to`; it is not clamped, so values outside that range
// overshoot.
Rgb mixColour(Rgb from, Rgb to, double amount) {
  return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount, from.b + (to.b - from.b) * amount};
}

// A channel of 0.2 lightened by 0.35 goes to 0.2 + 0.8 * 0.35 = 0.48.
Rgb lighter(Rgb colour, double amount) { return mixColour(colour, {1.0, 1.0, 1.0}, amount); }
Rgb darker(Rgb colour, double amount) { return mixColour(colour, {0.0, 0.0, 0.0}, amount); }

void setColour(cairo_t* cr, Rgb colour, double alpha) {
  cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

void addStop(cairo_pattern_t* pattern, double offset, Rgb colour, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, colour.r, colour.g, colour.b, alpha);
}

void setVerticalGradient(cairo_t* cr, double from, double to, std::initializer_list<GradientStop> stops) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, from, 0.0, to);
  for (const GradientStop& stop : stops) addStop(gradient, stop.offset, stop.colour, stop.alpha);
  // The context keeps its own reference for as long as the gradient is its source.
  cairo_set_source(cr, gradient);
  cairo_pattern_destroy(gradient);
}

// A line of 4 on a 100 by 40 picture gives a 96 by 36 outline starting at (2, 2).
void insetRoundedRect(cairo_t* cr, double width, double height, double line, double radius) {
  roundedRect(cr, line / 2, line / 2, width - line, height - line, radius);
}

void insetPill(cairo_t* cr, double width, double height, double line) {
  insetRoundedRect(cr, width, height, line, (height - line) / 2);
}

void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius) {
  // Width and height must not be negative, or the clamp's upper bound falls below its lower one.
  radius = std::clamp(radius, 0.0, std::min(width, height) / 2.0);
  constexpr double quarter = std::numbers::pi / 2.0;
  // Starting a sub path keeps cairo from drawing a line from the current point to the first arc.
  // The four corners then run clockwise from the top right, and cairo_arc itself draws the
  // straight edges between them.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + width - radius, y + radius, radius, -quarter, 0.0);
  cairo_arc(cr, x + width - radius, y + height - radius, radius, 0.0, quarter);
  cairo_arc(cr, x + radius, y + height - radius, radius, quarter, 2.0 * quarter);
  cairo_arc(cr, x + radius, y + radius, radius, 2.0 * quarter, 3.0 * quarter);
  cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0.0, 2.0 * std::numbers::pi);
  cairo_close_path(cr);
}

namespace {

void selectFont(cairo_t* cr, FontStyle style) {
  switch (style) {
    case FontStyle::Regular:
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      break;
    case FontStyle::Bold:
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      break;
    case FontStyle::CondensedBold:
      cairo_select_font_face(cr, "DejaVu Sans Condensed", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      break;
    case FontStyle::SerifBold:
      cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      break;
  }
}

}  // namespace

void addTextPath(cairo_t* cr, std::string_view text, double cx, double cy, double capHeight, double maxWidth,
                 FontStyle style) {
  // cairo needs a terminated string, which a string_view does not promise.
  const std::string line(text);
  // Glyphs are always made at one device size and then moved into place by hand: each new
  // size would make cairo load a fresh scaled font, which was most of a small picture's drawing time.
  constexpr double madeSize = 100.0;
  // cairo_save does not cover the path, so the caller's is copied here and put back once the
  // original matrix is restored.
  cairo_path_t* before = cairo_copy_path(cr);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  selectFont(cr, style);
  cairo_set_font_size(cr, madeSize);
  cairo_text_extents_t cap;
  cairo_text_extents(cr, "H", &cap);
  cairo_text_extents_t ink;
  cairo_text_extents(cr, line.c_str(), &ink);
  cairo_move_to(cr, 0.0, 0.0);
  cairo_text_path(cr, line.c_str());
  cairo_path_t* glyphs = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_restore(cr);
  cairo_append_path(cr, before);
  cairo_path_destroy(before);
  // Empty or blank text has no ink width; it adds nothing, and the division below is never reached
  // with zero.
  if (cap.height > 0.0 && ink.width > 0.0 && glyphs->status == CAIRO_STATUS_SUCCESS) {
    const double tall = capHeight / cap.height;
    // Only the width is squeezed. With an H 73 high, capHeight 14.6 gives tall 0.2; ink 400 wide
    // would then take 80, so a maxWidth of 60 lowers wide to 0.15.
    const double wide = std::min(tall, maxWidth / ink.width);
    const double inkX = ink.x_bearing + ink.width / 2.0;
    // Measured from the capitals rather than the ink, so a descender does not push the line up.
    const double capY = cap.y_bearing + cap.height / 2.0;
    for (int i = 0; i < glyphs->num_data; i += glyphs->data[i].header.length) {
      cairo_path_data_t* element = &glyphs->data[i];
      // Element 0 is the header and its length counts itself, so points start at 1 and a
      // close-path has none.
      for (int p = 1; p < element->header.length; ++p) {
        element[p].point.x = cx + (element[p].point.x - inkX) * wide;
        element[p].point.y = cy + (element[p].point.y - capY) * tall;
      }
    }
    cairo_append_path(cr, glyphs);
  }
  cairo_path_destroy(glyphs);
}

void fillOutlined(cairo_t* cr, Rgb fill, Rgb outline, double outlineWidth) {
  // The outline goes under the fill so the letters keep their full weight.
  setColour(cr, outline);
  // A stroke is centred on the path and the fill covers its inner half, so doubling leaves
  // outlineWidth showing outside.
  cairo_set_line_width(cr, outlineWidth * 2.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setColour(cr, fill);
  cairo_fill_preserve(cr);
}

void strokeGlow(cairo_t* cr, Rgb colour, double maxWidth, double alpha) {
  constexpr int steps = 6;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = steps; i >= 1; --i) {
    const double t = static_cast<double>(i) / steps;
    cairo_set_line_width(cr, maxWidth * t);
    // The strokes overlap most near the path, which makes the fade. With alpha 0.5 each layer has
    // about 0.13, and all six together reach about 0.58 at the middle.
    setColour(cr, colour, alpha / steps * 1.6);
    cairo_stroke_preserve(cr);
  }
}

void glossyRoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius, Rgb base) {
  const double rim = height * 0.06;
  // Drop shadow, then rim, body, gloss.
  roundedRect(cr, x, y + rim * 0.8, width, height - rim * 0.8, radius);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.35);
  cairo_fill(cr);
  roundedRect(cr, x, y, width, height - rim * 0.8, radius);
  setColour(cr, darker(base, 0.45));
  cairo_fill(cr);

  const double bx = x + rim;
  const double by = y + rim;
  const double bw = width - 2.0 * rim;
  // For height 100 the rim is 6: the rim shape ends at 95.2 and the body runs from 6 to 90.4,
  // leaving 4.8 of rim below it and 4.8 of shadow below that.
  const double bh = height - 2.6 * rim;
  const double br = std::max(0.0, radius - rim);
  cairo_pattern_t* body = cairo_pattern_create_linear(0.0, by, 0.0, by + bh);
  addStop(body, 0.0, lighter(base, 0.35));
  addStop(body, 0.5, base);
  addStop(body, 1.0, darker(base, 0.25));
  roundedRect(cr, bx, by, bw, bh, br);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);

  const double gx = bx + bh * 0.08;
  const double gy = by + bh * 0.05;
  const double gw = bw - bh * 0.16;
  const double gh = bh * 0.46;
  cairo_pattern_t* gloss = cairo_pattern_create_linear(0.0, gy, 0.0, gy + gh);
  cairo_pattern_add_color_stop_rgba(gloss, 0.0, 1.0, 1.0, 1.0, 0.55);
  cairo_pattern_add_color_stop_rgba(gloss, 1.0, 1.0, 1.0, 1.0, 0.06);
  roundedRect(cr, gx, gy, gw, gh, std::max(0.0, br - bh * 0.06));
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);

  // cairo_fill cleared the path, so the body's outline is built again for the edge highlight.
  roundedRect(cr, bx, by, bw, bh, br);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.25);
  cairo_set_line_width(cr, rim * 0.4);
  cairo_stroke(cr);
}

void glossyDisc(cairo_t* cr, double cx, double cy, double radius, Rgb base) {
  // For radius 100 this is 9: the rim disc has radius 94.6, the body 85.6, and the shadow 97.3
  // with its centre 5.4 lower.
  const double rim = radius * 0.09;
  circle(cr, cx, cy + rim * 0.6, radius - rim * 0.3);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.35);
  cairo_fill(cr);
  circle(cr, cx, cy, radius - rim * 0.6);
  setColour(cr, darker(base, 0.45));
  cairo_fill(cr);

  const double inner = radius - rim * 1.6;
  cairo_pattern_t* body = cairo_pattern_create_linear(0.0, cy - inner, 0.0, cy + inner);
  addStop(body, 0.0, lighter(base, 0.35));
  addStop(body, 0.55, base);
  addStop(body, 1.0, darker(base, 0.25));
  circle(cr, cx, cy, inner);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);

  cairo_pattern_t* gloss = cairo_pattern_create_linear(0.0, cy - inner, 0.0, cy);
  cairo_pattern_add_color_stop_rgba(gloss, 0.0, 1.0, 1.0, 1.0, 0.5);
  cairo_pattern_add_color_stop_rgba(gloss, 1.0, 1.0, 1.0, 1.0, 0.04);
  // The squash applies only while the path is built, giving an ellipse; restoring before the
  // source is set keeps the gradient in unsquashed units.
  cairo_save(cr);
  cairo_translate(cr, cx, cy - inner * 0.42);
  cairo_scale(cr, 1.0, 0.62);
  circle(cr, 0.0, 0.0, inner * 0.82);
  cairo_restore(cr);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
}

}  // namespace platform::paint
