#include "bench/mix/mix_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "app/window_runner.h"
#include "content/sound_catalogue.h"
#include "platform/synth/sound_bank.h"

namespace mix_check {

namespace {

constexpr std::size_t kBytesPerFrame = 4;
// Before the sound opens (the first frame) and while it opens, frames take this long.
constexpr double kSilentStepSeconds = 1.0 / 60.0;
constexpr int kWaitForSoundMs = 250;

// Reads the pipe the disk driver writes to, a frame's worth at a time when the game asks for
// it: the device cannot mix ahead of the game by more than the pipe holds.
class Pipe {
 public:
  Pipe(const std::string& fifo, const std::string& capture) : out_(capture, std::ios::binary | std::ios::trunc) {
    fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The least a pipe can hold: one page.
    if (fd_ >= 0) ::fcntl(fd_, F_SETPIPE_SZ, 4096);
    if (fd_ >= 0 && out_) reader_ = std::thread([this] { read(); });
  }
  ~Pipe() {
    drain();
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0 && out_.good(); }

  // Lets this many more bytes through; false when they did not come (no sound is playing).
  bool let(std::size_t bytes, int timeoutMs) {
    std::unique_lock lock(mutex_);
    allowed_ += bytes;
    changed_.notify_all();
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
      return done_ >= allowed_ || ended_;
    }) && !ended_;
  }
  // Nothing came: the bytes let through are taken back.
  void takeBack(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    allowed_ = std::max(done_, allowed_ - std::min(allowed_, bytes));
  }
  // From now on everything is read, until the writer goes.
  void drain() {
    std::lock_guard lock(mutex_);
    draining_ = true;
    changed_.notify_all();
  }

 private:
  void read() {
    char buffer[4096];
    bool writerSeen = false;
    for (;;) {
      std::size_t room = 0;
      {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return draining_ || allowed_ > done_; });
        room = draining_ ? sizeof buffer : std::min(sizeof buffer, allowed_ - std::min(allowed_, done_));
        if (draining_ && !writerSeen) {
          ended_ = true;
          changed_.notify_all();
          return;
        }
      }
      if (room == 0) continue;
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      const ssize_t got = ::read(fd_, buffer, room);
      if (got > 0) {
        writerSeen = true;
        out_.write(buffer, got);
        std::lock_guard lock(mutex_);
        done_ += static_cast<std::size_t>(got);
        changed_.notify_all();
      } else if (got == 0 && writerSeen) {
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
        return;
      } else if (got == 0) {
        // No writer yet: a pipe without one reads as ended at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  }

  int fd_ = -1;
  std::ofstream out_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t allowed_ = 0;
  std::size_t done_ = 0;
  bool draining_ = false;
  bool ended_ = false;
};

// Each frame of the game lasts the sound it lets through.
class SoundPacedTime : public platform::TimeSource {
 public:
  SoundPacedTime(Pipe& pipe, int framesPerStep) : pipe_(pipe), frames_(framesPerStep) {}
  double nextFrameDelta() override {
    const std::size_t bytes = static_cast<std::size_t>(frames_) * kBytesPerFrame;
    if (pipe_.let(bytes, heard_ ? 2000 : kWaitForSoundMs)) {
      heard_ = true;
      return static_cast<double>(frames_) / 44100.0;
    }
    pipe_.takeBack(bytes);
    return kSilentStepSeconds;
  }

 private:
  Pipe& pipe_;
  int frames_;
  bool heard_ = false;
};

}  // namespace

Capture captureWindowRun(const CaptureOptions& options) {
  Capture capture;
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::create_directories(options.folder, ignored);
  const fs::path folder(options.folder);
  capture.audio = (folder / "audio.raw").string();
  capture.soundLog = (folder / "sounds.log").string();
  capture.roundLog = (folder / "rounds.jsonl").string();
  capture.sounds = (folder / "data" / "sound").string();
  const fs::path fifo = folder / "audio.fifo";
  fs::remove(fifo, ignored);
  fs::remove(capture.roundLog, ignored);
  if (::mkfifo(fifo.c_str(), 0600) != 0) {
    capture.error = "cannot make the pipe " + fifo.string();
    return capture;
  }
  // The driver reads these when the sound opens; what was set before comes back after.
  struct Setting {
    const char* name;
    std::optional<std::string> before;
  };
  std::vector<Setting> settings;
  for (const auto& [name, value] : {std::pair{"SDL_AUDIODRIVER", std::string("disk")},
                                    {"SDL_DISKAUDIOFILE", fifo.string()},
                                    {"SDL_DISKAUDIODELAY", std::string("0")}}) {
    const char* before = std::getenv(name);
    settings.push_back({name, before ? std::optional<std::string>(before) : std::nullopt});
    setenv(name, value.c_str(), 1);
  }
  const auto restore = [&settings] {
    for (const Setting& setting : settings) {
      if (setting.before) {
        setenv(setting.name, setting.before->c_str(), 1);
      } else {
        unsetenv(setting.name);
      }
    }
  };

  razuzo::AppOptions app;
  app.autoplay = true;
  app.rounds = options.rounds;
  app.seed = options.seed;
  // The sound font's music is kept in the data folder: made once, at the first capture.
  app.dataDir = (folder / "data").string();
  app.roundLog = capture.roundLog;
  app.soundLog = capture.soundLog;
  app.width = options.width;
  app.height = options.height;
  app.maxFramesPerSecond = 1000;
  // The store starts afresh each time; the sounds made stay.
  for (const auto& entry : fs::directory_iterator(app.dataDir, ignored)) {
    if (entry.path().filename() != "sound") fs::remove_all(entry.path(), ignored);
  }

  // The sounds made ahead, as a player's earlier start has made them: what is measured is the
  // mix, not how long the music takes to make.
  {
    platform::synth::SoundBank bank(razuzo::content::soundRecipes(), platform::synth::kDefaultSoundFont,
                                    (fs::path(app.dataDir) / "sound").string());
    bank.start();
    if (!bank.waitForAll(300.0)) {
      capture.error = "the sounds could not be made";
      restore();
      return capture;
    }
  }
  const auto started = std::chrono::steady_clock::now();
  {
    Pipe pipe(fifo.string(), capture.audio);
    if (!pipe.ok()) {
      capture.error = "cannot read the pipe " + fifo.string();
      restore();
      return capture;
    }
    std::ostringstream out;
    int status = 1;
    {
      razuzo::WindowRunner runner(app, out, std::make_unique<SoundPacedTime>(pipe, options.framesPerStep));
      if (runner.openWindow()) status = runner.run();
      pipe.drain();
    }
    if (status != 0) capture.error = "the window run failed: " + out.str();
  }
  restore();
  capture.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  fs::remove(fifo, ignored);
  capture.ok = capture.error.empty();
  return capture;
}

Capture sharedCapture(const CaptureOptions& options) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::create_directories(options.folder, ignored);
  const fs::path done = fs::path(options.folder) / "done";
  const int lock = ::open((fs::path(options.folder) / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock >= 0) ::flock(lock, LOCK_EX);
  Capture capture;
  if (fs::exists(done)) {
    capture.ok = true;
    capture.audio = (fs::path(options.folder) / "audio.raw").string();
    capture.soundLog = (fs::path(options.folder) / "sounds.log").string();
    capture.roundLog = (fs::path(options.folder) / "rounds.jsonl").string();
    capture.sounds = (fs::path(options.folder) / "data" / "sound").string();
  } else {
    capture = captureWindowRun(options);
    if (capture.ok) std::ofstream(done) << "made\n";
  }
  if (lock >= 0) ::close(lock);
  return capture;
}

MusicTracks musicIn(const std::string& sounds) {
  namespace fs = std::filesystem;
  MusicTracks tracks;
  std::error_code failed;
  if (sounds.empty() || !fs::is_directory(sounds, failed)) return tracks;
  // Each piece's file is named after it (its fingerprint follows); where it repeats from is
  // in its recipe. Nothing is made here: a program other than the one that played may read them.
  for (const platform::synth::SoundRecipe& recipe : razuzo::content::soundRecipes()) {
    if (recipe.kind != platform::synth::SoundRecipe::Kind::Music) continue;
    std::string stem = recipe.name;
    std::replace(stem.begin(), stem.end(), '/', '-');
    fs::path newest;
    for (const auto& entry : fs::directory_iterator(sounds, failed)) {
      const std::string file = entry.path().filename().string();
      if (!file.starts_with(stem + "-") || !file.ends_with(".wav")) continue;
      if (newest.empty() || fs::last_write_time(entry.path(), failed) > fs::last_write_time(newest, failed)) {
        newest = entry.path();
      }
    }
    if (newest.empty()) continue;
    const platform::synth::Score score = recipe.compose();
    const auto framesAt = [&score](double beat) {
      return static_cast<std::size_t>(std::llround(score.secondsAt(beat) * kRate));
    };
    MusicTrack track{platform::synth::readWav(newest.string()), framesAt(recipe.loopStartBeats),
                     framesAt(recipe.barBeats)};
    if (!track.pcm.empty()) tracks.emplace(recipe.name, std::move(track));
  }
  return tracks;
}

}  // namespace mix_check
