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
  Mix_SetPostMix(&AudioMixer::postMix, this);
  channelSerials_.assign(static_cast<std::size_t>(Mix_AllocateChannels(options_.channels)), 0);
  bank_ = options_.bank ? options_.bank
                        : std::make_shared<synth::SoundBank>(options_.sounds, synth::kDefaultSoundFont, options_.cacheDir);
}

AudioMixer::~AudioMixer() {
  if (open_) {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, sound] : loaded_) {
      for (Mix_Chunk* chunk : sound.takes) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
  }
  if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioMixer::channelsPlaying() const { return open_ ? Mix_Playing(-1) : 0; }

bool AudioMixer::seekMusic(double seconds) {
  return open_ && music_ && Mix_PlayingMusic() && Mix_SetMusicPosition(seconds) == 0;
}

void AudioMixer::update(Engine& engine) {
  if (!open_) return;
  // Only now, after the first frame: the workers that make the sounds do not compete with it.
  bank_->start();
  const DeviceLock lock(device_);
  ++pass_;
  if (eventLog_.is_open() && engine.sceneName() != sceneHeard_) {
    sceneHeard_ = engine.sceneName();
    note("scene " + sceneHeard_);
  }
  for (AudioSource* source : engine.audioSources()) handle(*source, source->isActiveAndEnabled());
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
    voice.main = start(source.clip.name, source.loop, volume);
    voice.started = voice.main.started();
    if (!voice.started) return;
    voice.playCount = source.playCount();
    voice.clip = source.clip.name;
    voice.volume = volume;
    return;
  }
  if (source.loop && !sounding(voice.main)) {
    // Looping was turned on after a single play had ended.
    cut(voice.main);
    voice.main = start(source.clip.name, true, volume);
    voice.volume = volume;
  }
  if (volume != voice.volume && sounding(voice.main)) {
    setVolume(voice.main, volume);
    voice.volume = volume;
  }
}

void AudioMixer::startOneShots() {
  // One sound asked for several times in one frame (the same effect for several objects at once)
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
    if (eventLog_.is_open()) {
      note(fmt::format("shot {} {:.3f}", start.clip, static_cast<double>(chunk->alen) / 4.0 / synth::kSampleRate));
    }
    start.voice->oneShots.push_back(playing);
    ++oneShotsStarted_;
  }
  starting_.clear();
}

AudioMixer::Loaded* AudioMixer::loaded(const std::string& name) {
  auto found = loaded_.find(name);
  if (found != loaded_.end()) return &found->second;
  if (!bank_->knows(name)) {
    reportOnce("sound: no sound named " + name);
    return nullptr;
  }
  std::shared_ptr<const synth::BankSound> sound = bank_->find(name);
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

AudioMixer::Playing AudioMixer::start(const std::string& name, bool loop, int volume) {
  Loaded* sound = loaded(name);
  Playing playing;
  if (sound && !sound->sound->file.empty()) {
    playing = stream(name, *sound->sound, loop, volume);
  } else if (Mix_Chunk* chunk = chunkFor(name)) {
    playing = play(chunk, loop, volume);
  }
  if (!playing.started()) return {};
  playing.name = name;
  if (eventLog_.is_open()) note(fmt::format("play {} {}", name, loop ? "loop" : "once"));
  return playing;
}

AudioMixer::Playing AudioMixer::stream(const std::string& name, const synth::BankSound& sound, bool loop, int volume) {
  // One piece at a time: a second one asked for waits until the first is cut.
  if (music_ && Mix_PlayingMusic()) {
    reportOnce("sound: " + name + " waits: " + musicName_ + " is the music playing");
    return {};
  }
  if (music_) Mix_FreeMusic(music_);
  // Opened afresh at each start, so nothing of an earlier play is still buffered.
  music_ = Mix_LoadMUS(sound.file.c_str());
  musicName_.clear();
  if (!music_) {
    reportOnce("sound: cannot stream " + sound.file + " (" + Mix_GetError() + ")");
    return {};
  }
  Mix_VolumeMusic(volume);
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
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
  if (playing.streamed) return music_ && playing.serial == musicSerial_ && Mix_PlayingMusic();
  return playing.channel >= 0 && channelSerials_[static_cast<std::size_t>(playing.channel)] == playing.serial &&
         Mix_Playing(playing.channel);
}

void AudioMixer::setVolume(const Playing& playing, int volume) {
  if (playing.streamed) {
    Mix_VolumeMusic(volume);
  } else {
    Mix_Volume(playing.channel, volume);
  }
}

void AudioMixer::cut(Playing& playing) {
  if (eventLog_.is_open() && !playing.name.empty() && sounding(playing)) note("stop " + playing.name);
  if (playing.streamed) {
    // The piece is closed with its play, ended or not: only the one playing is open.
    if (music_ && playing.serial == musicSerial_) {
      Mix_HaltMusic();
      Mix_FreeMusic(music_);
      music_ = nullptr;
      musicName_.clear();
    }
  } else if (sounding(playing)) {
    Mix_HaltChannel(playing.channel);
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
  eventLog_ << framesMixed_.load() << ' ' << line << '\n';
  eventLog_.flush();
}

// Every stretch of output, once mixed, on the device's thread.
void AudioMixer::postMix(void* self, Uint8*, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(self);
  mixer->framesMixed_ += static_cast<std::uint64_t>(bytes) / (2 * sizeof(std::int16_t));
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
