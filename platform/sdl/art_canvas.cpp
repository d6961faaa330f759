/*
 * Draws on a surface whose memory cairo owns and copies the result out on request. The constructor
 * scales the context to world units, and image() takes a snapshot, leaving surface and context
 * alive until the destructor, so drawing can go on afterwards.
 */
#include "platform/sdl/art_canvas.h"

#include <cstring>

namespace platform::sdl {

ArtCanvas::ArtCanvas(int pixelWidth, int pixelHeight, double unitsHigh)
    : pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      unitsHigh_(unitsHigh),
      scale_(pixelHeight / unitsHigh),
      unitsWide_(pixelWidth / scale_),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight)),
      context_(cairo_create(surface_)) {
  // A 300 by 150 picture with unitsHigh 100 gets scale 1.5 and is 200 units wide.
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
  cairo_destroy(context_);
  cairo_surface_destroy(surface_);
}

ArtImage ArtCanvas::image() const {
  // Pending drawing must reach the memory before it is read directly.
  cairo_surface_flush(surface_);
  ArtImage image;
  image.width = pixelWidth_;
  image.height = pixelHeight_;
  image.pixels.resize(static_cast<std::size_t>(pixelWidth_) * static_cast<std::size_t>(pixelHeight_));
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  // cairo gives no data for a surface in error; the image then keeps its size with every pixel
  // zero, fully transparent.
  if (data == nullptr) return image;
  const std::size_t rowBytes = static_cast<std::size_t>(pixelWidth_) * sizeof(std::uint32_t);
  // Copied row by row because cairo's stride may be longer than the packed row.
  for (int y = 0; y < pixelHeight_; ++y) {
    std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth_),
                data + static_cast<std::ptrdiff_t>(y) * stride, rowBytes);
  }
  return image;
}

}  // namespace platform::sdl
