#include "platform/sdl/sound_bank.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/music_pieces.h"
#include "platform/sdl/sound_effects.h"

namespace platform::sdl {

namespace {

// Loudness of the music as made; the table's source plays it lower still, under the effects.
// Its attacks are held under the ceiling, which leaves the mix room for a sting and a pile
// of chips on top without clipping.
constexpr double kTableMusicRmsDb = -17.0;
constexpr double kLobbyMusicRmsDb = -19.0;
constexpr double kMusicCeilingDb = -5.0;
constexpr double kLimiterLookaheadSeconds = 0.005;
constexpr double kLimiterReleaseSeconds = 0.08;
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

}  // namespace

SoundBank::SoundBank(std::string soundFont) : soundFont_(std::move(soundFont)) {}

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

void SoundBank::put(const std::string& name, std::vector<SoundBuffer> takes, bool loops) {
  auto sound = std::make_shared<BankSound>();
  for (const SoundBuffer& take : takes) sound->takes.push_back(take.toPcm16());
  sound->loops = loops;
  sound->secondsToMake = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  {
    std::lock_guard lock(mutex_);
    sounds_[name] = std::move(sound);
  }
  changed_.notify_all();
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
    ScoreRender render = renderScore(composeSting(sting), kStingTailSeconds, soundFont_, &cancel_);
    if (!render) {
      fail(name, render.error);
      continue;
    }
    trimSting(render.sound);
    render.sound.normalisePeak(kStingPeakDb);
    put(name, {std::move(render.sound)}, false);
  }
}

void SoundBank::makeMusic(const std::string& name, bool table) {
  const Score score = table ? composeTableMusic() : composeLobbyMusic();
  ScoreRender render =
      renderLoop(score, kMusicTailSeconds, soundFont_, &cancel_, table ? kTableMusicParts : kLobbyMusicParts);
  if (!render) {
    fail(name, render.error);
    return;
  }
  render.sound.scale(fromDb((table ? kTableMusicRmsDb : kLobbyMusicRmsDb) - render.sound.rmsDb()));
  render.sound.limitLoop(kMusicCeilingDb, kLimiterLookaheadSeconds, kLimiterReleaseSeconds);
  put(name, {std::move(render.sound)}, true);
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
