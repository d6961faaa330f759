#pragma once
// Draws a draw list with the SDL renderer onto its current target (an off-screen surface
// or a window): textured quads scaled, rotated and mirrored through SDL_RenderGeometry,
// radial fills, text from the DejaVu fonts, letterbox bars.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/paint/picture_source.h"

namespace platform::sdl {

class Renderer {
 public:
  // The renderer and the pictures are not owned; log may be null, and without pictures every
  // sprite draws as a placeholder.
  Renderer(SDL_Renderer* renderer, Log* log, const paint::PictureSource* pictures);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears the target (letterbox bars black), then draws every item in list order.
  void draw(const DrawList& list, const Camera& camera);
  // Draws only what falls in the region (target pixels) again, over what the target holds: for
  // a frame where a little changed, on a target that keeps its pixels from frame to frame.
  void drawRegion(const DrawList& list, const Camera& camera, const SDL_Rect& region);
  // Draws the art of every sprite in the list now, so the first frame that shows it does
  // not wait; returns how many pictures were made.
  int prepare(const DrawList& list, const Camera& camera);
  // The same without waiting: the pictures are drawn on worker threads and come into the
  // cache over the next frames. For art a later frame will show (a full-screen overlay);
  // returns how many pictures were started.
  int warm(const DrawList& list, const Camera& camera);
  // Puts the pictures warm() has finished in the cache, as a drawn frame does at its end: for
  // a loop that does not draw a frame that changes nothing.
  void collectWarmed();
  // Pictures warm() started that have not reached the cache yet.
  std::size_t warming() const;
  // Forgets every picture, e.g. when the pixel density changes.
  void clearCache();

  // How many textures the caches hold now: pictures, and lines of text; and how many lines
  // were rendered since the start, which a frame that changes no text leaves alone.
  struct CacheSizes {
    std::size_t pictures = 0;
    std::size_t lines = 0;
    std::uint64_t linesRendered = 0;
  };
  CacheSizes cacheSizes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// An off-screen target: a surface with a software renderer on it.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Straight (not premultiplied) RGBA of one pixel, 0 to 255 each, in a uint32 0xRRGGBBAA.
  std::uint32_t pixel(int x, int y) const;
  bool savePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace platform::sdl
