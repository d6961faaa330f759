// The music stream read back as the device would ask for it: at full volume and steady, every
// sample comes out as the file holds it, across its reads and round its loop.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl/music_stream.h"
#include "platform/synth/sound_buffer.h"

namespace {

struct Case {
  std::size_t pieceFrames;
  std::size_t askedFrames;  // what the device asks for each time
};

class MusicRead : public testing::TestWithParam<Case> {};

TEST_P(MusicRead, everySampleComesOutAsTheFileHoldsItRoundTheLoop) {
  const Case c = GetParam();
  std::vector<std::int16_t> pcm(c.pieceFrames * 2);
  for (std::size_t i = 0; i < c.pieceFrames; ++i) {
    // Different in every frame and on each side, so a frame out of place would show.
    const auto value = static_cast<std::int16_t>(static_cast<int>(i * 7 % 60001) - 30000);
    pcm[2 * i] = value;
    pcm[2 * i + 1] = static_cast<std::int16_t>(-value / 2);
  }
  // A file of each case's own: the cases run side by side as programs of their own.
  const std::string file =
      testing::TempDir() + "music_read_" + std::to_string(c.pieceFrames) + "_" + std::to_string(c.askedFrames) + ".wav";
  ASSERT_TRUE(platform::synth::writeWav(file, pcm, platform::synth::kSampleRate));

  platform::sdl::MusicStream music;
  ASSERT_TRUE(music.start({.file = file, .loop = true, .loopStart = 0}, 1.0f, 0, 0));
  const std::size_t total = 2 * c.pieceFrames + 40000;
  std::vector<std::int16_t> out(c.askedFrames * 2);
  for (std::size_t done = 0; done < total; done += c.askedFrames) {
    platform::sdl::MusicStream::mix(&music, reinterpret_cast<Uint8*>(out.data()),
                                    static_cast<int>(out.size() * sizeof(std::int16_t)));
    for (std::size_t i = 0; i < c.askedFrames; ++i) {
      const std::size_t frame = (done + i) % c.pieceFrames;
      ASSERT_EQ(out[2 * i], pcm[2 * frame]) << "frame " << done + i;
      ASSERT_EQ(out[2 * i + 1], pcm[2 * frame + 1]) << "frame " << done + i;
    }
  }
  std::remove(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(Pieces, MusicRead,
                         testing::Values(Case{40000, 1024}, Case{40000, 333}, Case{5000, 1024}, Case{700, 1024}));

}  // namespace
