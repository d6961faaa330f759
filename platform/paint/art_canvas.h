#pragma once
// One picture being drawn: a cairo surface of the asked pixel size, scaled so the code
// draws in the sprite's own world units (the height fixed, the width following the aspect).

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/paint/art_image.h"

namespace platform::paint {

class ArtCanvas {
 public:
  ArtCanvas(int pixelWidth, int pixelHeight, double unitsHigh);
  ~ArtCanvas();
  ArtCanvas(const ArtCanvas&) = delete;
  ArtCanvas& operator=(const ArtCanvas&) = delete;

  cairo_t* context() const { return context_; }
  cairo_surface_t* surface() const { return surface_; }
  double width() const { return unitsWide_; }
  double height() const { return unitsHigh_; }
  // Size of one device pixel in units, for hairlines that must not vanish when small.
  double pixel() const { return 1.0 / scale_; }

  // Ends the drawing and hands over the pixels; the canvas is done with afterwards.
  ArtImage release();

 private:
  int pixelWidth_;
  int pixelHeight_;
  int stride_;
  double unitsHigh_;
  double scale_;
  double unitsWide_;
  // Cairo draws straight into the picture's own buffer, which saves a copy of every
  // full-screen image.
  std::vector<std::uint32_t> pixels_;
  cairo_surface_t* surface_;
  cairo_t* context_;
};

}  // namespace platform::paint
