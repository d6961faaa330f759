#include "app/window_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>

#include "content/art.h"
#include "content/sound_catalogue.h"
#include "platform/synth/sound_bank.h"
#include "round/razuzo_manager.h"
#include "shell/admod_manager.h"
#include "shell/lobby_key_map.h"
#include "shell/lobby_manager.h"
#include "shell/local_ad_network.h"
#include "shell/table_key_map.h"
#include "shell/table_scene.h"
#include "table/controller/shell_views.h"
#include "table/effects/razuzo_animation_manager.h"
#include "table/panels/popup_notice_controller.h"

extern char** environ;

namespace razuzo {

namespace {
// A file in the data folder: "software" when OpenGL was found emulated on the processor.
constexpr const char* kRendererNote = "renderer";
// A folder in the data folder: the music as made at the first start, for the next ones.
constexpr const char* kSoundCache = "sound";
// How many frames a notice's key waits for the notice's button to be on screen.
constexpr int kHeldKeyFrames = 8;
std::int64_t nanoseconds(std::chrono::steady_clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

std::int64_t threadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
}  // namespace

// One line per event, on the monotonic clock (the one a benchmark reads before it starts the
// program): "frame INDEX CPU_NS SHOWN PRESENT_NS START_NS", "key NS", "state STATE NS", "scene NAME NS".
// Lines that a reader waits for are written at once; the frames' lines are kept a while.
class FrameTrace {
 public:
  explicit FrameTrace(const char* path) : file_(std::fopen(path, "w")) {}
  ~FrameTrace() {
    if (file_) std::fclose(file_);
  }
  FrameTrace(const FrameTrace&) = delete;
  FrameTrace& operator=(const FrameTrace&) = delete;
  bool ok() const { return file_ != nullptr; }

  void beginFrame() {
    cpuStart_ = threadCpuNanoseconds();
    start_ = std::chrono::steady_clock::now();
  }
  void endFrame(platform::Engine& engine, const platform::sdl::Window& window) {
    const std::int64_t cpu = threadCpuNanoseconds() - cpuStart_;
    const bool shown = window.framesShown() != shown_;
    shown_ = window.framesShown();
    std::fprintf(file_, "frame %llu %lld %d %lld %lld\n", static_cast<unsigned long long>(frames_++),
                 static_cast<long long>(cpu), shown ? 1 : 0,
                 static_cast<long long>(shown ? nanoseconds(window.lastShown()) : 0),
                 static_cast<long long>(nanoseconds(start_)));
    const int state = RazuzoManager::Instance ? static_cast<int>(RazuzoManager::Instance->getGameState()) : -1;
    const auto now = static_cast<long long>(nanoseconds(std::chrono::steady_clock::now()));
    if (state != state_) std::fprintf(file_, "state %d %lld\n", state, now);
    if (engine.sceneName() != scene_) std::fprintf(file_, "scene %s %lld\n", engine.sceneName().c_str(), now);
    // Written out when a reader may be waiting for it, and twice a second: a write each frame
    // would be a good part of an idle frame's cost.
    const bool waited = (shown && (shown_ == 1 || keyPending_)) || state != state_ || engine.sceneName() != scene_;
    if (waited || now - flushed_ > 500'000'000) {
      std::fflush(file_);
      flushed_ = now;
      keyPending_ = keyPending_ && !shown;
    }
    state_ = state;
    scene_ = engine.sceneName();
  }
  void key() {
    std::fprintf(file_, "key %lld\n", static_cast<long long>(nanoseconds(std::chrono::steady_clock::now())));
    keyPending_ = true;  // written with the frame that shows it
  }

 private:
  std::FILE* file_;
  std::int64_t cpuStart_ = 0;
  std::chrono::steady_clock::time_point start_{};
  std::uint64_t frames_ = 0;
  std::uint64_t shown_ = 0;
  int state_ = -2;
  std::string scene_;
  long long flushed_ = 0;
  bool keyPending_ = false;
};

WindowRunner::WindowRunner(const AppOptions& options, std::ostream& out, std::unique_ptr<platform::TimeSource> time)
    : options_(options),
      out_(out),
      wallClock_(!time),
      session_(options, time ? std::move(time) : std::make_unique<platform::SteadyTimeSource>(), out) {
  if (const char* path = std::getenv("RAZUZO_FRAME_TRACE"); path && *path) {
    trace_ = std::make_unique<FrameTrace>(path);
    if (!trace_->ok()) trace_.reset();
  }
}

WindowRunner::~WindowRunner() {
  if (soundMaker_ > 0) {
    // It gives up within milliseconds and leaves no half-made file.
    kill(soundMaker_, SIGTERM);
    waitpid(soundMaker_, nullptr, 0);
  }
  engine().setRenderer(nullptr);
  mixer_.reset();
  window_.reset();
}

std::unique_ptr<platform::sdl::RendererProbe> WindowRunner::probeAhead(const AppOptions& options) {
  const std::string folder = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  std::error_code missing;
  if (std::filesystem::exists(std::filesystem::path(folder) / kRendererNote, missing)) return nullptr;
  return platform::sdl::RendererProbe::start();
}

namespace {

// The program as built: the sounds a copy of it made stand for this one only.
std::string programIdentity() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  const auto size = std::filesystem::file_size(program, failed);
  const auto time = std::filesystem::last_write_time(program, failed);
  if (failed) return {};
  return program.string() + " " + std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

// Written into the sound folder by the process that made every sound there.
constexpr const char* kSoundsMade = "made-by";

std::atomic<bool> soundsStopped{false};

}  // namespace

int WindowRunner::makeSounds(const std::string& folder) {
  // Behind the game's own frames; a request to stop ends the render in progress at once.
  setpriority(PRIO_PROCESS, 0, 10);
  std::signal(SIGTERM, [](int) { soundsStopped = true; });
  platform::synth::SoundBank bank(content::soundRecipes(), platform::synth::kDefaultSoundFont, folder);
  bank.start();
  while (!soundsStopped) {
    const auto asked = std::chrono::steady_clock::now();
    if (bank.waitForAll(0.1)) {
      std::ofstream(std::filesystem::path(folder) / kSoundsMade) << programIdentity() << "\n";
      return 0;
    }
    // Back before its time: every sound is there or failed.
    if (std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(90)) break;
  }
  for (const std::string& problem : bank.problems()) std::cerr << "razuzo: " << problem << "\n";
  return 1;
}

bool WindowRunner::soundsMadeBefore() const {
  std::ifstream in(std::filesystem::path(session_.dataDir()) / kSoundCache / kSoundsMade);
  std::string made;
  std::getline(in, made);
  return in && !made.empty() && made == programIdentity();
}

void WindowRunner::noteProbeAnswer() {
  const std::optional<platform::sdl::RendererChoice> answer = probe_->answer(0.0);
  if (!answer) return;
  noted_ = *answer;
  probe_.reset();
  const std::filesystem::path note = std::filesystem::path(session_.dataDir()) / kRendererNote;
  std::ofstream(note) << (noted_ == platform::sdl::RendererChoice::Gpu ? "gpu\n" : "software\n");
}

// Once the first frame is on screen. The sounds the sound font makes take a few seconds and
// tens of megabytes: at a start that has not made them before, a child process makes them
// and gives that memory back when it ends; the effects are heard meanwhile, and the music
// and the stings as it makes them.
void WindowRunner::startSound() {
  if (soundMaker_ > 0) {
    int status = 0;
    if (waitpid(soundMaker_, &status, WNOHANG) == 0) return;
    soundMaker_ = 0;
    if (mixer_) mixer_->soundsMadeElsewhere();
    return;
  }
  if (!soundProgram_.empty() && !soundMakerTried_ && !soundsMadeBefore()) {
    soundMakerTried_ = true;
    const std::string folder = (std::filesystem::path(session_.dataDir()) / kSoundCache).string();
    std::string program = soundProgram_;
    std::string command = "make-sound";
    std::string where = folder;
    char* arguments[] = {program.data(), command.data(), where.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed == 0) {
      soundMaker_ = child;
      // The effects are made here meanwhile, in milliseconds: heard from the first press.
      openSound(true);
      return;
    }
    engine().log().write("sound: made here, no process could be started to make it (" +
                         std::string(std::strerror(failed)) + ")");
  }
  openSound();
}

bool WindowRunner::openWindow() {
  if (session_.locked()) return false;  // not even the renderer note: the folder is another copy's
  platform::sdl::WindowOptions windowOptions;
  windowOptions.title = "Razuzo";
  windowOptions.width = options_.width;
  windowOptions.height = options_.height;
  windowOptions.fullscreen = options_.fullscreen;
  windowOptions.fitScreen = !options_.sizeGiven;
  windowOptions.maxFramesPerSecond = options_.maxFramesPerSecond;
  windowOptions.renderScale = options_.renderScale;
  windowOptions.pictures = &content::artPictures();
  // What an earlier start learnt of this machine's graphics, or the probe asked before.
  const std::filesystem::path note = std::filesystem::path(session_.dataDir()) / kRendererNote;
  if (std::ifstream in(note); in) {
    std::string choice;
    in >> choice;
    if (choice == "software") windowOptions.renderer = platform::sdl::RendererChoice::Software;
    if (choice == "gpu") windowOptions.renderer = platform::sdl::RendererChoice::Gpu;
  } else if (probe_) {
    // The first frame does not wait for the probe: until it has answered, the software
    // renderer draws, and the answer is noted for the next start whenever it comes.
    windowOptions.renderer = platform::sdl::RendererChoice::Software;
    noteProbeAnswer();
    if (!probe_) windowOptions.renderer = noted_;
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
  return true;
}

// Once the first frame is on screen: finding and opening an audio device can take a tenth of a
// second (longer where there is none to find), and the sounds are then made on worker threads.
void WindowRunner::openSound(bool soundFontElsewhere) {
  platform::sdl::MixerOptions sound;
  // About 46 ms: a delay no one hears at a card table, for half the audio thread's wake-ups.
  sound.bufferFrames = 2048;
  sound.soundFontElsewhere = soundFontElsewhere;
  sound.cacheDir = (std::filesystem::path(session_.dataDir()) / kSoundCache).string();
  sound.sounds = content::soundRecipes();
  sound.eventLog = options_.soundLog;
  mixer_ = std::make_unique<platform::sdl::AudioMixer>(engine().log(), sound);
  if (window_->inBackground()) mixer_->setPaused(true);
}

void WindowRunner::onKey(const platform::sdl::KeyPress& key) {
  if (trace_) trace_->key();
  heldKey_.clear();
  if (pressSceneKey(key.key)) return;
  // A notice asked to show after the frame on screen was drawn: its button comes with the next.
  if (noticeUp(engine()) && !popupButtonsForKey(engine(), key.key).empty()) {
    heldKey_ = key.key;
    heldFrames_ = kHeldKeyFrames;
  }
}

bool WindowRunner::pressSceneKey(const std::string& key) {
  for (platform::GameObject* button : sceneButtonsForKey(engine(), key)) {
    if (window_->input().pressKey(button)) return true;
  }
  return false;
}

// In the background the table stands still, as it does under the settings panel; back in
// front it goes on, unless the settings panel has opened its own pause meanwhile.
void WindowRunner::onActiveChanged(bool active) {
  // The sound stops with the window and goes on where it was when the window comes back.
  if (mixer_) mixer_->setPaused(!active);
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

// The ads' full-screen pictures are drawn ahead, on worker threads, once the first frame is
// on screen and again whenever the window's size changes their pixels: the frame that first
// shows an ad does not wait for them, nor takes them in.
void WindowRunner::warmAdArt() {
  if (window_->framesShown() == 0) return;
  window_->renderer().collectWarmed();
  const platform::Viewport& view = window_->camera().viewport();
  if (view.width == warmedWidth_ && view.height == warmedHeight_) return;
  AdmodManager* ads = AdmodManager::Instance.get();
  auto* network = ads ? dynamic_cast<LocalAdNetwork*>(&ads->network()) : nullptr;
  if (!network) return;
  warmedWidth_ = view.width;
  warmedHeight_ = view.height;
  window_->renderer().warm(network->overlayArt(), window_->camera());
}

// While the lobby shows, the table's pictures are drawn ahead the same way, so that entering
// the table makes none; asked again twice a second, for a cloth or a card look chosen meanwhile
// (what is made already is not made again).
void WindowRunner::warmTableArt() {
  if (window_->framesShown() == 0 || !LobbyManager::Instance) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < tableWarmedAt_ + std::chrono::milliseconds(500)) return;
  tableWarmedAt_ = now;
  window_->renderer().warm(tableSceneArt(engine()), window_->camera());
}

// Trouble with the stored gold is told in the scene's notice popup, once one is free to show it.
void WindowRunner::showNotice() {
  if (notice_.empty()) return;
  const auto free = [](platform::GameObject* popup) {
    auto* notice = popup ? popup->getComponent<PopupNoticeController>() : nullptr;
    return notice && !notice->isShown();
  };
  const std::string text = "Your gold is not being saved: " + notice_;
  if (LobbyManager* lobby = LobbyManager::Instance.get()) {
    if (!free(lobby->popupNotice)) return;
    lobby->onShowPopupAdReward([] {}, text);
  } else if (RazuzoAnimationManager* table = RazuzoAnimationManager::Instance.get()) {
    if (!free(table->popupNotice)) return;
    table->onShowPopupAdReward([] {}, text);
  } else {
    return;
  }
  notice_.clear();
}

bool WindowRunner::step() {
  if (!opened_) {
    if (!session_.open()) return false;
    opened_ = true;
    notice_ = session_.saveTrouble();
    session_.onSaveTrouble = [this](const std::string& line) { notice_ = line; };
  }
  if (!window_->pollEvents()) return false;
  if (trace_) trace_->beginFrame();
  engine().frame();
  if (trace_) trace_->endFrame(engine(), *window_);
  if (!heldKey_.empty() && (pressSceneKey(heldKey_) || --heldFrames_ <= 0 || !noticeUp(engine()))) heldKey_.clear();
  if (!mixer_ || soundMaker_ > 0) startSound();
  if (probe_) noteProbeAnswer();
  showNotice();
  warmAdArt();
  warmTableArt();
  if (mixer_) mixer_->update(engine());
  // On a clock of a test's own, every frame is a step of its time: nothing to sleep for.
  double due = wallClock_ ? engine().secondsUntilDue() : 0.0;
  if (lookedAfter()) due = std::min(due, platform::Clock::kMaxFrameDelta);
  window_->waitForNextFrame(due, engine().runsEachFrame());
  return !session_.finished();
}

// Work that is not a task, looked at a few times a second while it goes on: the sounds being
// made, the renderer's probe, art drawn on worker threads, sounds playing (the music ducks under
// them); and for a while after the last frame drawn, since a sound asked for then starts on a
// later update. Without any, an idle window sleeps until an event.
bool WindowRunner::lookedAfter() {
  const auto now = std::chrono::steady_clock::now();
  if (window_->framesShown() != framesSeen_) {
    framesSeen_ = window_->framesShown();
    lastDrawn_ = now;
  }
  if (now - lastDrawn_ < std::chrono::seconds(1)) return true;
  if (soundMaker_ > 0 || probe_ || window_->renderer().warming() > 0) return true;
  if (!mixer_) return false;
  return mixer_->channelsPlaying() > 0 || (mixer_->bank() && !mixer_->bank()->waitForAll(0.0));
}

int WindowRunner::run() {
  if (session_.locked()) {
    std::cerr << session_.lockRefusal() << "\n";
    return session_.refusalStatus();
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
