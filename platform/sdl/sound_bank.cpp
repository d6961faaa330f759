#include "platform/sdl/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <fmt/format.h>

#include "platform/sdl/biquad.h"
#include "platform/sdl/music_pieces.h"
#include "platform/sdl/sound_effects.h"

namespace platform::sdl {

namespace {

// Loudness of the music as made; the table's source plays it lower still, under the effects.
// Its attacks are held under the ceiling, which leaves the mix room for a sting and a pile
// of chips on top without clipping.
constexpr double kTableMusicRmsDb = -16.0;
constexpr double kLobbyMusicRmsDb = -18.0;
constexpr double kMusicCeilingDb = -4.0;
constexpr double kLimiterLookaheadSeconds = 0.005;
constexpr double kLimiterReleaseSeconds = 0.08;
constexpr double kMusicCutoffHz = 11000.0;
constexpr double kStingPeakDb = -5.0;
// Parts of a piece rendered at once, each on its own thread.
constexpr int kTableMusicParts = 4;
constexpr int kLobbyMusicParts = 2;
// The last notes and the reverb ring this long past a piece's end, into its start.
constexpr double kMusicTailSeconds = 4.0;
constexpr double kStingTailSeconds = 1.5;
constexpr int kChipTakes = 4;

const std::vector<std::string> kNames{
    "music/background", "music/lobby", "sound/deal", "sound/chip",     "sound/click",    "sound/flip",
    "sound/tick",       "sound/win",   "sound/lose", "sound/draw", "sound/blackjack",
};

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

// The sound font's cymbals and hi-hats reach up to the top of the band as hiss; a lounge
// sounds warmer without it. Filtered as a loop: a first pass round it leaves the filters in
// the state of its end, so its start goes on from there without a seam.
void warmLoop(SoundBuffer& sound, double cutoffHz) {
  Biquad left(Biquad::Shape::LowPass, cutoffHz, std::numbers::sqrt2 / 2.0);
  Biquad right = left;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < sound.frames(); ++i) {
      const double l = left(sound.samples[2 * i]);
      const double r = right(sound.samples[2 * i + 1]);
      if (pass == 1) {
        sound.samples[2 * i] = static_cast<float>(l);
        sound.samples[2 * i + 1] = static_cast<float>(r);
      }
    }
  }
}

// Changes with anything that changes what the sound font's pieces sound like besides
// their notes: the processing after the render, the cache's own layout.
constexpr std::uint64_t kMakingVersion = 3;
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

}  // namespace

SoundBank::SoundBank(std::string soundFont, std::string cacheDir)
    : soundFont_(std::move(soundFont)), cacheDir_(std::move(cacheDir)) {}

SoundBank::~SoundBank() {
  cancel_ = true;
  for (std::thread& worker : workers_) worker.join();
}

const std::vector<std::string>& SoundBank::names() { return kNames; }

bool SoundBank::knows(const std::string& name) { return std::find(kNames.begin(), kNames.end(), name) != kNames.end(); }

void SoundBank::start() {
  if (!workers_.empty()) return;
  started_ = std::chrono::steady_clock::now();
  // The table's music is the longest to make and the first to be heard: it has a worker to
  // itself; the effects come first on the other, then the stings and the lobby's music.
  workers_.emplace_back([this] { makeMusic("music/background", true); });
  workers_.emplace_back([this] {
    makeEffects();
    makeStings();
    makeMusic("music/lobby", false);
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
  sound->secondsToMake = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  {
    std::lock_guard lock(mutex_);
    sounds_[name] = std::move(sound);
  }
  changed_.notify_all();
}

bool SoundBank::loadCached(const std::string& name, std::uint64_t fingerprint, bool loops) {
  if (cacheDir_.empty()) return false;
  const std::filesystem::path path =
      std::filesystem::path(cacheDir_) / fmt::format("{}-{:016x}.pcm", cacheStem(name), fingerprint);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::error_code ignored;
  const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(path, ignored));
  if (ignored || bytes == 0 || bytes % 4 != 0) return false;
  auto sound = std::make_shared<BankSound>();
  sound->loops = loops;
  sound->takes.emplace_back(bytes / sizeof(std::int16_t));
  in.read(reinterpret_cast<char*>(sound->takes.back().data()), static_cast<std::streamsize>(bytes));
  if (static_cast<std::size_t>(in.gcount()) != bytes) return false;
  put(name, std::move(sound));
  return true;
}

void SoundBank::saveCached(const std::string& name, std::uint64_t fingerprint,
                           const std::vector<std::int16_t>& pcm) const {
  if (cacheDir_.empty()) return;
  std::error_code ignored;
  const std::filesystem::path dir(cacheDir_);
  std::filesystem::create_directories(dir, ignored);
  // Older versions of this sound go; the new one appears whole or not at all, so another
  // copy of the game starting meanwhile never reads half of it.
  const std::string stem = cacheStem(name) + "-";
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
    if (entry.path().filename().string().starts_with(stem)) std::filesystem::remove(entry.path(), ignored);
  }
  const std::filesystem::path path = dir / fmt::format("{}{:016x}.pcm", stem, fingerprint);
  const std::filesystem::path partial = path.string() + fmt::format(".{}", std::hash<std::thread::id>{}(std::this_thread::get_id()));
  {
    std::ofstream out(partial, std::ios::binary);
    out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * sizeof(std::int16_t)));
    if (!out) {
      std::filesystem::remove(partial, ignored);
      return;
    }
  }
  std::filesystem::rename(partial, path, ignored);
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

void SoundBank::makeEffects() {
  put("sound/deal", {dealLoopSound()}, true);
  put("sound/chip", chipSounds(kChipTakes), false);
  put("sound/click", {clickSound()}, false);
  put("sound/flip", {flipSound()}, false);
  put("sound/tick", {tickSound()}, false);
}

void SoundBank::makeStings() {
  const std::pair<const char*, Sting> stings[] = {
      {"sound/win", Sting::Win}, {"sound/lose", Sting::Lose}, {"sound/draw", Sting::Draw},
      {"sound/blackjack", Sting::Blackjack}};
  for (const auto& [name, sting] : stings) {
    const Score score = composeSting(sting);
    Fingerprint fingerprint;
    fingerprint.add(kMakingVersion);
    fingerprint.add(score);
    fingerprint.add(kStingTailSeconds);
    fingerprint.add(kStingPeakDb);
    fingerprint.addFile(soundFont_);
    fingerprint.addFile(kThisProgram);
    if (loadCached(name, fingerprint.value(), false)) continue;
    ScoreRender render = renderScore(score, kStingTailSeconds, soundFont_, &cancel_);
    if (!render) {
      fail(name, render.error);
      continue;
    }
    trimSting(render.sound);
    render.sound.normalisePeak(kStingPeakDb);
    saveCached(name, fingerprint.value(), put(name, {std::move(render.sound)}, false)->takes.front());
  }
}

void SoundBank::makeMusic(const std::string& name, bool table) {
  const Score score = table ? composeTableMusic() : composeLobbyMusic();
  const double rmsDb = table ? kTableMusicRmsDb : kLobbyMusicRmsDb;
  Fingerprint fingerprint;
  fingerprint.add(kMakingVersion);
  fingerprint.add(score);
  for (double value : {kMusicTailSeconds, rmsDb, kMusicCeilingDb, kLimiterLookaheadSeconds, kLimiterReleaseSeconds,
                       kMusicCutoffHz}) {
    fingerprint.add(value);
  }
  fingerprint.addFile(soundFont_);
  fingerprint.addFile(kThisProgram);
  if (loadCached(name, fingerprint.value(), true)) return;
  ScoreRender render =
      renderLoop(score, kMusicTailSeconds, soundFont_, &cancel_, table ? kTableMusicParts : kLobbyMusicParts);
  if (!render) {
    fail(name, render.error);
    return;
  }
  warmLoop(render.sound, kMusicCutoffHz);
  render.sound.scale(fromDb(rmsDb - render.sound.rmsDb()));
  render.sound.limitLoop(kMusicCeilingDb, kLimiterLookaheadSeconds, kLimiterReleaseSeconds);
  saveCached(name, fingerprint.value(), put(name, {std::move(render.sound)}, true)->takes.front());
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
                    [&] { return sounds_.size() + failed_.size() >= kNames.size(); });
  return sounds_.size() == kNames.size();
}

std::vector<std::string> SoundBank::problems() const {
  std::lock_guard lock(mutex_);
  return problems_;
}

}  // namespace platform::sdl
