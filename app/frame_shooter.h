#pragma once
// Writes what a player would see, off-screen, as PNG frames: every so many seconds of the
// table's clock, at a chosen screen size. The draw list is built only for a frame that is
// written, so a headless run that shoots nothing pays nothing.

#include <memory>
#include <string>

#include "platform/engine.h"

namespace razuzo {

class FrameShooter : public platform::FrameRenderer {
 public:
  // `everySeconds` of real time on the engine's clock between two frames; the first frame
  // is written at the first draw.
  FrameShooter(std::string folder, double everySeconds, int width, int height);
  ~FrameShooter() override;

  void draw(platform::Engine& engine) override;
  // Draws the scene now and writes it to `path`; false when the picture could not be saved.
  bool shoot(platform::Engine& engine, const std::string& path);

  int written() const { return written_; }
  // Set when a frame could not be saved: the run says so once and writes no more.
  bool failed() const { return failed_; }

 private:
  struct Target;
  std::string folder_;
  double everySeconds_;
  int width_;
  int height_;
  double nextShot_ = 0.0;
  int written_ = 0;
  bool failed_ = false;
  std::unique_ptr<Target> target_;
};

}  // namespace razuzo
