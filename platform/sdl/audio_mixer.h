#pragma once
// The scene's audio sources, heard through SDL2_mixer. Once a frame update() looks at every
// source (the engine keeps their list: the scene is not walked): a playing one has its clip on a channel (looped or
// once, at its volume), one that stopped, was disabled, went inactive or was destroyed is cut at that update, and each
// one-shot it queued starts on a free channel of its own, so none cuts another; what one
// update starts begins on one sample. The music is not held in memory: it is streamed from
// its file through SDL_mixer's music stream, one piece at a time, and a piece is opened when
// it starts and closed when it is cut. Without an audio device the game plays on silent;
// the first frame never waits for a sound, and the sounds begin to be made after it.

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/music_stream.h"
#include "platform/synth/peak_limiter.h"
#include "platform/synth/sound_bank.h"

namespace platform::sdl {

struct MixerOptions {
  // Frames of the device's buffer: its length is the delay between an update and the speaker,
  // and the audio thread wakes once for each.
  int bufferFrames = 1024;
  int channels = 32;  // grows when every one is busy
  // Sounds made elsewhere (tests share one); otherwise the mixer makes and starts its own of
  // these recipes, keeping what the sound font made in this folder (none: made afresh each start).
  std::shared_ptr<synth::SoundBank> bank;
  std::vector<synth::SoundRecipe> sounds;
  std::string cacheDir;
  // The sounds the sound font makes are being made into cacheDir by another process: until
  // soundsMadeElsewhere() only the others are made here (in milliseconds), so the effects are
  // heard from the start; the music and the stings are taken from the folder as each is
  // there, not made twice.
  bool soundFontElsewhere = false;
  // When named, a file the mixer writes one line to for every sound it starts or stops and
  // every change of scene, at the frame of its output where that is heard first:
  // "FRAME shot NAME SECONDS", "FRAME play NAME loop|once", "FRAME stop NAME", "FRAME scene NAME".
  std::string eventLog;
};

class AudioMixer {
 public:
  explicit AudioMixer(Log& log, MixerOptions options = {});
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // False when there is no device to play on: everything is then silent.
  bool isOpen() const { return open_; }
  void update(Engine& engine);

  synth::SoundBank* bank() const { return bank_.get(); }
  // Counts for measuring: one-shots started on a channel, channels sounding now.
  std::uint64_t oneShotsStarted() const { return oneShotsStarted_; }
  int channelsPlaying() const;
  // The piece of music streamed now; empty when none is.
  const std::string& streamedMusic() const { return musicName_; }
  // Moves the music streamed now to a moment of its piece, so that tests and tools can hear
  // a loop's join without waiting minutes for it. False when there is none to move.
  bool seekMusic(double seconds);
  // Frames of output mixed so far: what the device has been handed since it opened.
  std::uint64_t framesMixed() const { return framesMixed_.load(); }
  // While the window is in the background nothing is heard; the sound goes on where it was.
  void setPaused(bool paused);
  // The other process has made them: every sound is taken from the cache folder from now on
  // (what it could not make is made here), a piece asked for meanwhile on its next bar.
  void soundsMadeElsewhere();

 private:
  struct Playing {
    std::string name;
    int channel = -1;
    bool streamed = false;  // on the music stream rather than a channel
    std::uint64_t serial = 0;
    bool started() const { return streamed || channel >= 0; }
  };
  struct Voice {
    std::shared_ptr<const Life> life;  // tells a new source from a gone one at the same address
    std::uint64_t seen = 0;
    bool started = false;
    std::uint64_t playCount = 0;
    std::string clip;
    // A sound asked for before it was made, and the frame it was first asked for on.
    std::string asked;
    std::uint64_t askedAt = 0;
    Playing main;
    int volume = -1;
    std::vector<Playing> oneShots;
  };
  // A bank sound as the mixer plays it: its takes as chunks, or nothing for a streamed one.
  struct Loaded {
    std::shared_ptr<const synth::BankSound> sound;
    std::vector<Mix_Chunk*> takes;
    std::size_t next = 0;
  };

  struct Starting {
    const AudioSource* source;
    std::string clip;
    float volume;
    std::uint64_t due = 0;  // the frame of output it starts on, at the earliest
  };

  void lookForMadeElsewhere();
  void queueOneShots();
  void startOneShots();
  void duckMusic();
  void handle(AudioSource& source, bool active);
  Loaded* loaded(const std::string& name);
  Mix_Chunk* chunkFor(const std::string& name);
  Playing start(const std::string& name, bool loop, int volume, std::uint64_t askedAt);
  Playing play(Mix_Chunk* chunk, bool loop, int volume);
  Playing stream(const std::string& name, const synth::BankSound& sound, bool loop, int volume, std::uint64_t askedAt);
  bool sounding(const Playing& playing) const;
  void setVolume(const Playing& playing, int volume);
  void cut(Playing& playing);
  void silence(Voice& voice);
  void note(const std::string& line);
  static void postMix(void* self, Uint8* stream, int bytes);
  void reportOnce(const std::string& line);
  void reportProblems();

  Log& log_;
  MixerOptions options_;
  // First, before the limiter: it holds the device's output back by its look ahead.
  bool open_ = false;
  bool audioSubsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::shared_ptr<synth::SoundBank> bank_;
  std::set<std::string> madeElsewhere_;  // known, not made here yet
  // Looks in the cache folder now and then for those the other process has made so far.
  std::shared_ptr<synth::SoundBank> looking_;
  std::uint64_t nextLook_ = 0;
  std::unordered_map<std::string, std::shared_ptr<const synth::BankSound>> foundElsewhere_;
  std::unordered_map<const AudioSource*, Voice> voices_;
  std::unordered_map<std::string, Loaded> loaded_;
  MusicStream music_;
  std::uint64_t musicSerial_ = 0;
  std::string musicName_;
  std::vector<Starting> starting_;
  std::vector<Starting> pending_;
  std::uint32_t spread_ = 0x5eed;
  // The music dips while these sound: until which frame, and how far.
  std::vector<std::pair<std::uint64_t, float>> ducks_;
  synth::PeakLimiter limiter_;
  std::vector<float> limited_;
  bool paused_ = false;
  std::vector<std::uint64_t> channelSerials_;
  std::set<std::string> reported_;
  std::size_t problemsReported_ = 0;
  std::uint64_t pass_ = 0;
  std::uint64_t serial_ = 0;
  std::uint64_t oneShotsStarted_ = 0;
  std::atomic<std::uint64_t> framesMixed_{0};
  std::ofstream eventLog_;
  std::string sceneHeard_;
};

}  // namespace platform::sdl
