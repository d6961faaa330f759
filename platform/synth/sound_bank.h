#pragma once
// Every sound of a list of recipes, made on worker threads once started: the synthesised
// ones in a few milliseconds, the stings and the music from the sound font in a few seconds. Sounds
// become available one by one as they are done; nobody waits for them. What the sound font
// made is kept in a cache folder, when there is one, under a fingerprint of its score and
// of the sound font, so a later start finds it instead of playing it again. The music is
// never held in memory: it is written to a WAV file as it is made (in the cache folder, or
// in a folder of the bank's own that goes with it) and streamed from there.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/synth/music_score.h"
#include "platform/synth/sound_buffer.h"
#include "platform/synth/sound_font_render.h"

namespace platform::synth {

// How a piece of music is shaped as it streams out of the synth: cut above the cutoff, raised
// by its gain and its attacks held under the ceiling.
struct MusicShaping {
  double gainDb = 0.0;
  double ceilingDb = -4.0;
  double lookaheadSeconds = 0.005;
  double releaseSeconds = 0.08;
  double cutoffHz = 11000.0;
};

// How one sound is made.
struct SoundRecipe {
  enum class Kind {
    Synthesised,  // in code, in memory, in one or more takes
    Sting,        // a short score through the sound font, whole in memory
    Music,        // a score as a seamless loop through the sound font, into a file
  };
  std::string name;
  Kind kind = Kind::Synthesised;
  // How far the music dips while this sound plays (0: not at all).
  float duckDb = 0.0f;
  // Lower first: what is heard first is made first.
  int makingOrder = 0;
  std::function<std::vector<SoundBuffer>()> synthesise;
  bool loops = false;  // a synthesised sound made to be played round without a seam
  std::function<Score()> compose;
  // A sting's reverb rings this long past its end, a piece's from its end into its start.
  double tailSeconds = 0.0;
  // A sting is brought to this loudness (RMS over the whole sting), its attacks held under the ceiling.
  double stingRmsDb = -20.0;
  double stingCeilingDb = -3.0;
  MusicShaping music;
  int parts = 1;  // of a piece rendered at once, each on its own thread with a synth of its own
  // Where a repeat of a piece goes back to (after an opening heard once), and its bar.
  double loopStartBeats = 0.0;
  double barBeats = 4.0;
};

struct BankSound {
  // Interleaved 16-bit stereo at kSampleRate, held in memory; an effect may have several takes.
  std::vector<std::vector<std::int16_t>> takes;
  // Or the 16-bit stereo WAV the sound is streamed from, when it is too long to hold.
  std::string file;
  bool loops = false;  // made to be played round without a seam
  // Where a repeat of a loop goes back to, and the length of one bar of it: music that starts
  // late starts on a bar line.
  std::size_t loopStartFrame = 0;
  std::size_t barFrames = 0;
  float duckDb = 0.0f;         // how far the music dips while it plays
  double secondsToMake = 0.0;  // wall time from the start of the bank until it was ready
};

class SoundBank {
 public:
  explicit SoundBank(std::vector<SoundRecipe> recipes, std::string soundFont = kDefaultSoundFont,
                     std::string cacheDir = {});
  ~SoundBank();  // stops the workers: a render in progress gives up within milliseconds
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // Starts the workers; later calls do nothing.
  void start();
  // Before start(): the sound font's sounds are only taken from the cache folder, where
  // another process makes them; what is not there yet is not made here.
  void onlyWhatIsMade() { onlyWhatIsMade_ = true; }

  // In the list's order.
  const std::vector<std::string>& names() const { return names_; }
  bool knows(const std::string& name) const;

  // The sound once it is made; nothing before, or when it cannot be made.
  std::shared_ptr<const BankSound> find(const std::string& name) const;
  // For tools and tests: true once the sound is there, false when it failed or time ran out.
  bool waitFor(const std::string& name, double timeoutSeconds) const;
  bool waitForAll(double timeoutSeconds) const;
  // Why a sound could not be made (one line each), and how many such lines there are.
  std::vector<std::string> problems() const;
  std::size_t problemCount() const { return problemCount_.load(); }

 private:
  // Returns the sound as stored.
  std::shared_ptr<const BankSound> put(const std::string& name, std::vector<SoundBuffer> takes, bool loops);
  void put(const std::string& name, std::shared_ptr<BankSound> sound);
  void fail(const std::string& name, const std::string& why);
  void make(const SoundRecipe& recipe);
  void makeSting(const SoundRecipe& recipe);
  void makeMusic(const SoundRecipe& recipe);
  // Where the music's files go: the cache folder, or one of the bank's own.
  std::filesystem::path musicFolder();
  bool loadCached(const std::string& name, std::uint64_t fingerprint);
  void saveCached(const std::string& name, std::uint64_t fingerprint, const std::vector<std::int16_t>& pcm) const;

  std::vector<SoundRecipe> recipes_;
  std::vector<std::string> names_;
  std::string soundFont_;
  std::string cacheDir_;
  std::once_flag ownFolderMade_;
  std::filesystem::path ownFolder_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, std::shared_ptr<const BankSound>> sounds_;
  std::map<std::string, std::string> failed_;
  std::vector<std::string> problems_;
  std::atomic<std::size_t> problemCount_{0};
  std::atomic<bool> cancel_{false};
  bool onlyWhatIsMade_ = false;
  std::vector<std::thread> workers_;
  std::chrono::steady_clock::time_point started_{};
};

}  // namespace platform::synth
