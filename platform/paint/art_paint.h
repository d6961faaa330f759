#pragma once
// Small drawing helpers the art shares: colours, rounded shapes, fitted text, gloss.

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace platform::paint {

struct Rgb {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

Rgb hexColour(std::uint32_t rgb);
Rgb mixColour(Rgb from, Rgb to, double amount);
Rgb lighter(Rgb colour, double amount);
Rgb darker(Rgb colour, double amount);
void setColour(cairo_t* cr, Rgb colour, double alpha = 1.0);
void addStop(cairo_pattern_t* pattern, double offset, Rgb colour, double alpha = 1.0);

struct GradientStop {
  double offset = 0.0;
  Rgb colour;
  double alpha = 1.0;
};
// Makes the source a gradient from top to bottom: its stops run from y `from` to y `to`.
void setVerticalGradient(cairo_t* cr, double from, double to, std::initializer_list<GradientStop> stops);

void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius);
void circle(cairo_t* cr, double cx, double cy, double radius);
// A rim around the whole picture: its rounded outline inset by half the line, so that a
// stroke of that width lies just inside the picture's edges.
void insetRoundedRect(cairo_t* cr, double width, double height, double line, double radius);
// The same for a pill, whose ends are half circles.
void insetPill(cairo_t* cr, double width, double height, double line);

enum class FontStyle { Regular, Bold, CondensedBold, SerifBold };

// Adds the outline of a text line whose cap height is `capHeight`, centred on (cx, cy)
// (the ink sideways, the capitals upright), squeezed sideways to at most `maxWidth`.
void addTextPath(cairo_t* cr, std::string_view text, double cx, double cy, double capHeight, double maxWidth,
                 FontStyle style);

// Fills the current path with a text colour inside a darker outline, keeping the path.
void fillOutlined(cairo_t* cr, Rgb fill, Rgb outline, double outlineWidth);

// Paints a soft halo around the current path with strokes of growing width; keeps the path.
void strokeGlow(cairo_t* cr, Rgb colour, double maxWidth, double alpha);

// A glossy rounded body: darker rim, vertical shading and a highlight on the upper half.
void glossyRoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius, Rgb base);
void glossyDisc(cairo_t* cr, double cx, double cy, double radius, Rgb base);

}  // namespace platform::paint
