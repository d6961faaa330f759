#include "platform/sdl/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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

int mixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

AudioMixer::AudioMixer(Log& log, MixerOptions options) : log_(log), options_(std::move(options)) {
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
  if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, options_.bufferFrames, nullptr, 0) != 0) {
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
  channelSerials_.assign(static_cast<std::size_t>(Mix_AllocateChannels(options_.channels)), 0);
  bank_ = options_.bank ? options_.bank : std::make_shared<SoundBank>(kDefaultSoundFont, options_.cacheDir);
  bank_->start();
}

AudioMixer::~AudioMixer() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [name, chunks] : chunks_) {
      for (Mix_Chunk* chunk : chunks.takes) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
  }
  if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioMixer::channelsPlaying() const { return open_ ? Mix_Playing(-1) : 0; }

void AudioMixer::update(Engine& engine) {
  if (!open_) return;
  const DeviceLock lock(device_);
  ++pass_;
  for (GameObject* root : engine.roots()) visit(*root, true);
  startOneShots();
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->second.seen != pass_) {
      silence(it->second);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  reportProblems();
}

void AudioMixer::visit(GameObject& object, bool active) {
  const bool here = active && object.activeSelf();
  for (const auto& component : object.components()) {
    if (auto* source = dynamic_cast<AudioSource*>(component.get())) handle(*source, here && source->enabled());
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) visit(*object.child(i), here);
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
  for (const AudioClip& clip : oneShots) starting_.push_back({&voice, clip.name, source.volume});

  if (!source.isPlaying() || !source.clip) {
    cut(voice.main);
    voice.started = false;
    return;
  }
  const bool fresh = !voice.started || voice.playCount != source.playCount() || voice.clip != source.clip.name;
  if (fresh) {
    cut(voice.main);
    // Not made yet (the music takes a few seconds): tried again next frame, from its start.
    Mix_Chunk* chunk = chunkFor(source.clip.name);
    if (!chunk) {
      voice.started = false;
      return;
    }
    voice.main = play(chunk, source.loop, volume);
    voice.started = voice.main.channel >= 0;
    voice.playCount = source.playCount();
    voice.clip = source.clip.name;
    voice.volume = volume;
    return;
  }
  if (source.loop && !sounding(voice.main)) {
    // Looping was turned on after a single play had ended.
    if (Mix_Chunk* chunk = chunkFor(source.clip.name)) voice.main = play(chunk, true, volume);
    voice.volume = volume;
  }
  if (volume != voice.volume && sounding(voice.main)) {
    Mix_Volume(voice.main.channel, volume);
    voice.volume = volume;
  }
}

void AudioMixer::startOneShots() {
  // One sound asked for several times in one frame (the chips of every seat at a payout)
  // would start on one sample and pile its peaks up into clipping. Each plays at 1/sqrt(n):
  // together as loud as n sounds that do not line up.
  std::unordered_map<std::string, int> counts;
  for (const Starting& start : starting_) ++counts[start.clip];
  for (const Starting& start : starting_) {
    Mix_Chunk* chunk = chunkFor(start.clip);
    if (!chunk) continue;
    const float share = 1.0f / std::sqrt(static_cast<float>(counts[start.clip]));
    const Playing playing = play(chunk, false, mixVolume(start.volume * share));
    if (playing.channel < 0) continue;
    start.voice->oneShots.push_back(playing);
    ++oneShotsStarted_;
  }
  starting_.clear();
}

Mix_Chunk* AudioMixer::chunkFor(const std::string& name) {
  auto found = chunks_.find(name);
  if (found == chunks_.end()) {
    if (!SoundBank::knows(name)) {
      if (reported_.insert(name).second) log_.write("sound: no sound named " + name);
      return nullptr;
    }
    std::shared_ptr<const BankSound> sound = bank_->find(name);
    if (!sound) return nullptr;
    Chunks chunks;
    for (const auto& take : sound->takes) {
      // The chunk plays the bank's memory in place; the bank's sound is kept while it lives.
      auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(take.data()));
      if (Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(take.size() * sizeof(std::int16_t)))) {
        chunks.takes.push_back(chunk);
      }
    }
    chunks.sound = std::move(sound);
    found = chunks_.emplace(name, std::move(chunks)).first;
  }
  Chunks& chunks = found->second;
  if (chunks.takes.empty()) return nullptr;
  // Takes in turn, so a run of chips never repeats one sound.
  Mix_Chunk* chunk = chunks.takes[chunks.next % chunks.takes.size()];
  ++chunks.next;
  return chunk;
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
  return {channel, serial_};
}

bool AudioMixer::sounding(const Playing& playing) const {
  return playing.channel >= 0 && channelSerials_[static_cast<std::size_t>(playing.channel)] == playing.serial &&
         Mix_Playing(playing.channel);
}

void AudioMixer::cut(Playing& playing) {
  if (sounding(playing)) Mix_HaltChannel(playing.channel);
  playing = {};
}

void AudioMixer::silence(Voice& voice) {
  cut(voice.main);
  for (Playing& playing : voice.oneShots) cut(playing);
  voice.oneShots.clear();
}

void AudioMixer::reportProblems() {
  if (bank_->problemCount() == problemsReported_) return;
  const std::vector<std::string> problems = bank_->problems();
  for (std::size_t i = problemsReported_; i < problems.size(); ++i) log_.write(problems[i]);
  problemsReported_ = problems.size();
}

}  // namespace platform::sdl
