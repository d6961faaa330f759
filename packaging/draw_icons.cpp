// Draws the program's icon with the game's own painters, once as PNGs at the sizes desktop
// icon themes look for and once as an SVG, into hicolor/<size>/apps/razuzo.{png,svg}:
//   razuzo_icons OUTPUT_FOLDER
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <string>

#include "content/art_suits.h"
#include "platform/paint/art_paint.h"

namespace {

using namespace platform::paint;
using namespace razuzo::content;

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// A card of the deck's proportions (2 by 2.8), `height` tall, its centre at the origin.
void card(cairo_t* cr, double height, Rgb paper) {
  const double width = height * 2.0 / 2.8;
  roundedRect(cr, -width / 2, -height / 2, width, height, height * 0.07);
  setColour(cr, paper);
  cairo_fill_preserve(cr);
  setColour(cr, hexColour(0x9A9A9A));
  cairo_set_line_width(cr, height * 0.018);
  cairo_stroke(cr);
}

// Two fanned cards on a round felt with a chip in front, drawn in a unit square. Below 32
// pixels the corner letter would be a smudge and is left off.
void paintIcon(cairo_t* cr, int pixels) {
  cairo_scale(cr, pixels, pixels);
  const Rgb felt = hexColour(0x1C7A44);
  cairo_pattern_t* cloth = cairo_pattern_create_radial(0.45, 0.4, 0.05, 0.5, 0.5, 0.5);
  addStop(cloth, 0.0, lighter(felt, 0.15));
  addStop(cloth, 1.0, hexColour(0x093A1E));
  circle(cr, 0.5, 0.5, 0.47);
  cairo_set_source(cr, cloth);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(cloth);
  setColour(cr, hexColour(0xC89B3C));
  cairo_set_line_width(cr, 0.03);
  cairo_stroke(cr);

  // The back card, its red lattice reduced to a framed panel.
  cairo_save(cr);
  cairo_translate(cr, 0.42, 0.47);
  cairo_rotate(cr, -0.3);
  card(cr, 0.56, {1.0, 1.0, 1.0});
  roundedRect(cr, -0.16, -0.235, 0.32, 0.47, 0.03);
  setColour(cr, hexColour(0x8C1620));
  cairo_fill(cr);
  cairo_restore(cr);

  // The ace of hearts.
  cairo_save(cr);
  cairo_translate(cr, 0.57, 0.46);
  cairo_rotate(cr, 0.22);
  card(cr, 0.58, hexColour(0xFDFDFB));
  addSuitPath(cr, Suit::Hearts, 0.0, 0.02, 0.24);
  setColour(cr, suitInk(Suit::Hearts));
  cairo_fill(cr);
  if (pixels >= 32) {
    addTextPath(cr, "A", -0.14, -0.2, 0.08, 0.1, FontStyle::Bold);
    setColour(cr, suitInk(Suit::Hearts));
    cairo_fill(cr);
  }
  cairo_restore(cr);

  // A chip with the white edge marks of the game's chips.
  const double cx = 0.7;
  const double cy = 0.72;
  const double r = 0.17;
  glossyDisc(cr, cx, cy, r, hexColour(0x1D5E9E));
  for (int i = 0; i < 6; ++i) {
    const double a = i * std::numbers::pi / 3.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a);
    cairo_rectangle(cr, r * 0.72, -r * 0.14, r * 0.26, r * 0.28);
    cairo_restore(cr);
  }
  setColour(cr, {1.0, 1.0, 1.0}, 0.92);
  cairo_fill(cr);
  circle(cr, cx, cy, r * 0.5);
  setColour(cr, {1.0, 1.0, 1.0}, 0.9);
  cairo_set_line_width(cr, r * 0.08);
  cairo_stroke(cr);
}

bool finish(cairo_surface_t* surface, cairo_t* cr, const std::filesystem::path& png) {
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  bool written = drawn;
  if (!png.empty()) written = drawn && cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_finish(surface);
  written = written && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: razuzo_icons OUTPUT_FOLDER\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code error;
  for (int size : kSizes) {
    const std::filesystem::path folder = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(folder, error);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    paintIcon(cr, size);
    if (!finish(surface, cr, folder / "razuzo.png")) {
      std::cerr << "razuzo_icons: could not write " << (folder / "razuzo.png").string() << "\n";
      return 1;
    }
  }
  const std::filesystem::path scalable = out / "scalable" / "apps";
  std::filesystem::create_directories(scalable, error);
  const std::filesystem::path svg = scalable / "razuzo.svg";
  // Drawn at 256 units so the SVG's own size is a sensible one; it scales freely.
  cairo_surface_t* surface = cairo_svg_surface_create(svg.c_str(), 256, 256);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  paintIcon(cr, 256);
  if (!finish(surface, cr, {})) {
    std::cerr << "razuzo_icons: could not write " << svg.string() << "\n";
    return 1;
  }
  return 0;
}
