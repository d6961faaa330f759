#pragma once
// The game's window: one resizable landscape window, drawn at its drawable size (crisp on
// high-density screens), letterboxed by the camera outside the aspects the table supports.
// Each drawn frame builds the draw list once: the renderer draws it and the input router
// answers presses from it. Events come in through pollEvents, once a frame.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input_router.h"
#include "platform/sdl/renderer.h"

namespace platform::sdl {

// Auto tries the GPU and falls back to SDL's software renderer where there is
// none, or where OpenGL is only emulated on the processor.
enum class RendererChoice { Auto, Gpu, Software };

struct WindowOptions {
  std::string title;
  int width = 1280;  // window size in screen coordinates
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  // Without vsync (or where vsync does not hold back a present), frames are paced to this.
  int maxFramesPerSecond = 60;
  // Pixels drawn per pixel of the window's drawable: 2 draws a 2x frame and shows it
  // scaled down, as a high-density screen would be drawn (tests use it where the display
  // has no such screen).
  int renderScale = 1;
  RendererChoice renderer = RendererChoice::Auto;
  const paint::PictureSource* pictures = nullptr;  // the game's pictures, not owned
};

// What a key press asks for; the window reads SDL's key codes into these names.
struct KeyPress {
  std::string key;  // "1", "a", "escape"...
};

class Window : public FrameRenderer {
 public:
  // Why no window can be opened here (no display, no video driver), or empty when one can.
  static std::string unavailableReason();

  Window(Engine& engine, const WindowOptions& options);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False when the window could not be made; error() says why.
  bool ok() const { return window_ && renderer_; }
  const std::string& error() const { return error_; }

  // Handles every waiting event; false once the window has been asked to close.
  bool pollEvents();
  // Builds the frame's draw list, draws and presents it.
  void draw(Engine& engine) override;
  // Waits out what is left of the frame's share of time when presenting did not.
  void paceFrame();
  // Writes the frame last drawn as a PNG; false when it cannot be read back or saved.
  bool savePng(const std::string& path);

  // Called when the game goes to the background or comes back (focus, minimise).
  std::function<void(bool active)> onActiveChanged;
  std::function<void(const KeyPress&)> onKey;

  InputRouter& input() { return input_; }
  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  // The drawable's size in pixels, and the camera drawn with it.
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  const Camera& camera() const { return camera_; }
  Renderer& renderer() { return *drawer_; }
  std::uint64_t framesShown() const { return framesShown_; }
  // When the first frame was presented.
  std::chrono::steady_clock::time_point firstShown() const { return firstShown_; }
  // When the last frame was presented.
  std::chrono::steady_clock::time_point lastShown() const { return lastShown_; }
  bool vsynced() const { return vsynced_; }
  // The GPU's OpenGL turned out to be emulated on the processor: a later start
  // may ask for the software renderer at once and save the probe's cost.
  bool gpuEmulated() const { return gpuEmulated_; }

 private:
  void updateSize();
  Vec2 toPixels(float windowX, float windowY) const;
  void setActive(bool active);

  Engine& engine_;
  WindowOptions options_;
  std::string error_;
  bool ownsVideo_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* scaledTarget_ = nullptr;  // with a render scale above 1
  std::unique_ptr<Renderer> drawer_;
  InputRouter input_;
  Camera camera_{1, 1};
  int pixelWidth_ = 1;
  int pixelHeight_ = 1;
  bool active_ = true;
  bool vsynced_ = false;
  bool gpuEmulated_ = false;
  bool slowFrame_ = false;    // the last frame changed nothing that moves: paced at a third of the rate
  bool sizeChanged_ = false;  // the next frame is drawn whatever it holds
  std::uint64_t framesShown_ = 0;
  std::chrono::steady_clock::time_point firstShown_{};
  std::chrono::steady_clock::time_point lastShown_{};
  std::uint64_t frameStart_ = 0;
};

}  // namespace platform::sdl
