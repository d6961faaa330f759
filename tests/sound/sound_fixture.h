#pragma once
// What the mixer plays, heard through SDL's disk audio driver: it writes the mixed 16-bit
// stereo stream to a file at the pace of a real device. A test marks where the file is,
// changes the scene and reads what came after. The sounds are made once for the program.
// With only the music playing, what is heard is its file's samples at the source's volume,
// so a test can find where in the piece the stream is.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "content/sound_catalogue.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/synth/sound_bank.h"
#include "platform/synth/sound_buffer.h"
#include "tests/support/temp_dir.h"

namespace sound_test {

// Kept beside the test program, so its many processes make the music once per build.
inline std::shared_ptr<platform::synth::SoundBank> sharedBank() {
  static const std::shared_ptr<platform::synth::SoundBank> bank = [] {
    const auto cache = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "sound-cache";
    auto made = std::make_shared<platform::synth::SoundBank>(razuzo::content::soundRecipes(),
                                                             platform::synth::kDefaultSoundFont, cache.string());
    made->start();
    return made;
  }();
  return bank;
}

// Everything the tests hear must exist first: a sound that is not made yet is not played.
inline void waitForEverySound() { ASSERT_TRUE(sharedBank()->waitForAll(120.0)) << "the sounds were not made"; }

// A sound's takes, read from its file when it is streamed.
inline std::vector<std::vector<std::int16_t>> takesOf(const platform::synth::BankSound& sound) {
  if (sound.file.empty()) return sound.takes;
  return {platform::synth::readWav(sound.file)};
}

struct Samples {
  std::vector<std::int16_t> values;  // interleaved stereo
  double rmsDb() const {
    double sum = 0.0;
    for (std::int16_t value : values) sum += static_cast<double>(value) * value;
    const double rms = values.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(values.size())) / 32768.0;
    return rms > 0.0 ? 20.0 * std::log10(rms) : -200.0;
  }
  int peak() const {
    int peak = 0;
    for (std::int16_t value : values) peak = std::max(peak, std::abs(static_cast<int>(value)));
    return peak;
  }
  double energy() const {
    double sum = 0.0;
    for (std::int16_t value : values) sum += static_cast<double>(value) * value;
    return sum;
  }
  // Where the sound (interleaved stereo) is heard exactly as the mixer plays it alone at a
  // volume of 128 steps; nothing when it is not there.
  std::optional<std::size_t> find(const std::vector<std::int16_t>& sound, int volume) const {
    std::vector<std::int16_t> played(sound.size());
    for (std::size_t i = 0; i < sound.size(); ++i) played[i] = static_cast<std::int16_t>(sound[i] * volume / 128);
    if (played.empty() || values.size() < played.size()) return std::nullopt;
    for (std::size_t at = 0; at + played.size() <= values.size(); at += 2) {
      if (std::equal(played.begin(), played.end(), values.begin() + static_cast<std::ptrdiff_t>(at))) return at / 2;
    }
    return std::nullopt;
  }
};

// The file the disk driver writes, read from a mark on.
class DiskAudio {
 public:
  static constexpr std::size_t kBytesPerSecond = 44100 * 4;
  // The stdio buffer in front of the file, and the buffer already mixed before a change:
  // what the file shows at a mark may be this far behind what the mixer had heard.
  static constexpr std::size_t kLatencyBytes = 16384;

  DiskAudio() : path_(dir_.file("mix.raw")) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  // What is heard from now on, with what was mixed just before in front of it.
  void mark() { from_ = size(); }
  // From the first stretch that was surely mixed after now.
  void markAfterLatency() { from_ = size() + kLatencyBytes; }
  static constexpr double kLatencySeconds = static_cast<double>(kLatencyBytes) / kBytesPerSecond;

  // The next stretch after the mark; waits (at the device's real pace) until it is written.
  Samples next(double seconds) {
    const auto bytes = static_cast<std::size_t>(seconds * kBytesPerSecond) / 4 * 4;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (size() < from_ + bytes && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Samples samples;
    samples.values.resize(bytes / 2);
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from_));
    in.read(reinterpret_cast<char*>(samples.values.data()), static_cast<std::streamsize>(bytes));
    samples.values.resize(static_cast<std::size_t>(in.gcount()) / 2);
    from_ += bytes;
    return samples;
  }

 private:
  std::size_t size() const {
    std::error_code ignored;
    const auto bytes = std::filesystem::file_size(path_, ignored);
    return ignored ? 0 : static_cast<std::size_t>(bytes);
  }

  testing_support::TempDir dir_;
  std::string path_;
  std::size_t from_ = 0;
};

// Feeds the mixer once per frame, as the window does after each frame.
class MixerFeed : public platform::FrameRenderer {
 public:
  explicit MixerFeed(platform::sdl::AudioMixer& mixer) : mixer_(mixer) {}
  void draw(platform::Engine& engine) override { mixer_.update(engine); }

 private:
  platform::sdl::AudioMixer& mixer_;
};

}  // namespace sound_test
