#include "platform/sdl/window.h"

#include <chrono>

#include <algorithm>
#include <cstdlib>

#include <SDL_image.h>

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
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).find("opengl") == std::string::npos) {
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
  if (!wasOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
    return "only the \"" + driver + "\" video driver, which shows nothing";
  }
  return {};
}

Window::Window(Engine& engine, const WindowOptions& options)
    : engine_(engine), options_(options), input_(engine) {
  // A touch is a touch: no made-up mouse events besides it, which would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = std::string("cannot start the video: ") + SDL_GetError();
      return;
    }
    ownsVideo_ = true;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(options.width, 320), std::max(options.height, 240), flags);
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
  if (SDL_GetRendererInfo(renderer_, &info) == 0) vsynced_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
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
    scaledTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pixelWidth_,
                                      pixelHeight_);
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
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        setActive(false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        setActive(true);
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            updateSize();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            setActive(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            setActive(true);
            break;
          case SDL_WINDOWEVENT_LEAVE:
            input_.pointerMoved({-1.0f, -1.0f});
            break;
          default:
            break;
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
        const Vec2 at{event.tfinger.x * static_cast<float>(pixelWidth_), event.tfinger.y * static_cast<float>(pixelHeight_)};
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
      default:
        break;
    }
  }
  return open;
}

namespace {

// How a frame's list differs from the one on screen: not at all, only in what changes slowly
// (a countdown's fill, a counting amount), or in motion (places, sizes, fades, pictures).
enum class Change { None, Slow, Motion };

Change compare(const DrawList& shown, const DrawList& next) {
  if (shown.items.size() != next.items.size()) return Change::Motion;
  Change change = Change::None;
  for (std::size_t i = 0; i < next.items.size(); ++i) {
    const DrawItem& a = shown.items[i];
    const DrawItem& b = next.items[i];
    if (a.kind != b.kind || a.object != b.object || !(a.position == b.position) || !(a.size == b.size) ||
        a.rotation != b.rotation || a.colour != b.colour || a.sprite != b.sprite || a.look != b.look) {
      return Change::Motion;
    }
    if (a.fillAmount != b.fillAmount || a.text.text != b.text.text) change = Change::Slow;
  }
  return change;
}

}  // namespace

void Window::draw(Engine& engine) {
  if (!ok()) return;
  DrawList list = buildDrawList(engine);
  const Change change = framesShown_ == 0 || sizeChanged_ ? Change::Motion : compare(input_.view(), list);
  // Slow changes are drawn at a third of the rate, and a frame like the last is not drawn again:
  // a table waiting for its player costs little.
  slowFrame_ = change != Change::Motion;
  if (change == Change::None) return;
  sizeChanged_ = false;
  if (scaledTarget_) SDL_SetRenderTarget(renderer_, scaledTarget_);
  drawer_->draw(list, camera_);
  if (scaledTarget_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, scaledTarget_, nullptr, nullptr);
  }
  SDL_RenderPresent(renderer_);
  input_.setView(std::move(list), camera_);
  lastShown_ = std::chrono::steady_clock::now();
  if (framesShown_++ == 0) firstShown_ = lastShown_;
}

void Window::paceFrame() {
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const int rate = std::max(slowFrame_ ? options_.maxFramesPerSecond / 3 : options_.maxFramesPerSecond, 1);
  const double target = 1.0 / rate;
  const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) / static_cast<double>(frequency);
  // A present that waited for the screen has already used the frame's time; otherwise
  // sleep, so that a table where nothing happens does not keep a core busy.
  if (elapsed < target) SDL_Delay(static_cast<Uint32>((target - elapsed) * 1000.0));
  frameStart_ = SDL_GetPerformanceCounter();
}

bool Window::savePng(const std::string& path) {
  if (!ok()) return false;
  // The frame drawn at full size: the scaled target, or the window's back buffer redrawn.
  if (scaledTarget_) SDL_SetRenderTarget(renderer_, scaledTarget_);
  else drawer_->draw(input_.view(), camera_);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth_, pixelHeight_, 32, SDL_PIXELFORMAT_ARGB8888);
  bool saved = false;
  if (surface && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0) {
    saved = IMG_SavePNG(surface, path.c_str()) == 0;
  }
  if (surface) SDL_FreeSurface(surface);
  if (scaledTarget_) SDL_SetRenderTarget(renderer_, nullptr);
  return saved;
}

}  // namespace platform::sdl
