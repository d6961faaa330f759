#include "platform/sdl/window.h"

#include <chrono>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <SDL_image.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/draw_list.h"

namespace platform::sdl {

namespace {

// Letters and digits by their own names, the keypad's digits as the row's, Escape by name.
std::string keyName(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('a' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)));
  if (key == SDLK_ESCAPE) return "escape";
  if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return "return";
  if (key == SDLK_SPACE) return "space";
  return {};
}

// Mesa's llvmpipe and softpipe, and other drivers that name themselves software.
bool openGlIsEmulated(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::string(info.name).find("opengl") == std::string::npos) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  const std::string text(reinterpret_cast<const char*>(name));
  return text.find("llvmpipe") != std::string::npos || text.find("softpipe") != std::string::npos ||
         text.find("Software") != std::string::npos || text.find("software") != std::string::npos;
}

}  // namespace

std::unique_ptr<RendererProbe> RendererProbe::start() {
  int ends[2];
  if (pipe(ends) != 0) return nullptr;
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return nullptr;
  }
  if (child == 0) {
    // The child: a hidden window, the renderer SDL would pick, and what OpenGL calls itself;
    // behind the game's own start, which does not wait for it.
    close(ends[0]);
    setpriority(PRIO_PROCESS, 0, 10);
    char verdict = 's';
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      if (SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN)) {
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
          if (!openGlIsEmulated(renderer)) verdict = 'g';
        }
      }
    }
    ssize_t written = write(ends[1], &verdict, 1);
    static_cast<void>(written);
    _exit(0);  // nothing of the parent's to flush or tidy
  }
  close(ends[1]);
  return std::unique_ptr<RendererProbe>(new RendererProbe(child, ends[0]));
}

RendererProbe::~RendererProbe() {
  if (!answer_) kill(pid_, SIGKILL);  // not waited for any longer
  close(from_);
  waitpid(pid_, nullptr, 0);
}

std::optional<RendererChoice> RendererProbe::answer(double timeoutSeconds) {
  if (answer_) return answer_;
  pollfd ready{from_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(timeoutSeconds * 1000.0)) != 1) return std::nullopt;
  char verdict = 's';
  answer_ = read(from_, &verdict, 1) == 1 && verdict == 'g' ? RendererChoice::Gpu : RendererChoice::Software;
  return answer_;
}

std::string Window::unavailableReason() {
  const bool wasOpen = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  // Without either variable there is no desktop to open a window on; asking SDL would only
  // add its own complaints about it.
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (!wasOpen && !asked && !(x11 && *x11) && !(wayland && *wayland)) return "DISPLAY is not set";
  if (!wasOpen && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::string reason = SDL_GetError();
    return reason.empty() ? "no video driver" : reason;
  }
  // Without a display SDL falls back to drivers that show nothing; those count only when
  // asked for by name (tests do).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
    if (!wasOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return "only the \"" + driver + "\" video driver, which shows nothing";
  }
  // Kept started for the window to come: starting the video again would cost as much.
  return {};
}

Window::Window(Engine& engine, const WindowOptions& options) : engine_(engine), options_(options), input_(engine) {
  // A touch is a touch: no made-up mouse events besides it, which would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL counts the starts: one already made costs nothing more.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("cannot start the video: ") + SDL_GetError();
    return;
  }
  ownsVideo_ = true;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int width = std::max(options.width, 320);
  int height = std::max(options.height, 240);
  SDL_Rect usable;
  if (options.fitScreen && !options.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
      usable.h > 0) {
    // A window wider or taller than the screen would hide what lies at its edges.
    const double scale = std::min({1.0, static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height});
    width = std::max(static_cast<int>(width * scale), 320);
    height = std::max(static_cast<int>(height * scale), 240);
  }
  window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    error_ = std::string("cannot open the window: ") + SDL_GetError();
    return;
  }
  SDL_SetWindowMinimumSize(window_, 480, 320);
  const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  if (options.renderer != RendererChoice::Software) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    // OpenGL emulated on the processor costs several times what SDL's own software
    // renderer does for the same frame.
    gpuEmulated_ = renderer_ && openGlIsEmulated(renderer_);
    if (gpuEmulated_ && options.renderer == RendererChoice::Auto) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (!renderer_) {
    // The window's own pixels, sent to the display as they are: not through emulated
    // OpenGL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    error_ = std::string("cannot draw in the window: ") + SDL_GetError();
    return;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    vsynced_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // The software renderer draws on the window's own pixels, which keep from frame to frame;
    // a frame through a scaled target is shown whole.
    softwareTarget_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 && options.renderScale <= 1;
  }
  drawer_ = std::make_unique<Renderer>(renderer_, &engine.log(), options.pictures);
  updateSize();
  frameStart_ = SDL_GetPerformanceCounter();
}

Window::~Window() {
  drawer_.reset();
  if (scaledTarget_) SDL_DestroyTexture(scaledTarget_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::updateSize() {
  int width = 0;
  int height = 0;
  if (scaledTarget_) SDL_SetRenderTarget(renderer_, nullptr);
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
    SDL_GetWindowSize(window_, &width, &height);
  }
  const int scale = std::max(options_.renderScale, 1);
  pixelWidth_ = std::max(width, 1) * scale;
  pixelHeight_ = std::max(height, 1) * scale;
  if (scale > 1) {
    if (scaledTarget_) SDL_DestroyTexture(scaledTarget_);
    scaledTarget_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pixelWidth_, pixelHeight_);
    if (scaledTarget_) SDL_SetTextureScaleMode(scaledTarget_, SDL_ScaleModeLinear);
  }
  camera_ = Camera(pixelWidth_, pixelHeight_);
  sizeChanged_ = true;
  // The table lays itself out again when the aspect changes.
  engine_.setScreenSize(pixelWidth_, pixelHeight_);
}

Vec2 Window::toPixels(float windowX, float windowY) const {
  int width = 1;
  int height = 1;
  SDL_GetWindowSize(window_, &width, &height);
  return {windowX * static_cast<float>(pixelWidth_) / static_cast<float>(std::max(width, 1)),
          windowY * static_cast<float>(pixelHeight_) / static_cast<float>(std::max(height, 1))};
}

void Window::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (!active) input_.pointerLost();
  if (onActiveChanged) onActiveChanged(active);
}

bool Window::pollEvents() {
  if (!ok()) return false;
  bool open = true;
  // Every event queued, not SDL_PollEvent's round: that stops at a mark a wait may have left
  // in the queue before a press came in, and the press would wait a frame. A wait that ran
  // out has just read the display's queue empty: reading it again at once finds nothing, and
  // an event come meanwhile ends the next wait as it starts.
  if (!quietAtWake_) SDL_PumpEvents();
  quietAtWake_ = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (event.type) {
      case SDL_QUIT: open = false; break;
      case SDL_APP_WILLENTERBACKGROUND: setActive(false); break;
      case SDL_APP_DIDENTERFOREGROUND: setActive(true); break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: updateSize(); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: setActive(false); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN: setActive(true); break;
          case SDL_WINDOWEVENT_LEAVE: input_.pointerMoved({-1.0f, -1.0f}); break;
          default: break;
        }
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
          input_.pointerMoved(toPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        {
          const Vec2 at = toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
          if (event.type == SDL_MOUSEBUTTONDOWN) {
            input_.pointerPressed(at);
          } else {
            input_.pointerReleased(at);
          }
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Fingers come in shares of the window; one finger at a time plays.
        const Vec2 at{event.tfinger.x * static_cast<float>(pixelWidth_),
                      event.tfinger.y * static_cast<float>(pixelHeight_)};
        if (event.type == SDL_FINGERDOWN) {
          input_.pointerPressed(at);
        } else if (event.type == SDL_FINGERUP) {
          input_.pointerReleased(at);
          input_.pointerMoved({-1.0f, -1.0f});  // a lifted finger hovers nothing
        } else {
          input_.pointerMoved(at);
        }
        break;
      }
      case SDL_KEYDOWN:
        if (event.key.repeat == 0 && onKey) {
          const std::string name = keyName(event.key.keysym.sym);
          if (!name.empty()) onKey(KeyPress{name});
        }
        break;
      default: break;
    }
  }
  return open;
}

namespace {

// How a frame's list differs from the one on screen: not at all; in some items, listed in
// `changed` (each with whether only what changes slowly changed: a countdown's fill, a
// counting amount), some of them new or gone; or throughout (the items' order changed, or
// the letterbox).
enum class Change { None, Items, Whole };

bool sameLook(const DrawItem& a, const DrawItem& b) {
  return a.kind == b.kind && a.object == b.object && a.position == b.position && a.size == b.size &&
         a.rotation == b.rotation && a.colour == b.colour && a.sprite == b.sprite && a.look == b.look &&
         a.fillMethod == b.fillMethod && a.pivot == b.pivot && a.artSize == b.artSize &&
         a.text.fontSize == b.text.fontSize && a.text.alignment == b.text.alignment &&
         a.text.outlineWidth == b.text.outlineWidth && a.text.shadowOffset == b.text.shadowOffset &&
         a.text.outlineColour == b.text.outlineColour && a.text.shadowColour == b.text.shadowColour &&
         a.text.bold == b.text.bold && a.text.wrap == b.text.wrap && a.fillOrigin == b.fillOrigin &&
         a.fillClockwise == b.fillClockwise;
}

void note(const DrawItem& a, const DrawItem& b, std::size_t index, std::size_t shownIndex,
          std::vector<ChangedItem>& changed) {
  if (!sameLook(a, b)) {
    changed.push_back({index, shownIndex, false});
  } else if (a.fillAmount != b.fillAmount || a.text.text != b.text.text) {
    changed.push_back({index, shownIndex, true});
  }
}

void identify(const DrawList& list, std::vector<ItemIdentity>& out) {
  out.clear();
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    out.push_back({list.items[i].object, list.items[i].kind, static_cast<std::uint32_t>(i), 0});
  }
  std::sort(out.begin(), out.end(), [](const ItemIdentity& a, const ItemIdentity& b) {
    if (a.object != b.object) return std::less<const GameObject*>()(a.object, b.object);
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.index < b.index;
  });
  for (std::size_t i = 1; i < out.size(); ++i) {
    if (out[i].object == out[i - 1].object && out[i].kind == out[i - 1].kind) out[i].ordinal = out[i - 1].ordinal + 1;
  }
}

bool before(const ItemIdentity& a, const ItemIdentity& b) {
  if (a.object != b.object) return std::less<const GameObject*>()(a.object, b.object);
  if (a.kind != b.kind) return a.kind < b.kind;
  return a.ordinal < b.ordinal;
}

// Where the two lists differ in length, items are matched by identity: those that came or went
// are changes too, and the others must keep their order, so that everything outside the
// regions of the changes is drawn as before.
Change compare(const DrawList& shown, const DrawList& next, std::vector<ChangedItem>& changed,
               std::vector<std::size_t>& gone, std::vector<ItemIdentity>& shownIds, std::vector<ItemIdentity>& nextIds,
               std::vector<std::size_t>& counterpart) {
  changed.clear();
  gone.clear();
  if (shown.letterbox != next.letterbox) return Change::Whole;
  if (shown.items.size() == next.items.size()) {
    for (std::size_t i = 0; i < next.items.size(); ++i) note(shown.items[i], next.items[i], i, i, changed);
    return changed.empty() ? Change::None : Change::Items;
  }
  identify(shown, shownIds);
  identify(next, nextIds);
  counterpart.assign(next.items.size(), kNewItem);
  std::size_t a = 0;
  for (const ItemIdentity& item : nextIds) {
    while (a < shownIds.size() && before(shownIds[a], item)) gone.push_back(shownIds[a++].index);
    if (a < shownIds.size() && !before(item, shownIds[a])) {
      counterpart[item.index] = shownIds[a++].index;
    }
  }
  while (a < shownIds.size()) gone.push_back(shownIds[a++].index);
  std::size_t last = 0;
  bool first = true;
  for (std::size_t i = 0; i < next.items.size(); ++i) {
    const std::size_t was = counterpart[i];
    if (was == kNewItem) {
      changed.push_back({i, kNewItem, false});
      continue;
    }
    if (!first && was <= last) return Change::Whole;  // drawn in another order now
    first = false;
    last = was;
    note(shown.items[was], next.items[i], i, was, changed);
  }
  return Change::Items;
}

// How far a slowly moving fill goes between two frames that show it, in pixels along its rim.
constexpr double kSlowStepPixels = 3.0;

// The pixels a radial fill's ring goes round: the circle in its rectangle.
double fillPixels(const DrawItem& item, float pixelsPerUnit) {
  constexpr double kPi = 3.14159265358979;
  return std::max(kPi * std::min(std::fabs(item.size.x), std::fabs(item.size.y)) * pixelsPerUnit, 1.0);
}

// Whether a slow change shows yet: a new text; or a fill moved a pixel along the circle a
// radial fill's ring is drawn on, or onto empty or full. A plain picture shows no fill.
bool shows(const DrawItem& shown, const DrawItem& next, float pixelsPerUnit) {
  if (shown.text.text != next.text.text) return true;
  if (next.fillMethod == FillMethod::Simple || shown.fillAmount == next.fillAmount) return false;
  const auto empty = [](float fill) { return !(fill > 0.0f); };
  const auto full = [](float fill) { return fill >= 1.0f; };
  if (empty(shown.fillAmount) != empty(next.fillAmount) || full(shown.fillAmount) != full(next.fillAmount)) return true;
  return std::fabs(next.fillAmount - shown.fillAmount) * fillPixels(next, pixelsPerUnit) >= 1.0f;
}

// The pixels an item may cover, a little over; false when that cannot be told (text that is
// not kept in a box).
bool pixelsOf(const DrawItem& item, const Camera& camera, SDL_Rect& rect) {
  const float ppu = camera.pixelsPerUnit();
  const Vec2 origin = camera.worldToScreen({0.0f, 0.0f});
  float growX = 2.0f;
  float growY = 2.0f;
  if (item.kind == DrawKind::Text) {
    if (!(std::fabs(item.size.x) > 0.0f)) return false;
    const float rim =
        item.text.outlineWidth + std::max(std::fabs(item.text.shadowOffset.x), std::fabs(item.text.shadowOffset.y));
    growX += rim * ppu;
    growY += (rim + item.text.fontSize) * ppu;  // a line may stand taller than a low box
  }
  const float left = std::floor(origin.x + item.bounds.left * ppu - growX);
  const float top = std::floor(origin.y - item.bounds.top * ppu - growY);
  const float right = std::ceil(origin.x + item.bounds.right * ppu + growX);
  const float bottom = std::ceil(origin.y - item.bounds.bottom * ppu + growY);
  rect = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
  return true;
}

// The pixels between two fills of a radial fill's fan, a little over: the only ones a change of
// fill alone repaints. False when that cannot be told (a turned item). `masked`: the software
// renderer draws the fill through a mask of each pixel's sweep, on which only the pixels
// between the two fills change.
bool wedgeOf(const DrawItem& item, float fromFill, float toFill, const Camera& camera, bool masked, SDL_Rect& rect) {
  // A full picture is drawn whole, not as a fan; an empty one not at all.
  const auto partial = [](float fill) { return fill > 0.0f && fill < 1.0f; };
  if (item.fillMethod != FillMethod::Radial360 || item.rotation != 0.0f || !partial(fromFill) || !partial(toFill)) {
    return false;
  }
  constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
  const float direction = item.fillClockwise ? -1.0f : 1.0f;
  float from = 360.0f * std::min(fromFill, toFill);
  const float to = 360.0f * std::max(fromFill, toFill);
  const auto cornerAt = [&](int k) {
    const float corner = 45.0f + 90.0f * static_cast<float>(k);
    float distance = std::fmod((corner - item.fillOrigin) * direction, 360.0f);
    return distance < 0.0f ? distance + 360.0f : distance;
  };
  // The fan's last triangle is drawn anew from the corner before its edge: its pixels along
  // the old edge may fall differently.
  if (!masked) {
    float before = 0.0f;
    for (int k = 0; k < 4; ++k) {
      if (cornerAt(k) < from) before = std::max(before, cornerAt(k));
    }
    from = before;
  }
  // The fan's rim runs along the rectangle's border (uv, v up), through the corners it passes.
  const auto border = [&](float distance) {
    const float degrees = item.fillOrigin + direction * distance;
    const float c = std::cos(degrees * kDegreesToRadians);
    const float sn = std::sin(degrees * kDegreesToRadians);
    const float reach = 0.5f / std::max(std::fabs(c), std::fabs(sn));
    return Vec2{0.5f + c * reach, 0.5f + sn * reach};
  };
  std::array<Vec2, 7> points{};
  std::size_t count = 0;
  points[count++] = {0.5f, 0.5f};
  points[count++] = border(from);
  points[count++] = border(to);
  for (int k = 0; k < 4; ++k) {
    if (cornerAt(k) > from && cornerAt(k) < to) points[count++] = border(cornerAt(k));
  }
  const float ppu = camera.pixelsPerUnit();
  const Vec2 origin = camera.worldToScreen({0.0f, 0.0f});
  const float left = -item.pivot.x * item.size.x;
  const float bottom = -item.pivot.y * item.size.y;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (std::size_t i = 0; i < count; ++i) {
    const float x = origin.x + (item.position.x + left + points[i].x * item.size.x) * ppu;
    const float y = origin.y - (item.position.y + bottom + points[i].y * item.size.y) * ppu;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  const int x0 = static_cast<int>(std::floor(minX)) - 2;
  const int y0 = static_cast<int>(std::floor(minY)) - 2;
  rect = {x0, y0, static_cast<int>(std::ceil(maxX)) + 2 - x0, static_cast<int>(std::ceil(maxY)) + 2 - y0};
  return true;
}

// Regions that overlap become one.
void mergeOverlapping(std::vector<SDL_Rect>& regions) {
  for (std::size_t i = 0; i < regions.size(); ++i) {
    for (std::size_t j = i + 1; j < regions.size(); ++j) {
      if (SDL_HasIntersection(&regions[i], &regions[j])) {
        SDL_UnionRect(&regions[i], &regions[j], &regions[i]);
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
        j = i;  // the grown one may now meet those passed
      }
    }
  }
}

}  // namespace

void Window::draw(Engine& engine) {
  if (!ok()) return;
  DrawList& list = next_;
  buildDrawList(engine, list, scratch_);
  const Change change = framesShown_ == 0 || sizeChanged_
                            ? Change::Whole
                            : compare(input_.view(), list, changed_, gone_, shownIds_, nextIds_, counterpart_);
  // The fills this list holds were set as the frame before ended, from that frame's clock (a
  // motion's step is resumed after the drawing): their moves span the interval before this one.
  const double now = engine.clock().realTime();
  fillInterval_ = lastFrameTime_ - frameBeforeTime_;
  frameBeforeTime_ = lastFrameTime_;
  lastFrameTime_ = now;
  // A frame like the last is not drawn again: a table waiting for its player costs little.
  textChanged_ = false;
  slowDue_ = 0.0;
  if (change == Change::None) {
    moved_ = false;
    keepFills(list);
    return;
  }
  if (change == Change::Items && drawChanges(list)) return;
  if (change == Change::Whole) {
    moved_ = true;
    keepFills(list);
  }
  sizeChanged_ = false;
  if (scaledTarget_) SDL_SetRenderTarget(renderer_, scaledTarget_);
  drawer_->draw(list, camera_);
  if (scaledTarget_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, scaledTarget_, nullptr, nullptr);
  }
  SDL_RenderPresent(renderer_);
  presented();
}

bool Window::drawChanges(DrawList& list) {
  const DrawList& shown = input_.view();
  const float ppu = camera_.pixelsPerUnit();
  regions_.clear();
  bool whole = !softwareTarget_;
  bool moving = false;
  long long area = 0;
  const auto add = [&](const SDL_Rect& rect) {
    area += static_cast<long long>(rect.w) * rect.h;
    regions_.push_back(rect);
  };
  // Items that came or went show at once, where they stand.
  for (std::size_t index : gone_) {
    SDL_Rect was{};
    if (!pixelsOf(shown.items[index], camera_, was)) whole = true;
    add(was);
  }
  if (!gone_.empty()) moving = true;
  // When the next slow change will show: a countdown's ring moves a pixel every few frames.
  // Its pace in pixels a second, smoothed over frames: the fill a frame shows was set by the
  // frame before, so one frame's step says little.
  const bool paced = fills_.size() == list.items.size() && fillInterval_ > 0.0;
  double fastest = 0.0;
  for (const ChangedItem& item : changed_) {
    const DrawItem& after = list.items[item.index];
    if (item.shownIndex == kNewItem) {
      SDL_Rect is{};
      if (!pixelsOf(after, camera_, is)) whole = true;
      add(is);
      moving = true;
      continue;
    }
    const DrawItem& before = shown.items[item.shownIndex];
    const bool fillOnly = item.slow && before.text.text == after.text.text;
    if (item.slow && !fillOnly && !textChanged_) {
      textChanged_ = true;
      textChangeBefore_ = lastTextChange_;
      lastTextChange_ = lastFrameTime_;
    }
    const bool showing = !item.slow || shows(before, after, ppu);
    if (fillOnly && paced) {
      const double pixels = std::fabs(after.fillAmount - fills_[item.index]) * fillPixels(after, ppu);
      fastest = std::max(fastest, pixels / fillInterval_);
    }
    if (!showing) continue;
    moving = moving || !item.slow;
    SDL_Rect was{};
    SDL_Rect is{};
    // The software renderer's mask is used for a picture drawn the right way round.
    const bool masked = softwareTarget_ && after.size.x > 0.0f && after.size.y > 0.0f;
    if (fillOnly && wedgeOf(after, before.fillAmount, after.fillAmount, camera_, masked, is)) {
      // only the fan's edge moved
    } else if (!pixelsOf(before, camera_, was) || !pixelsOf(after, camera_, is)) {
      whole = true;
    } else {
      SDL_UnionRect(&was, &is, &is);
    }
    add(is);
  }
  keepFills(list);
  fillPace_ = fastest;
  // A step of three pixels at the fill's edge: a countdown's ring still sweeps evenly, at a
  // third of the frames (and of the display's work) of a pixel a frame; each frame a waiting
  // table draws costs it and the display more than drawing the step does.
  slowDue_ = fillPace_ > 0.0 ? kSlowStepPixels / fillPace_ : 0.0;
  moved_ = moving;
  if (regions_.empty()) return true;  // nothing shows yet: the list on screen stays the one compared with
  // Beyond a third of the screen the whole frame is drawn: it costs little more.
  if (whole || area * 3 > static_cast<long long>(pixelWidth_) * pixelHeight_) return false;
  // Only the regions are drawn again, on the window's own pixels, which keep the rest.
  mergeOverlapping(regions_);
  const SDL_Rect screen{0, 0, pixelWidth_, pixelHeight_};
  std::erase_if(regions_, [&](SDL_Rect& rect) { return !SDL_IntersectRect(&rect, &screen, &rect); });
  for (const SDL_Rect& rect : regions_) drawer_->drawRegion(list, camera_, rect);
  SDL_RenderFlush(renderer_);
  if (!regions_.empty()) SDL_UpdateWindowSurfaceRects(window_, regions_.data(), static_cast<int>(regions_.size()));
  // A fill that moved less than a pixel stays on the list as drawn, so that its moves add up.
  for (const ChangedItem& item : changed_) {
    if (item.shownIndex != kNewItem && item.slow && !shows(shown.items[item.shownIndex], list.items[item.index], ppu)) {
      list.items[item.index].fillAmount = shown.items[item.shownIndex].fillAmount;
    }
  }
  presented();
  ++regionFrames_;
  return true;
}

void Window::keepFills(const DrawList& list) {
  fills_.resize(list.items.size());
  for (std::size_t i = 0; i < list.items.size(); ++i) fills_[i] = list.items[i].fillAmount;
}

bool Window::counting() const {
  // Two changes of a text within a couple of frames of a count at 60 values a second: the
  // count goes on while this frame brought a new value. A lone change (a countdown's
  // seconds) does not; nor does a frame after the count's last value, unless the frames come
  // faster than the count's values, when some frames of a running count show none.
  constexpr double kCountValuesPerSecond = 60.0;
  constexpr double kCountGapSeconds = 0.03;
  if (!(lastTextChange_ - textChangeBefore_ < kCountGapSeconds)) return false;
  if (textChanged_) return true;
  return options_.maxFramesPerSecond > kCountValuesPerSecond && lastFrameTime_ - lastTextChange_ < kCountGapSeconds;
}

void Window::presented() {
  input_.swapView(next_, camera_);  // the list shown before comes back, to be built over
  drew_ = true;
  lastShown_ = std::chrono::steady_clock::now();
  if (framesShown_++ == 0) firstShown_ = lastShown_;
}

namespace {

int queued(Uint32 first, Uint32 last) { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, first, last); }

// The longest an idle window sleeps without an event.
constexpr double kIdleWaitSeconds = 5.0;

}  // namespace

double Window::nextFrameDue(double dueInSeconds, bool eachFrame) const {
  const double share = 1.0 / std::max(options_.maxFramesPerSecond, 1);
  // Game time takes at most this much from one frame: a longer sleep would slow it down.
  // Motion and counting go on at the frame cap; a task that goes on every frame while only a
  // countdown's ring shows it, at the pace the ring moves a step.
  double next = dueInSeconds;
  if (moved_ || counting()) {
    next = 0.0;
  } else if (eachFrame) {
    next = std::min(next, slowDue_);
  }
  // With nothing due at all (no deadline, nothing moving, no task going on each frame), a
  // longer sleep loses game time that nothing waits on: the loop waits for an event, up to
  // kIdleWaitSeconds.
  return std::clamp(next, share, std::isinf(next) ? kIdleWaitSeconds : Clock::kMaxFrameDelta);
}

void Window::waitForNextFrame(double dueInSeconds, bool eachFrame) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const auto since = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) / frequency; };
  const auto sleep = [](double seconds) {
    if (seconds > 0.0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
  };
  const double share = 1.0 / std::max(options_.maxFramesPerSecond, 1);
  const double due = nextFrameDue(dueInSeconds, eachFrame);
  // A drawn frame's share is kept whatever comes meanwhile (a present that waited for the
  // screen has already used it). After a frame that drew nothing, which cost little, a press
  // is answered at once; pointer motion alone waits a quarter of the share, so that a flood
  // of it does not run frames without end. One sleep a frame: each costs a little.
  const bool drew = drew_;
  drew_ = false;
  while (true) {
    const double left = due - since();
    if (left <= 0.0) break;
    // Peeking leaves the events in the queue for pollEvents.
    if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(left * 1000.0))) == 0) {
      quietAtWake_ = queued(SDL_FIRSTEVENT, SDL_LASTEVENT) == 0;
      break;
    }
    const int all = queued(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (all == 0) continue;  // the display's own traffic, which SDL turns into no event
    const bool motionOnly =
        all == queued(SDL_MOUSEMOTION, SDL_MOUSEMOTION) + queued(SDL_FINGERMOTION, SDL_FINGERMOTION);
    if (drew) {
      sleep(share - since());
    } else if (motionOnly) {
      sleep(share / 4.0 - since());
    }
    break;
  }
  frameStart_ = SDL_GetPerformanceCounter();
}

bool Window::savePng(const std::string& path) {
  if (!ok()) return false;
  // The frame drawn at full size: the scaled target, or the window's back buffer redrawn.
  if (scaledTarget_)
    SDL_SetRenderTarget(renderer_, scaledTarget_);
  else
    drawer_->draw(input_.view(), camera_);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth_, pixelHeight_, 32, SDL_PIXELFORMAT_ARGB8888);
  bool saved = false;
  if (surface &&
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0) {
    saved = IMG_SavePNG(surface, path.c_str()) == 0;
  }
  if (surface) SDL_FreeSurface(surface);
  if (scaledTarget_) SDL_SetRenderTarget(renderer_, nullptr);
  return saved;
}

}  // namespace platform::sdl
