#include "platform/sdl/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace platform::sdl {

namespace {

constexpr int kChannelsGrowth = 16;
constexpr SDL_AudioDeviceID kDeviceIdsLookedAt = 32;

// Holds the device's mixing back while a frame's changes are made, so they are heard
// together: two sounds started in one update begin on the same sample.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// To the nearest whole sample, halves to even as lrint rounds, and held in range; written out
// so that it is a few instructions the compiler runs over the whole block at once rather than
// a call to the library for each sample.
std::int16_t roundedSample(float value) {
  // Adding 1.5 * 2^23 leaves no bits below the units: the sum is rounded to a whole number.
  constexpr float kRound = 12582912.0f;
  const float whole = (std::clamp(value, -32768.0f, 32767.0f) + kRound) - kRound;
  return static_cast<std::int16_t>(whole);
}

std::size_t framesOf(double seconds) { return static_cast<std::size_t>(std::llround(seconds * synth::kSampleRate)); }

// The music fades out over this long and the next piece, or the same one switched back on,
// fades in over the other; a loop (the deal) ends over a short fade, not on a cut.
constexpr double kMusicFadeOutSeconds = 0.4;
constexpr double kMusicFadeInSeconds = 0.3;
constexpr int kLoopFadeOutMs = 40;
// The music dips fast under a sound that asks for it and comes back slowly.
constexpr double kDuckAttackSeconds = 0.05;
constexpr double kDuckReleaseSeconds = 0.8;
// While another process makes the music and the stings, what it has made is looked for this often.
constexpr double kLookElsewhereSeconds = 0.5;
// Music asked for this long before it was made starts on the bar it would have reached.
constexpr double kLateMusicSeconds = 0.25;
// One-shots asked for in one frame start this far apart, so their attacks do not pile up;
// beyond three of one sound, each is softer.
constexpr double kSpreadLeastSeconds = 0.015;
constexpr double kSpreadMostSeconds = 0.040;
constexpr int kFullLevelShots = 3;
// The whole output is held under this, the peaks caught just ahead.
constexpr double kCeilingDb = -1.5;
constexpr double kLimiterLookaheadSeconds = 0.0015;
constexpr double kLimiterReleaseSeconds = 0.15;

}  // namespace

AudioMixer::AudioMixer(Log& log, MixerOptions options)
    : log_(log), options_(std::move(options)), limiter_(kCeilingDb, kLimiterLookaheadSeconds, kLimiterReleaseSeconds) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.write(std::string("sound off: no audio device (") + SDL_GetError() + ")");
    return;
  }
  audioSubsystem_ = true;
  // SDL_mixer does not say which device it opened: it is the one that was not open before.
  std::vector<SDL_AudioDeviceID> openBefore;
  for (SDL_AudioDeviceID id = 1; id <= kDeviceIdsLookedAt; ++id) {
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) openBefore.push_back(id);
  }
  // The device takes the sounds' own format; SDL converts if the hardware wants another.
  if (Mix_OpenAudioDevice(synth::kSampleRate, AUDIO_S16SYS, 2, options_.bufferFrames, nullptr, 0) != 0) {
    log_.write(std::string("sound off: the audio device would not open (") + Mix_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioSubsystem_ = false;
    return;
  }
  open_ = true;
  for (SDL_AudioDeviceID id = 1; id <= kDeviceIdsLookedAt && device_ == 0; ++id) {
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED &&
        std::find(openBefore.begin(), openBefore.end(), id) == openBefore.end()) {
      device_ = id;
    }
  }
  if (!options_.eventLog.empty()) {
    eventLog_.open(options_.eventLog, std::ios::trunc);
    if (!eventLog_) log_.write("sound: cannot write the sound log " + options_.eventLog);
  }
  Mix_HookMusic(&MusicStream::mix, &music_);
  Mix_SetPostMix(&AudioMixer::postMix, this);
  channelSerials_.assign(static_cast<std::size_t>(Mix_AllocateChannels(options_.channels)), 0);
  if (options_.bank) {
    bank_ = options_.bank;
    return;
  }
  std::vector<synth::SoundRecipe> madeHere;
  for (const synth::SoundRecipe& recipe : options_.sounds) {
    if (options_.soundFontElsewhere && recipe.kind != synth::SoundRecipe::Kind::Synthesised) {
      madeElsewhere_.insert(recipe.name);
    } else {
      madeHere.push_back(recipe);
    }
  }
  bank_ = std::make_shared<synth::SoundBank>(std::move(madeHere), synth::kDefaultSoundFont, options_.cacheDir);
}

void AudioMixer::lookForMadeElsewhere() {
  if (madeElsewhere_.empty() || framesMixed_.load() < nextLook_) return;
  nextLook_ = framesMixed_.load() + framesOf(kLookElsewhereSeconds);
  std::vector<synth::SoundRecipe> missing;
  for (const synth::SoundRecipe& recipe : options_.sounds) {
    if (!madeElsewhere_.contains(recipe.name) || foundElsewhere_.contains(recipe.name)) continue;
    if (auto sound = looking_ ? looking_->find(recipe.name) : nullptr) {
      foundElsewhere_.emplace(recipe.name, std::move(sound));
    } else {
      missing.push_back(recipe);
    }
  }
  looking_.reset();
  if (missing.empty()) return;
  looking_ = std::make_shared<synth::SoundBank>(std::move(missing), synth::kDefaultSoundFont, options_.cacheDir);
  looking_->onlyWhatIsMade();
  looking_->start();
}

void AudioMixer::soundsMadeElsewhere() {
  if (madeElsewhere_.empty()) return;
  madeElsewhere_.clear();
  looking_.reset();
  foundElsewhere_.clear();
  // What the first bank made stays loaded; the new one finds the rest in the folder.
  bank_ = std::make_shared<synth::SoundBank>(options_.sounds, synth::kDefaultSoundFont, options_.cacheDir);
  problemsReported_ = 0;
}

AudioMixer::~AudioMixer() {
  if (open_) {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [name, sound] : loaded_) {
      for (Mix_Chunk* chunk : sound.takes) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
  }
  if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioMixer::channelsPlaying() const { return open_ ? Mix_Playing(-1) : 0; }

bool AudioMixer::seekMusic(double seconds) {
  if (!open_ || seconds < 0.0) return false;
  const DeviceLock lock(device_);
  return music_.seek(framesOf(seconds));
}

void AudioMixer::setPaused(bool paused) {
  if (!open_ || paused == paused_) return;
  paused_ = paused;
  if (device_) {
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
  } else if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

void AudioMixer::update(Engine& engine) {
  if (!open_) return;
  // Only now, after the first frame: the workers that make the sounds do not compete with it.
  bank_->start();
  lookForMadeElsewhere();
  const DeviceLock lock(device_);
  ++pass_;
  if (eventLog_.is_open() && engine.sceneName() != sceneHeard_) {
    sceneHeard_ = engine.sceneName();
    note("scene " + sceneHeard_);
  }
  for (AudioSource* source : engine.audioSources()) handle(*source, source->isActiveAndEnabled());
  queueOneShots();
  startOneShots();
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->second.seen != pass_) {
      silence(it->second);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  duckMusic();
  reportProblems();
}

void AudioMixer::handle(AudioSource& source, bool active) {
  Voice& voice = voices_[&source];
  if (voice.life != source.gameObject().life()) {
    silence(voice);
    voice = Voice{};
    voice.life = source.gameObject().life();
  }
  voice.seen = pass_;
  const std::vector<AudioClip> oneShots = source.takeOneShots();
  if (!active) {
    // Asked for while it could not be heard: dropped, not played late.
    silence(voice);
    voice.started = false;
    return;
  }
  const int volume = mixVolume(source.volume);
  std::erase_if(voice.oneShots, [this](const Playing& playing) { return !sounding(playing); });
  for (const AudioClip& clip : oneShots) starting_.push_back({&source, clip.name, source.volume});

  if (!source.isPlaying() || !source.clip) {
    cut(voice.main);
    voice.started = false;
    return;
  }
  const bool fresh = !voice.started || voice.playCount != source.playCount() || voice.clip != source.clip.name;
  if (fresh) {
    cut(voice.main);
    // Not made yet (the music takes a few seconds): tried again next frame.
    if (voice.asked != source.clip.name || voice.playCount != source.playCount()) {
      voice.asked = source.clip.name;
      voice.askedAt = framesMixed_.load();
      voice.playCount = source.playCount();
    }
    voice.main = start(source.clip.name, source.loop, volume, voice.askedAt);
    voice.started = voice.main.started();
    if (!voice.started) return;
    voice.asked.clear();
    voice.playCount = source.playCount();
    voice.clip = source.clip.name;
    voice.volume = volume;
    return;
  }
  if (source.loop && !sounding(voice.main)) {
    // Looping was turned on after a single play had ended.
    cut(voice.main);
    voice.main = start(source.clip.name, true, volume, framesMixed_.load());
    voice.volume = volume;
  }
  if (volume != voice.volume && sounding(voice.main)) {
    setVolume(voice.main, volume);
    voice.volume = volume;
  }
}

void AudioMixer::queueOneShots() {
  // One effect for many objects at once is asked for in one frame: started on one sample,
  // their peaks (one sound, its ringing in phase) would pile up into clipping. Each starts a
  // little after the one before, and past three of one sound each is softer, so that the
  // pile is as loud as three.
  std::unordered_map<std::string, int> counts;
  for (const Starting& start : starting_) ++counts[start.clip];
  std::uint64_t at = framesMixed_.load();
  bool first = true;
  for (Starting& start : starting_) {
    if (!first) {
      spread_ = spread_ * 1664525u + 1013904223u;
      const double share = static_cast<double>(spread_ >> 8) / static_cast<double>(1u << 24);
      at += framesOf(kSpreadLeastSeconds + (kSpreadMostSeconds - kSpreadLeastSeconds) * share);
    }
    first = false;
    const int count = counts[start.clip];
    if (count > kFullLevelShots)
      start.volume *= std::sqrt(static_cast<float>(kFullLevelShots) / static_cast<float>(count));
    start.due = at;
    pending_.push_back(std::move(start));
  }
  starting_.clear();
}

void AudioMixer::startOneShots() {
  // A frame is a buffer or so of output: what is due before the next one starts now.
  const std::uint64_t until = framesMixed_.load() + static_cast<std::uint64_t>(options_.bufferFrames) / 2;
  std::vector<Starting> later;
  for (Starting& start : pending_) {
    if (start.due > until) {
      later.push_back(std::move(start));
      continue;
    }
    auto voice = voices_.find(start.source);
    if (voice == voices_.end()) continue;
    Mix_Chunk* chunk = chunkFor(start.clip);
    if (!chunk) continue;
    const Playing playing = play(chunk, false, mixVolume(start.volume));
    if (playing.channel < 0) continue;
    const double seconds = static_cast<double>(chunk->alen) / 4.0 / synth::kSampleRate;
    if (eventLog_.is_open()) note(fmt::format("shot {} {:.3f}", start.clip, seconds));
    if (const Loaded* sound = loaded(start.clip); sound && sound->sound->duckDb < 0.0f) {
      ducks_.emplace_back(framesMixed_.load() + framesOf(seconds), synth::fromDb(sound->sound->duckDb));
    }
    voice->second.oneShots.push_back(playing);
    ++oneShotsStarted_;
  }
  pending_ = std::move(later);
}

void AudioMixer::duckMusic() {
  const std::uint64_t now = framesMixed_.load();
  std::erase_if(ducks_, [now](const auto& duck) { return duck.first <= now; });
  float gain = 1.0f;
  for (const auto& duck : ducks_) gain = std::min(gain, duck.second);
  // A loop that asks for it (the deal) holds the music down while it plays.
  for (const auto& [source, voice] : voices_) {
    if (voice.main.streamed || !sounding(voice.main)) continue;
    const auto found = loaded_.find(voice.main.name);
    if (found != loaded_.end() && found->second.sound->duckDb < 0.0f) {
      gain = std::min(gain, synth::fromDb(found->second.sound->duckDb));
    }
  }
  music_.setDuck(gain, framesOf(kDuckAttackSeconds), framesOf(kDuckReleaseSeconds));
}

AudioMixer::Loaded* AudioMixer::loaded(const std::string& name) {
  auto found = loaded_.find(name);
  if (found != loaded_.end()) return &found->second;
  std::shared_ptr<const synth::BankSound> sound;
  if (bank_->knows(name)) {
    sound = bank_->find(name);
  } else if (madeElsewhere_.contains(name)) {
    // Made by the other process so far, or not yet.
    auto made = foundElsewhere_.find(name);
    if (made != foundElsewhere_.end()) {
      sound = made->second;
    } else if (looking_) {
      sound = looking_->find(name);
    }
  } else {
    reportOnce("sound: no sound named " + name);
    return nullptr;
  }
  if (!sound) return nullptr;
  Loaded made;
  for (const auto& take : sound->takes) {
    // The chunk plays the bank's memory in place; the bank's sound is kept while it lives.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(take.data()));
    if (Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(take.size() * sizeof(std::int16_t)))) {
      made.takes.push_back(chunk);
    }
  }
  made.sound = std::move(sound);
  return &loaded_.emplace(name, std::move(made)).first->second;
}

Mix_Chunk* AudioMixer::chunkFor(const std::string& name) {
  Loaded* sound = loaded(name);
  if (!sound) return nullptr;
  if (sound->takes.empty()) {
    if (!sound->sound->file.empty()) reportOnce("sound: " + name + " is streamed, not played as a one-shot");
    return nullptr;
  }
  // Takes in turn, so a quick run of one effect never repeats one sound.
  Mix_Chunk* chunk = sound->takes[sound->next % sound->takes.size()];
  ++sound->next;
  return chunk;
}

AudioMixer::Playing AudioMixer::start(const std::string& name, bool loop, int volume, std::uint64_t askedAt) {
  Loaded* sound = loaded(name);
  Playing playing;
  if (sound && !sound->sound->file.empty()) {
    playing = stream(name, *sound->sound, loop, volume, askedAt);
  } else if (Mix_Chunk* chunk = chunkFor(name)) {
    playing = play(chunk, loop, volume);
  }
  if (!playing.started()) return {};
  playing.name = name;
  if (eventLog_.is_open()) note(fmt::format("play {} {}", name, loop ? "loop" : "once"));
  return playing;
}

AudioMixer::Playing AudioMixer::stream(const std::string& name, const synth::BankSound& sound, bool loop, int volume,
                                       std::uint64_t askedAt) {
  // Music that could not start when it was asked for (not made yet) comes in on the bar line
  // it would have reached by now, fading in, as if it had been playing all along.
  const std::uint64_t now = framesMixed_.load();
  std::size_t from = 0;
  std::size_t wait = 0;
  const std::size_t late = now > askedAt ? static_cast<std::size_t>(now - askedAt) : 0;
  if (late > framesOf(kLateMusicSeconds) && sound.barFrames > 0) {
    const std::size_t bars = (late + sound.barFrames - 1) / sound.barFrames;
    from = bars * sound.barFrames;
    wait = from - late;
    const std::size_t length = synth::wavFrames(sound.file);
    if (length > sound.loopStartFrame && from >= length) {
      from = sound.loopStartFrame + (from - length) % (length - sound.loopStartFrame);
    }
  }
  const MusicStream::Piece piece{.file = sound.file, .loop = loop, .loopStart = sound.loopStartFrame};
  if (!music_.start(piece, static_cast<float>(volume) / MIX_MAX_VOLUME, framesOf(kMusicFadeInSeconds),
                    framesOf(kMusicFadeOutSeconds), from, wait)) {
    reportOnce("sound: cannot stream " + sound.file);
    return {};
  }
  musicName_ = name;
  musicSerial_ = ++serial_;
  return {.streamed = true, .serial = musicSerial_};
}

AudioMixer::Playing AudioMixer::play(Mix_Chunk* chunk, bool loop, int volume) {
  // A free channel is chosen here, not by the mixer, so its volume is set before a single
  // sample of the new sound is mixed (a channel keeps the volume of its last sound).
  int channel = -1;
  for (int attempt = 0; attempt < 2 && channel < 0; ++attempt) {
    const int count = static_cast<int>(channelSerials_.size());
    for (int i = 0; i < count; ++i) {
      if (!Mix_Playing(i)) {
        channel = i;
        break;
      }
    }
    if (channel < 0) channelSerials_.resize(static_cast<std::size_t>(Mix_AllocateChannels(count + kChannelsGrowth)), 0);
  }
  if (channel < 0) return {};
  Mix_Volume(channel, volume);
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return {};
  channelSerials_[static_cast<std::size_t>(channel)] = ++serial_;
  return {.channel = channel, .serial = serial_};
}

bool AudioMixer::sounding(const Playing& playing) const {
  if (playing.streamed) return playing.serial == musicSerial_ && music_.playing();
  return playing.channel >= 0 && channelSerials_[static_cast<std::size_t>(playing.channel)] == playing.serial &&
         Mix_Playing(playing.channel);
}

void AudioMixer::setVolume(const Playing& playing, int volume) {
  if (playing.streamed) {
    music_.setVolume(static_cast<float>(volume) / MIX_MAX_VOLUME);
  } else {
    Mix_Volume(playing.channel, volume);
  }
}

void AudioMixer::cut(Playing& playing) {
  if (eventLog_.is_open() && !playing.name.empty() && sounding(playing)) note("stop " + playing.name);
  if (playing.streamed) {
    // The piece fades out and is closed: only the one playing is open.
    if (playing.serial == musicSerial_) {
      music_.stop(framesOf(kMusicFadeOutSeconds));
      musicName_.clear();
    }
  } else if (sounding(playing)) {
    // A sound cut short (the deal's loop) ends over a short fade, not on a step.
    if (Mix_FadeOutChannel(playing.channel, kLoopFadeOutMs) == 0) Mix_HaltChannel(playing.channel);
  }
  playing = {};
}

void AudioMixer::silence(Voice& voice) {
  cut(voice.main);
  for (Playing& playing : voice.oneShots) cut(playing);
  voice.oneShots.clear();
}

void AudioMixer::note(const std::string& line) {
  // Under the device's lock: what starts now is mixed from the next frame the device asks for.
  eventLog_ << framesMixed_.load() + limiter_.latency() << ' ' << line << '\n';
  eventLog_.flush();
}

// Every stretch of output, once mixed, on the device's thread: held under the ceiling.
void AudioMixer::postMix(void* self, Uint8* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(self);
  const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t));
  auto* pcm = reinterpret_cast<std::int16_t*>(stream);
  std::vector<float>& work = mixer->limited_;
  work.resize(frames * 2);
  for (std::size_t i = 0; i < frames * 2; ++i) work[i] = static_cast<float>(pcm[i]) / 32768.0f;
  mixer->limiter_.process(work.data(), frames);
  // Back on the same scale: under the ceiling every sample comes out as it went in.
  for (std::size_t i = 0; i < frames * 2; ++i) pcm[i] = roundedSample(work[i] * 32768.0f);
  mixer->framesMixed_ += frames;
}

void AudioMixer::reportOnce(const std::string& line) {
  if (reported_.insert(line).second) log_.write(line);
}

void AudioMixer::reportProblems() {
  if (bank_->problemCount() == problemsReported_) return;
  const std::vector<std::string> problems = bank_->problems();
  for (std::size_t i = problemsReported_; i < problems.size(); ++i) log_.write(problems[i]);
  problemsReported_ = problems.size();
}

}  // namespace platform::sdl
