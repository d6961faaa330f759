/*
 * Saves the scene as numbered PNG files: draw() decides when one is due, and shoot() renders it
 * into an off-screen target that is kept for later shots.
 */
#include "app/frame_shooter.h"

#include <filesystem>

#include <fmt/format.h>

#include "content/art.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/sdl/renderer.h"

namespace razuzo {

// The surface must stay declared before the renderer, which is built from it.
struct FrameShooter::Target {
  platform::sdl::OffscreenTarget surface;
  platform::Camera camera;
  platform::sdl::Renderer renderer;

  Target(int width, int height, platform::Log* log)
      : surface(width, height), camera(width, height), renderer(surface.renderer(), log, &content::artPictures()) {}
};

FrameShooter::FrameShooter(std::string folder, double everySeconds, int width, int height)
    : folder_(std::move(folder)), everySeconds_(everySeconds), width_(width), height_(height) {}

// Defined here because destroying target_ needs the complete Target.
FrameShooter::~FrameShooter() = default;

void FrameShooter::draw(platform::Engine& engine) {
  if (failed_ || engine.clock().realTime() + 1e-9 < nextShot_) return;
  // Counted from this draw, so late frames are not made up: with 1 s spacing, a shot at 1.3 makes
  // the next due at 2.3.
  nextShot_ = engine.clock().realTime() + everySeconds_;
  const std::string path = (std::filesystem::path(folder_) / fmt::format("frame_{:05}.png", written_ + 1)).string();
  if (shoot(engine, path)) {
    ++written_;
  } else {
    failed_ = true;
    engine.log().write("cannot write the screenshot " + path);
  }
}

bool FrameShooter::shoot(platform::Engine& engine, const std::string& path) {
  // Made on the first shot, so that unknown art is reported in the engine's log.
  if (!target_) target_ = std::make_unique<Target>(width_, height_, &engine.log());
  if (!target_->surface.renderer()) return false;
  target_->renderer.draw(platform::buildDrawList(engine), target_->camera);
  return target_->surface.savePng(path);
}

}  // namespace razuzo
