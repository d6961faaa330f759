#pragma once
// Every sound the game names, made on worker threads once started: the effects in a few
// milliseconds, the stings and the music from the sound font in a few seconds. Sounds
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
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/synth/sound_buffer.h"
#include "platform/synth/sound_font_render.h"

namespace platform::sdl {

struct BankSound {
  // Interleaved 16-bit stereo at kSampleRate, held in memory; an effect may have several takes.
  std::vector<std::vector<std::int16_t>> takes;
  // Or the 16-bit stereo WAV the sound is streamed from, when it is too long to hold.
  std::string file;
  bool loops = false;          // made to be played round without a seam
  // Where a repeat of a loop goes back to (after an opening heard once), and the length of
  // one bar of it: music that starts late starts on a bar line.
  std::size_t loopStartFrame = 0;
  std::size_t barFrames = 0;
  // How far the music dips while this sound plays (0: not at all).
  float duckDb = 0.0f;
  double secondsToMake = 0.0;  // wall time from the start of the bank until it was ready
};

class SoundBank {
 public:
  explicit SoundBank(std::string soundFont = kDefaultSoundFont, std::string cacheDir = {});
  ~SoundBank();  // stops the workers: a render in progress gives up within milliseconds
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // Starts the workers; later calls do nothing.
  void start();

  static const std::vector<std::string>& names();
  static bool knows(const std::string& name);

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
  void makeEffects();
  void makeStings();
  void makeMusic(const std::string& name, bool table);
  // Where the music's files go: the cache folder, or one of the bank's own.
  std::filesystem::path musicFolder();
  bool loadCached(const std::string& name, std::uint64_t fingerprint);
  void saveCached(const std::string& name, std::uint64_t fingerprint, const std::vector<std::int16_t>& pcm) const;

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
  std::vector<std::thread> workers_;
  std::chrono::steady_clock::time_point started_{};
};

}  // namespace platform::sdl
