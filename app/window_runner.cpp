#include "app/window_runner.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "shell/table_key_map.h"
#include "table/shell_views.h"

namespace razuzo {

namespace {
// A file in the data folder: "software" when OpenGL was found emulated on the processor.
constexpr const char* kRendererNote = "renderer";
// A folder in the data folder: the music as made at the first start, for the next ones.
constexpr const char* kSoundCache = "sound";
}  // namespace

WindowRunner::WindowRunner(const AppOptions& options, std::ostream& out, std::unique_ptr<platform::TimeSource> time)
    : options_(options),
      out_(out),
      session_(options, time ? std::move(time) : std::make_unique<platform::SteadyTimeSource>(), out) {}

WindowRunner::~WindowRunner() {
  engine().setRenderer(nullptr);
  mixer_.reset();
  window_.reset();
}

bool WindowRunner::openWindow() {
  if (session_.locked()) return false;  // not even the renderer note: the folder is another copy's
  platform::sdl::WindowOptions windowOptions;
  windowOptions.width = options_.width;
  windowOptions.height = options_.height;
  windowOptions.fullscreen = options_.fullscreen;
  windowOptions.maxFramesPerSecond = options_.maxFramesPerSecond;
  windowOptions.renderScale = options_.renderScale;
  // What an earlier start learnt of this machine's graphics.
  const std::filesystem::path note = std::filesystem::path(session_.dataDir()) / kRendererNote;
  if (std::ifstream in(note); in) {
    std::string choice;
    in >> choice;
    if (choice == "software") windowOptions.renderer = platform::sdl::RendererChoice::Software;
  }
  window_ = std::make_unique<platform::sdl::Window>(engine(), windowOptions);
  if (!window_->ok()) {
    out_ << "razuzo: " << window_->error() << "\n";
    return false;
  }
  if (window_->gpuEmulated()) std::ofstream(note) << "software\n";
  window_->onKey = [this](const platform::sdl::KeyPress& key) { onKey(key); };
  window_->onActiveChanged = [this](bool active) { onActiveChanged(active); };
  engine().setRenderer(window_.get());
  // The sounds are made on worker threads from here on; the first frame does not wait.
  platform::sdl::MixerOptions sound;
  sound.cacheDir = (std::filesystem::path(session_.dataDir()) / kSoundCache).string();
  mixer_ = std::make_unique<platform::sdl::AudioMixer>(engine().log(), sound);
  return true;
}

void WindowRunner::onKey(const platform::sdl::KeyPress& key) {
  for (platform::GameObject* button : tableButtonsForKey(engine(), key.key)) {
    if (window_->input().pressKey(button)) return;
  }
}

// In the background the table stands still, as it does under the settings panel; back in
// front it goes on, unless the settings panel has opened its own pause meanwhile.
void WindowRunner::onActiveChanged(bool active) {
  platform::Engine& game = engine();
  if (!active) {
    if (game.timeScale() > 0.0f) {
      game.setTimeScale(0.0f);
      pausedInBackground_ = true;
    }
    return;
  }
  if (!pausedInBackground_) return;
  pausedInBackground_ = false;
  const SettingsPanel* settings = SettingsPanel::Instance.get();
  if (!(settings && settings->isShown())) game.setTimeScale(1.0f);
}

bool WindowRunner::step() {
  if (!opened_) {
    if (!session_.open()) return false;
    opened_ = true;
  }
  if (!window_->pollEvents()) return false;
  engine().frame();
  if (mixer_) mixer_->update(engine());
  window_->paceFrame();
  return !session_.finished();
}

int WindowRunner::run() {
  if (session_.locked()) {
    out_ << session_.lockRefusal() << "\n";
    return GameSession::ALREADY_RUNNING_STATUS;
  }
  if (!window_ && !openWindow()) return 1;
  const auto wallStart = std::chrono::steady_clock::now();
  while (step()) {
  }
  if (!opened_) return 2;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // Closing the window is how a player ends the game: not a table that stopped.
  return session_.summarise(wall, false);
}

}  // namespace razuzo
