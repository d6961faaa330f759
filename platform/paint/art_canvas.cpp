/*
 * Lets cairo paint straight into a pixel vector, then hands that vector over as an ArtImage. The
 * constructor lays the surface over the buffer and scales the context to world units. Callers draw
 * through context() and then call release() once, which ends cairo's use of the buffer before the
 * pixels are packed and moved out.
 */
#include "platform/paint/art_canvas.h"

#include <cstring>
#include <utility>

namespace platform::paint {

ArtCanvas::ArtCanvas(int pixelWidth, int pixelHeight, double unitsHigh)
    : pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      stride_(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixelWidth)),
      unitsHigh_(unitsHigh),
      scale_(pixelHeight / unitsHigh),
      unitsWide_(pixelWidth / scale_),
      pixels_(static_cast<std::size_t>(stride_ / 4) * static_cast<std::size_t>(pixelHeight)),
      surface_(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                   CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight, stride_)),
      context_(cairo_create(surface_)) {
  // A 200 by 100 picture with unitsHigh 50 gets scale 2, so drawing spans 100 by 50 units.
  cairo_scale(context_, scale_, scale_);
  // Text is scaled freely (squeezed, fitted to heights), so glyph metrics must not snap
  // to whole pixels or small pictures measure wrong.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(context_, options);
  cairo_font_options_destroy(options);
}

ArtCanvas::~ArtCanvas() {
  // Both are null after release(), which has already freed them.
  if (context_ != nullptr) cairo_destroy(context_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

ArtImage ArtCanvas::release() {
  cairo_destroy(context_);
  context_ = nullptr;
  cairo_surface_finish(surface_);
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  const auto width = static_cast<std::size_t>(pixelWidth_);
  const auto rowPixels = static_cast<std::size_t>(stride_ / 4);
  if (rowPixels != width) {
    // Cairo padded the rows; close them up.
    for (std::size_t y = 1; y < static_cast<std::size_t>(pixelHeight_); ++y) {
      // Rows move towards the front, top row first, so none is overwritten before it is read. With
      // width 3 and 4 pixels a row, row 2 goes from index 8 to 6.
      std::memmove(pixels_.data() + y * width, pixels_.data() + y * rowPixels, width * sizeof(std::uint32_t));
    }
    pixels_.resize(width * static_cast<std::size_t>(pixelHeight_));
  }
  ArtImage image;
  image.width = pixelWidth_;
  image.height = pixelHeight_;
  image.pixels = std::move(pixels_);
  return image;
}

}  // namespace platform::paint
