#include "content/art_table.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/paint/art_paint.h"

namespace razuzo::content {

using namespace platform::paint;

namespace {

constexpr double kFeltHeight = artEntry(Art::Background).size.height;
constexpr double kHalfHeight = kFeltHeight / 2;

struct FeltColours {
  Rgb centre;
  Rgb edge;
};

FeltColours feltColours(int felt) {
  switch (felt) {
    case 1: return {hexColour(0x1D5E9E), hexColour(0x0A2548)};
    case 2: return {hexColour(0x982432), hexColour(0x3E0810)};
    default: return {hexColour(0x1C7A44), hexColour(0x093A1E)};
  }
}

// The dealer's arc, a smile-shaped circle piece: lowest at world y = kArcLow on the centre
// line, its centre far above.
constexpr double kArcLow = 1.7;
constexpr double kArcRadius = 26.0;
// The arc ends short of the bots' chips, which come nearer the middle on narrower screens:
// they stand about 9.8 inside the screen's edge.
constexpr double kArcHalfSpan = 6.2;
double arcHalfSpan(double clothWidth) { return std::clamp(clothWidth / 2 - 9.8, 3.4, kArcHalfSpan); }
constexpr double kArcBand = 0.5;

// Cloth fibres: a few hundred faint strokes, from a fixed seed so the cloth never shimmers.
void fibres(cairo_t* cr, double width, double height, double length) {
  std::uint32_t seed = 0x2545F491u;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
  };
  cairo_set_line_width(cr, length * 0.18);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 220; ++i) {
      const double x = next() * width;
      const double y = next() * height;
      const double angle = next() * 6.2831853;
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + std::cos(angle) * length, y + std::sin(angle) * length);
    }
    if (pass == 0) {
      cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.035);
    } else {
      cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.05);
    }
    cairo_stroke(cr);
  }
}

// The cloth's light and its vignette, written straight into an image surface: cairo's
// radial gradients are by far the slowest thing in the art at full-screen size, while
// a table of colours by squared distance costs a few additions a pixel.
void shadeCloth(cairo_surface_t* surface, int felt) {
  const FeltColours colours = feltColours(felt);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr || width <= 0 || height <= 0) return;

  const double cx = width / 2.0;
  const double cy = height * 0.45;  // the lamp hangs a little above the middle
  const double reach = std::hypot(width / 2.0, height / 2.0);
  constexpr int steps = 4096;
  // Colours by squared distance from the light, so a pixel needs no square root.
  const double farthestY = std::max(cy, height - cy);
  const double toStep = (steps - 1) / ((cx * cx + farthestY * farthestY) * 1.01);

  std::vector<std::uint32_t> table(steps);
  const Rgb bright = lighter(colours.centre, 0.06);
  auto channel = [](double value) { return static_cast<std::uint32_t>(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5); };
  for (int i = 0; i < steps; ++i) {
    const double distance = std::sqrt(i / toStep);
    const double t = std::min(1.0, distance / (reach * 1.05));
    const Rgb cloth = t < 0.55 ? mixColour(bright, colours.centre, t / 0.55)
                               : mixColour(colours.centre, colours.edge, (t - 0.55) / 0.45);
    const double vignette = 1.0 - 0.5 * std::clamp((distance / reach - 0.45) / 0.55, 0.0, 1.0);
    table[static_cast<std::size_t>(i)] = 0xFF000000u | (channel(cloth.r * vignette) << 16) |
                                         (channel(cloth.g * vignette) << 8) | channel(cloth.b * vignette);
  }
  std::vector<float> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    columns[static_cast<std::size_t>(x)] = static_cast<float>((x + 0.5 - cx) * (x + 0.5 - cx) * toStep);
  }
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    const auto dy = static_cast<float>((y + 0.5 - cy) * (y + 0.5 - cy) * toStep);
    for (int x = 0; x < width; ++x) {
      row[x] = table[static_cast<std::size_t>(columns[static_cast<std::size_t>(x)] + dy)];
    }
  }
  cairo_surface_mark_dirty(surface);
}

// Sets user space to world units with the origin at the cloth's centre, y still down.
void centreOrigin(cairo_t* cr, double width) { cairo_translate(cr, width / 2, kHalfHeight); }

double arcCentreY() { return -(kArcLow + kArcRadius); }  // image y of the circle's centre

double arcAngle(double halfSpan, double radius) { return std::asin(halfSpan / radius); }

void arcLines(cairo_t* cr, double lineWidth, double halfSpan) {
  const double cy = arcCentreY();
  const double pi = 3.14159265358979;
  for (double radius : {kArcRadius, kArcRadius + kArcBand}) {
    const double half = arcAngle(halfSpan, radius);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.0, cy, radius, pi / 2 - half, pi / 2 + half);
  }
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.3);
  cairo_set_line_width(cr, lineWidth);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);

  const double outer = arcAngle(halfSpan, kArcRadius + kArcBand);
  const double inner = arcAngle(halfSpan, kArcRadius);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0.0, cy, kArcRadius + kArcBand, pi / 2 - outer, pi / 2 + outer);
  cairo_arc_negative(cr, 0.0, cy, kArcRadius, pi / 2 + inner, pi / 2 - inner);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.08);
  cairo_fill(cr);
}

// Letters set one by one along a circle below its centre, tops toward the centre.
void textAlongArc(cairo_t* cr, const std::string& text, double baseline, double size, bool bold, double spacing) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  const double cy = arcCentreY();
  std::vector<double> advances;
  double total = 0.0;
  for (std::size_t i = 0; i < text.size();) {
    // Whole UTF-8 sequences, so the middle dot stays one glyph.
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xC0) length = lead >= 0xE0 ? 3 : 2;
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.substr(i, length).c_str(), &extents);
    advances.push_back(extents.x_advance + spacing);
    total += extents.x_advance + spacing;
    i += length;
  }
  total -= spacing;
  double along = -total / 2;
  std::size_t glyph = 0;
  for (std::size_t i = 0; i < text.size(); ++glyph) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xC0) length = lead >= 0xE0 ? 3 : 2;
    const double angle = along / baseline;
    cairo_save(cr);
    cairo_translate(cr, std::sin(angle) * baseline, cy + std::cos(angle) * baseline);
    cairo_rotate(cr, -angle);
    cairo_move_to(cr, 0.0, 0.0);
    cairo_text_path(cr, text.substr(i, length).c_str());
    cairo_restore(cr);
    along += advances[glyph];
    i += length;
  }
}

void printing(cairo_t* cr) {
  // The insurance line: its words set inside the arc's band, as a real table prints them.
  textAlongArc(cr, "INSURANCE PAYS 2 TO 1", kArcRadius + kArcBand * 0.5 + 0.13, 0.34, true, 0.08);
  cairo_set_source_rgba(cr, 1.0, 0.9, 0.55, 0.55);
  cairo_fill(cr);
  const double first = kArcRadius + kArcBand + 0.72;
  textAlongArc(cr, "BLACKJACK PAYS 3 TO 2", first, 0.52, true, 0.06);
  textAlongArc(cr, "DEALER DRAWS TO 16 AND STANDS ON 17", first + 0.58, 0.32, false, 0.05);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.35);
  cairo_fill(cr);
}

// A ring of the printing's tone with a fine second ring inside, and the cloth a shade
// lighter within: where a bet is placed.
void printedRing(cairo_t* cr, double cx, double cy, double radius, double line, double alpha) {
  circle(cr, cx, cy, radius - line * 0.5);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.06 * alpha);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.42 * alpha);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
  circle(cr, cx, cy, radius - line * 2.6);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.2 * alpha);
  cairo_set_line_width(cr, line * 0.45);
  cairo_stroke(cr);
}

}  // namespace

void drawFeltEdge(const ArtCanvas& canvas, int felt) {
  // The cloth as it runs out at the table's rim: its darkest tone, with its fibres.
  cairo_t* cr = canvas.context();
  const FeltColours colours = feltColours(felt);
  setColour(cr, darker(colours.edge, 0.5));
  cairo_paint(cr);
  fibres(cr, canvas.width(), canvas.height(), 0.16);
}

void drawFelt(const ArtCanvas& canvas, int felt, bool printed) {
  cairo_t* cr = canvas.context();
  const double width = canvas.width();
  shadeCloth(canvas.surface(), felt);
  fibres(cr, width, kFeltHeight, 0.16);
  if (!printed) return;
  cairo_save(cr);
  centreOrigin(cr, width);
  arcLines(cr, 0.05, arcHalfSpan(width));
  printing(cr);
  cairo_restore(cr);
}

void drawFeltPreview(const ArtCanvas& canvas, int felt) {
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  const double border = 0.05;
  const double radius = 0.16;
  insetRoundedRect(cr, w, h, border, radius);
  cairo_save(cr);
  cairo_clip(cr);
  // The cloth at the scale of a screen: 20 world units across the preview's height.
  const double scale = h / kFeltHeight;
  cairo_scale(cr, scale, scale);
  const double worldWidth = w / scale;
  {
    // The same cloth as the table's, shaded at the preview's own pixel size.
    cairo_surface_t* target = canvas.surface();
    cairo_surface_t* shaded = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(target),
                                                         cairo_image_surface_get_height(target));
    shadeCloth(shaded, felt);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, shaded, 0.0, 0.0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(shaded);
  }
  centreOrigin(cr, worldWidth);
  arcLines(cr, 0.3, arcHalfSpan(worldWidth));
  // The printing, too small to read, shows as two faint strokes under the arc.
  const double cy = arcCentreY();
  const double pi = 3.14159265358979;
  for (double offset : {1.1, 1.9}) {
    const double r = kArcRadius + kArcBand + offset;
    const double half = arcAngle(offset < 1.5 ? 6.0 : 3.5, r);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.0, cy, r, pi / 2 - half, pi / 2 + half);
  }
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.25);
  cairo_set_line_width(cr, 0.35);
  cairo_stroke(cr);
  cairo_restore(cr);

  insetRoundedRect(cr, w, h, border, radius);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.7);
  cairo_set_line_width(cr, std::max(border, canvas.pixel()));
  cairo_stroke(cr);
}

void drawPreviewSelected(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  const double line = 0.1;
  // A soft glow inside the frame, then the bright border itself.
  for (int i = 3; i >= 1; --i) {
    const double width = line + 0.06 * i;
    insetRoundedRect(cr, w, h, width, 0.16);
    cairo_set_source_rgba(cr, 1.0, 0.85, 0.3, 0.18);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  }
  insetRoundedRect(cr, w, h, line, 0.16);
  cairo_set_source_rgb(cr, 1.0, 0.84, 0.29);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

void drawChipSpot(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  const double line = std::max(0.06, canvas.pixel() * 1.5);
  printedRing(cr, w / 2, h / 2, std::min(w, h) / 2, line, 1.0);
}

void drawInsuranceSpot(const ArtCanvas& canvas) {
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  const double radius = std::min(w, h) / 2;
  const double line = std::max(0.05, canvas.pixel() * 1.5);
  // A dashed ring in the insurance line's gold, its word along the ring's bottom.
  circle(cr, w / 2, h / 2, radius - line);
  const double dash[] = {0.12, 0.07};
  cairo_set_dash(cr, dash, 2, 0.0);
  cairo_set_source_rgba(cr, 1.0, 0.9, 0.55, 0.5);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0.0);
  addTextPath(cr, "INS", w / 2, h / 2 + radius * 0.62, radius * 0.2, radius * 0.7, FontStyle::Bold);
  cairo_set_source_rgba(cr, 1.0, 0.9, 0.55, 0.5);
  cairo_fill(cr);
}

void drawDealerPlace(const ArtCanvas& canvas) {
  // The dealer's chip tray at the rim: a dark wooden rack with a row of chip columns seen
  // edge-on, and a brass plate reading DEALER below it.
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  const double trayH = h * 0.56;
  roundedRect(cr, 0.05, 0.02, w - 0.1, trayH, 0.12);
  cairo_pattern_t* wood = cairo_pattern_create_linear(0.0, 0.0, 0.0, trayH);
  addStop(wood, 0.0, hexColour(0x5A3418));
  addStop(wood, 1.0, hexColour(0x2C160A));
  cairo_set_source(cr, wood);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(wood);
  setColour(cr, hexColour(0x1A0C04));
  cairo_set_line_width(cr, 0.04);
  cairo_stroke(cr);
  // Ten wells of chips, the casino colours in order, each a column of stacked edges.
  constexpr std::uint32_t kColours[] = {0xF0EFEA, 0xC81E25, 0x1C8A3C, 0x222222, 0x6C2C94,
                                        0xEB7A1C, 0x2E9AD8, 0xD6478E, 0xE8C41E, 0x148A84};
  constexpr int kWells = 10;
  const double wellW = (w - 0.5) / kWells;
  for (int i = 0; i < kWells; ++i) {
    const double x = 0.25 + wellW * i;
    roundedRect(cr, x + 0.03, 0.1, wellW - 0.06, trayH - 0.18, 0.05);
    setColour(cr, hexColour(0x140A04));
    cairo_fill(cr);
    const Rgb chip = hexColour(kColours[i]);
    const int edges = 4;
    const double edgeH = (trayH - 0.26) / edges;
    for (int e = 0; e < edges; ++e) {
      const double y = 0.14 + edgeH * e;
      roundedRect(cr, x + 0.06, y, wellW - 0.12, edgeH - 0.02, 0.03);
      setColour(cr, e % 2 == 0 ? chip : darker(chip, 0.15));
      cairo_fill(cr);
      // The edge spots of each chip, in white.
      for (double spot : {0.3, 0.7}) {
        cairo_rectangle(cr, x + 0.06 + (wellW - 0.12) * spot - 0.025, y, 0.05, edgeH - 0.02);
      }
      cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.7);
      cairo_fill(cr);
    }
  }
  // The brass plate.
  const double plateW = w * 0.42;
  const double plateH = h - trayH - 0.06;
  const double plateX = (w - plateW) / 2;
  const double plateY = trayH + 0.02;
  roundedRect(cr, plateX, plateY, plateW, plateH, plateH * 0.3);
  cairo_pattern_t* brass = cairo_pattern_create_linear(0.0, plateY, 0.0, plateY + plateH);
  addStop(brass, 0.0, hexColour(0xF3D98A));
  addStop(brass, 0.5, hexColour(0xC99A2E));
  addStop(brass, 1.0, hexColour(0x8E6414));
  cairo_set_source(cr, brass);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(brass);
  setColour(cr, hexColour(0x5A3E06));
  cairo_set_line_width(cr, 0.03);
  cairo_stroke(cr);
  addTextPath(cr, "DEALER", w / 2, plateY + plateH / 2, plateH * 0.42, plateW * 0.8, FontStyle::SerifBold);
  setColour(cr, hexColour(0x3A2404));
  cairo_fill(cr);
}

}  // namespace razuzo::content
