#include "platform/synth/sound_bank.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>

#include <fmt/format.h>

#include "platform/synth/biquad.h"
#include "platform/synth/peak_limiter.h"

namespace platform::synth {

namespace {

// A sting's reverb dies away into numbers far below hearing; the rest is cut, and the
// cut is faded so the channel ends in silence.
void trimSting(SoundBuffer& sound) {
  const float floor = fromDb(-70.0);
  std::size_t last = 0;
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    if (std::abs(sound.samples[i]) > floor) last = i / 2;
  }
  sound.resize(std::min(sound.frames(), last + 1));
  const std::size_t fade = std::min(sound.frames(), sound.frameAt(0.05));
  for (std::size_t i = 0; i < fade; ++i) {
    const float gain = 1.0f - static_cast<float>(i + 1) / static_cast<float>(fade);
    const std::size_t frame = sound.frames() - fade + i;
    sound.samples[2 * frame] *= gain;
    sound.samples[2 * frame + 1] *= gain;
  }
}

// How far over its ceiling a sting's loudness may lift its attacks before they are held down.
constexpr double kStingLimitDb = 6.0;
constexpr double kStingLimiterLookaheadSeconds = 0.003;
constexpr double kStingLimiterReleaseSeconds = 0.06;

// A sting's attacks held under the ceiling; the sound comes out as long as it went in.
void holdUnder(SoundBuffer& sound, double ceilingDb) {
  PeakLimiter limiter(ceilingDb, kStingLimiterLookaheadSeconds, kStingLimiterReleaseSeconds);
  const std::size_t frames = sound.frames();
  sound.resize(frames + limiter.latency());
  limiter.process(sound.samples.data(), sound.frames());
  sound.samples.erase(sound.samples.begin(),
                      sound.samples.begin() + static_cast<std::ptrdiff_t>(2 * limiter.latency()));
}

// The music as it streams out of the synth: the sound font's cymbals and hi-hats reach up
// to the top of the band as hiss, and a piece sounds warmer without it; then the piece is
// brought to its loudness and its attacks are held under the ceiling.
class MusicShaper : public StreamShaper {
 public:
  explicit MusicShaper(const MusicShaping& shaping)
      : left_{Biquad::Shape::LowPass, shaping.cutoffHz, std::numbers::sqrt2 / 2.0},
        right_(left_),
        gain_(fromDb(shaping.gainDb)),
        limiter_(shaping.ceilingDb, shaping.lookaheadSeconds, shaping.releaseSeconds) {}
  std::size_t latency() const override { return limiter_.latency(); }
  void process(float* samples, std::size_t frames) override {
    for (std::size_t i = 0; i < frames; ++i) {
      samples[2 * i] = static_cast<float>(left_(samples[2 * i])) * gain_;
      samples[2 * i + 1] = static_cast<float>(right_(samples[2 * i + 1])) * gain_;
    }
    limiter_.process(samples, frames);
  }

 private:
  Biquad left_;
  Biquad right_;
  float gain_;
  PeakLimiter limiter_;
};

bool writeAt(int file, const void* data, std::size_t bytes, std::size_t at) {
  const auto* from = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t written = ::pwrite(file, from, bytes, static_cast<off_t>(at));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    from += written;
    bytes -= static_cast<std::size_t>(written);
    at += static_cast<std::size_t>(written);
  }
  return true;
}

// The frames as a WAV keeps them: little-endian.
bool writeFramesAt(int file, std::size_t frame, const std::int16_t* pcm, std::size_t frames) {
  const std::size_t at = kWavHeaderBytes + frame * 2 * sizeof(std::int16_t);
  if constexpr (std::endian::native == std::endian::little) {
    return writeAt(file, pcm, frames * 2 * sizeof(std::int16_t), at);
  } else {
    std::vector<std::int16_t> swapped(pcm, pcm + frames * 2);
    for (std::int16_t& sample : swapped) {
      const auto bits = static_cast<std::uint16_t>(sample);
      sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits << 8 | bits >> 8));
    }
    return writeAt(file, swapped.data(), swapped.size() * sizeof(std::int16_t), at);
  }
}

// Changes with anything that changes what the sound font's pieces sound like besides
// their notes: the processing after the render, the cache's own layout.
constexpr std::uint64_t kMakingVersion = 4;
// A new build of the program may make them differently in ways no number here tells.
constexpr const char* kThisProgram = "/proc/self/exe";

class Fingerprint {
 public:
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001B3ull;
  }
  template <class T>
  void add(const T& value) {
    add(&value, sizeof value);
  }
  void add(const Score& score) {
    add(score.bpm);
    add(score.lengthBeats);
    for (const ScoreChannel& c : score.channels) {
      for (int v : {c.channel, c.bank, c.program, c.volume, c.pan, c.reverb}) add(v);
    }
    for (const ScoreNote& n : score.notes) {
      add(n.beat);
      add(n.beats);
      for (int v : {n.channel, n.key, n.velocity}) add(v);
    }
    for (const ScoreControl& c : score.controls) {
      add(c.beat);
      for (int v : {c.channel, c.controller, c.value}) add(v);
    }
  }
  void addFile(const std::string& path) {
    std::error_code ignored;
    add(static_cast<std::uint64_t>(std::filesystem::file_size(path, ignored)));
    add(static_cast<std::int64_t>(std::filesystem::last_write_time(path, ignored).time_since_epoch().count()));
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

std::string cacheStem(const std::string& name) {
  std::string stem = name;
  std::replace(stem.begin(), stem.end(), '/', '-');
  return stem;
}

std::filesystem::path cachePath(const std::filesystem::path& dir, const std::string& name, std::uint64_t fingerprint) {
  return dir / fmt::format("{}-{:016x}.wav", cacheStem(name), fingerprint);
}

// Written beside where it goes, then renamed into place: another copy of the game starting
// meanwhile finds the file whole or not at all.
std::filesystem::path partialPath(const std::filesystem::path& path) {
  const std::size_t thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
  return path.string() + fmt::format(".part-{}-{}", ::getpid(), thread);
}

// Older versions of a sound go once its new one is in place (and partial ones left by a
// copy of the game that was killed while making it).
void removeOtherVersions(const std::filesystem::path& path, const std::string& name) {
  std::error_code ignored;
  const std::string stem = cacheStem(name) + "-";
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ignored)) {
    if (entry.path().filename().string().starts_with(stem) && entry.path() != path) {
      std::filesystem::remove(entry.path(), ignored);
    }
  }
}

}  // namespace

SoundBank::SoundBank(std::vector<SoundRecipe> recipes, std::string soundFont, std::string cacheDir)
    : recipes_(std::move(recipes)), soundFont_(std::move(soundFont)), cacheDir_(std::move(cacheDir)) {
  for (const SoundRecipe& recipe : recipes_) names_.push_back(recipe.name);
}

SoundBank::~SoundBank() {
  cancel_ = true;
  for (std::thread& worker : workers_) worker.join();
  std::error_code ignored;
  if (!ownFolder_.empty()) std::filesystem::remove_all(ownFolder_, ignored);
}

bool SoundBank::knows(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

void SoundBank::start() {
  if (!workers_.empty()) return;
  started_ = std::chrono::steady_clock::now();
  // One sound at a time, in their making order: a piece is made in parts on threads of their
  // own, and each part's synth holds a copy of the sound font.
  std::vector<const SoundRecipe*> order;
  for (const SoundRecipe& recipe : recipes_) order.push_back(&recipe);
  std::stable_sort(order.begin(), order.end(),
                   [](const SoundRecipe* a, const SoundRecipe* b) { return a->makingOrder < b->makingOrder; });
  workers_.emplace_back([this, order = std::move(order)] {
    for (const SoundRecipe* recipe : order) make(*recipe);
  });
}

std::shared_ptr<const BankSound> SoundBank::put(const std::string& name, std::vector<SoundBuffer> takes, bool loops) {
  auto sound = std::make_shared<BankSound>();
  for (const SoundBuffer& take : takes) sound->takes.push_back(take.toPcm16());
  sound->loops = loops;
  put(name, sound);
  return sound;
}

void SoundBank::put(const std::string& name, std::shared_ptr<BankSound> sound) {
  for (const SoundRecipe& recipe : recipes_) {
    if (recipe.name == name) sound->duckDb = recipe.duckDb;
  }
  sound->secondsToMake = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  {
    std::lock_guard lock(mutex_);
    sounds_[name] = std::move(sound);
  }
  changed_.notify_all();
}

std::filesystem::path SoundBank::musicFolder() {
  if (!cacheDir_.empty()) return cacheDir_;
  std::call_once(ownFolderMade_, [this] {
    std::error_code failed;
    std::string pattern = (std::filesystem::temp_directory_path(failed) / "sound-bank-XXXXXX").string();
    if (!failed && ::mkdtemp(pattern.data())) ownFolder_ = pattern;
  });
  return ownFolder_;
}

bool SoundBank::loadCached(const std::string& name, std::uint64_t fingerprint) {
  if (cacheDir_.empty()) return false;
  std::vector<std::int16_t> pcm = readWav(cachePath(cacheDir_, name, fingerprint).string());
  if (pcm.empty()) return false;
  auto sound = std::make_shared<BankSound>();
  sound->takes.push_back(std::move(pcm));
  put(name, std::move(sound));
  return true;
}

void SoundBank::saveCached(const std::string& name, std::uint64_t fingerprint,
                           const std::vector<std::int16_t>& pcm) const {
  if (cacheDir_.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(cacheDir_, ignored);
  const std::filesystem::path path = cachePath(cacheDir_, name, fingerprint);
  const std::filesystem::path partial = partialPath(path);
  if (!writeWav(partial.string(), pcm, kSampleRate)) {
    std::filesystem::remove(partial, ignored);
    return;
  }
  std::filesystem::rename(partial, path, ignored);
  removeOtherVersions(path, name);
}

void SoundBank::fail(const std::string& name, const std::string& why) {
  {
    std::lock_guard lock(mutex_);
    failed_[name] = why;
    if (why != "cancelled") {
      problems_.push_back("sound: cannot make " + name + ": " + why);
      problemCount_ = problems_.size();
    }
  }
  changed_.notify_all();
}

void SoundBank::make(const SoundRecipe& recipe) {
  switch (recipe.kind) {
    case SoundRecipe::Kind::Synthesised: put(recipe.name, recipe.synthesise(), recipe.loops); return;
    case SoundRecipe::Kind::Sting: makeSting(recipe); return;
    case SoundRecipe::Kind::Music: makeMusic(recipe); return;
  }
}

void SoundBank::makeSting(const SoundRecipe& recipe) {
  const std::string& name = recipe.name;
  const Score score = recipe.compose();
  Fingerprint fingerprint;
  fingerprint.add(kMakingVersion);
  fingerprint.add(score);
  fingerprint.add(recipe.tailSeconds);
  fingerprint.add(recipe.stingRmsDb);
  fingerprint.add(recipe.stingCeilingDb);
  fingerprint.add(kStingLimitDb);
  fingerprint.addFile(soundFont_);
  fingerprint.addFile(kThisProgram);
  if (loadCached(name, fingerprint.value()) || onlyWhatIsMade_) return;
  ScoreRender render = renderScore(score, recipe.tailSeconds, soundFont_, &cancel_);
  if (!render) {
    fail(name, render.error);
    return;
  }
  trimSting(render.sound);
  // Brought to its loudness, its few sharp attacks (celesta, brass) held under the ceiling
  // rather than holding the whole sting down.
  render.sound.normalise(recipe.stingRmsDb, recipe.stingCeilingDb + kStingLimitDb);
  holdUnder(render.sound, recipe.stingCeilingDb);
  saveCached(name, fingerprint.value(), put(name, {std::move(render.sound)}, false)->takes.front());
}

void SoundBank::makeMusic(const SoundRecipe& recipe) {
  const std::string& name = recipe.name;
  const Score score = recipe.compose();
  const MusicShaping shaping = recipe.music;
  Fingerprint fingerprint;
  fingerprint.add(kMakingVersion);
  fingerprint.add(score);
  for (double value : {recipe.tailSeconds, shaping.gainDb, shaping.ceilingDb, shaping.lookaheadSeconds,
                       shaping.releaseSeconds, shaping.cutoffHz}) {
    fingerprint.add(value);
  }
  fingerprint.addFile(soundFont_);
  fingerprint.addFile(kThisProgram);
  const std::filesystem::path folder = musicFolder();
  if (folder.empty()) {
    fail(name, "no folder to keep the music in");
    return;
  }
  const std::filesystem::path path = cachePath(folder, name, fingerprint.value());
  auto sound = std::make_shared<BankSound>();
  sound->file = path.string();
  sound->loops = true;
  const auto framesAt = [&score](double beat) {
    return static_cast<std::size_t>(std::llround(score.secondsAt(beat) * kSampleRate));
  };
  sound->loopStartFrame = framesAt(recipe.loopStartBeats);
  sound->barFrames = framesAt(recipe.barBeats);
  const std::size_t frames = loopFrames(score);
  if (wavFrames(sound->file) == frames) {
    put(name, std::move(sound));
    return;
  }
  if (onlyWhatIsMade_) return;

  // Made straight into its file, part by part, a block at a time.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path partial = partialPath(path);
  const int file = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) {
    fail(name, "cannot write " + partial.string() + ": " + std::strerror(errno));
    return;
  }
  const std::string header = wavHeader(frames, kSampleRate);
  const PcmSink sink = [file](std::size_t frame, const std::int16_t* pcm, std::size_t count) {
    return writeFramesAt(file, frame, pcm, count);
  };
  const ShaperMaker shaper = [shaping] { return std::make_unique<MusicShaper>(shaping); };
  LoopRender render = writeAt(file, header.data(), header.size(), 0)
                          ? renderLoop(score, recipe.tailSeconds, sink, shaper, soundFont_, &cancel_, recipe.parts)
                          : LoopRender{.error = "cannot write the sound"};
  if (::close(file) != 0 && render) render.error = "cannot write the sound";
  if (!render) {
    std::filesystem::remove(partial, ignored);
    fail(name, render.error);
    return;
  }
  std::filesystem::rename(partial, path, ignored);
  // Another copy of the game may have made the same file meanwhile, and taken ours away.
  if (wavFrames(sound->file) != frames) {
    std::filesystem::remove(partial, ignored);
    fail(name, "cannot keep " + path.string());
    return;
  }
  removeOtherVersions(path, name);
  put(name, std::move(sound));
}

std::shared_ptr<const BankSound> SoundBank::find(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto found = sounds_.find(name);
  return found == sounds_.end() ? nullptr : found->second;
}

bool SoundBank::waitFor(const std::string& name, double timeoutSeconds) const {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                    [&] { return sounds_.contains(name) || failed_.contains(name); });
  return sounds_.contains(name);
}

bool SoundBank::waitForAll(double timeoutSeconds) const {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                    [&] { return sounds_.size() + failed_.size() >= names_.size(); });
  return sounds_.size() == names_.size();
}

std::vector<std::string> SoundBank::problems() const {
  std::lock_guard lock(mutex_);
  return problems_;
}

}  // namespace platform::synth
