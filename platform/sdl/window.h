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
#include <optional>
#include <string>
#include <vector>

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
  // A size nobody asked for: made smaller, in its shape, where the screen has less room.
  bool fitScreen = false;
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

// Asks, in a process of its own, whether this machine's OpenGL runs on a GPU or is only
// emulated on the processor: the driver such a question loads (tens of megabytes, most of a
// tenth of a second) then never enters the game's process. The child is a fork: start it
// before SDL's video is started in this process, and before any thread.
class RendererProbe {
 public:
  // Null when no child could be made.
  static std::unique_ptr<RendererProbe> start();
  ~RendererProbe();
  RendererProbe(const RendererProbe&) = delete;
  RendererProbe& operator=(const RendererProbe&) = delete;

  // Gpu or Software once the child has answered (Software when it could not tell); nothing
  // while it has not, after waiting this long for it.
  std::optional<RendererChoice> answer(double timeoutSeconds);

 private:
  RendererProbe(int pid, int from) : pid_(pid), from_(from) {}
  int pid_;
  int from_;  // the pipe the answer comes on
  std::optional<RendererChoice> answer_;
};

// What a key press asks for; the window reads SDL's key codes into these names.
struct KeyPress {
  std::string key;  // "1", "a", "escape"...
};

// An item of a frame's draw list that differs from the one on screen (at `shownIndex` there,
// or kNewItem when it was not there); slow when only its fill or its text changed.
inline constexpr std::size_t kNewItem = static_cast<std::size_t>(-1);
struct ChangedItem {
  std::size_t index = 0;
  std::size_t shownIndex = 0;
  bool slow = false;
};

// An item as the same one in another frame's list: its object, its kind and how many of the
// object's items of that kind come before it.
struct ItemIdentity {
  const GameObject* object = nullptr;
  DrawKind kind = DrawKind::Sprite;
  std::uint32_t index = 0;  // in its list
  std::uint32_t ordinal = 0;
};

class Window : public FrameRenderer {
 public:
  // Why no window can be opened here (no display, no video driver), or empty when one can;
  // SDL's video is then left started, for the window.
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
  // Waits for the next frame: at least what is left of the frame's share of time (the frame
  // cap), then until an event comes or `dueInSeconds` from the frame's start, whichever is
  // first. A frame that drew motion is followed at the cap, as is one whose tasks go on each
  // frame (`eachFrame`), unless all they show is a slowly moving fill, which is followed at
  // the pace it moves a couple of pixels; an idle one sleeps, though never longer than a
  // stall the game clock would cut short while something is due at all (an infinite
  // `dueInSeconds`: nothing is, and it sleeps until an event, or a few seconds).
  void waitForNextFrame(double dueInSeconds, bool eachFrame);
  // How long after the frame's start that wait lasts without an event.
  double nextFrameDue(double dueInSeconds, bool eachFrame) const;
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
  bool inBackground() const { return !active_; }
  // Of those, the frames where only the regions of changed items were drawn again.
  std::uint64_t regionFramesShown() const { return regionFrames_; }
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
  // Draws a frame where some items changed: nothing when only slow changes (a fill, a text)
  // that do not show yet, only the changed regions where the target keeps its pixels. False
  // when the whole frame must be drawn.
  bool drawChanges(DrawList& list);
  void keepFills(const DrawList& list);
  // Whether a text is counting, changing from frame to frame: the frames follow at the cap.
  bool counting() const;
  // The list just drawn (next_) is the one on screen.
  void presented();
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
  DrawList next_;  // the frame's list, built over the one shown before last
  DrawListScratch scratch_;
  Camera camera_{1, 1};
  int pixelWidth_ = 1;
  int pixelHeight_ = 1;
  bool active_ = true;
  bool vsynced_ = false;
  bool gpuEmulated_ = false;
  bool moved_ = false;                  // the last frame drew motion: the next one follows at the cap
  bool drew_ = false;                   // a frame was presented since the last wait
  bool quietAtWake_ = false;            // the last wait ran out with the display's queue read empty
  bool softwareTarget_ = false;         // drawn on the window's own pixels: regions may be drawn alone
  std::vector<ChangedItem> changed_;    // the items the frame changed
  std::vector<std::size_t> gone_;       // the items on screen the frame no longer has
  std::vector<ItemIdentity> shownIds_;  // kept to spare allocations where items came or went
  std::vector<ItemIdentity> nextIds_;
  std::vector<std::size_t> counterpart_;
  bool textChanged_ = false;  // a text changed in this frame
  // When a text changed last, and the time before (the engine's real clock): counting goes
  // on at the frame cap.
  double lastTextChange_ = -1e9;
  double textChangeBefore_ = -2e9;
  double slowDue_ = 0.0;      // seconds until a slow fill has moved a step; 0: not known
  std::vector<float> fills_;  // the last frame's fills
  // When this frame and the one before began (the engine's real clock), and the interval
  // over which this frame's fills moved.
  double lastFrameTime_ = 0.0;
  double frameBeforeTime_ = 0.0;
  double fillInterval_ = 0.0;
  double fillPace_ = 0.0;  // pixels a second of the fastest slow fill
  std::vector<SDL_Rect> regions_;
  std::uint64_t regionFrames_ = 0;
  bool sizeChanged_ = false;  // the next frame is drawn whatever it holds
  std::uint64_t framesShown_ = 0;
  std::chrono::steady_clock::time_point firstShown_{};
  std::chrono::steady_clock::time_point lastShown_{};
  std::uint64_t frameStart_ = 0;
};

}  // namespace platform::sdl
