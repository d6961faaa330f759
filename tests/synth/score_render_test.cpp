// The synthesis helpers: a score rendered in parts or as a loop, and the peak limiter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/synth/music_score.h"
#include "platform/synth/peak_limiter.h"
#include "platform/synth/sound_buffer.h"
#include "platform/synth/sound_font_render.h"
#include "tests/support/pcm.h"

namespace {

using platform::synth::SoundBuffer;
using testing_support::fromPcm;
using testing_support::joinStep;

// A short piece for three instruments whose notes are held across the bar lines where the
// parts are cut, and across its own end when it is played as a loop.
platform::synth::Score heldAcrossTheCuts() {
  platform::synth::Score score;
  score.bpm = 100.0;
  score.lengthBeats = 24.0;
  score.channels = {{0, 0, 4, 100, 40, 40}, {1, 0, 32, 100, 64, 20}, {9, 128, 40, 100, 64, 30}};
  for (int bar = 0; bar < 6; ++bar) {
    score.note(bar * 4.0 + 2.0, 5.0, 0, 60 + bar, 70);
    score.note(bar * 4.0 + 2.0, 5.0, 0, 64 + bar, 70);
    score.note(bar * 4.0 + 0.0, 3.5, 1, 36 + bar, 90);
    for (int beat = 0; beat < 4; ++beat) score.note(bar * 4.0 + beat + 0.33, 0.5, 9, 51, 60);
  }
  return score;
}

// The difference between two renders of one piece. The notes come out the same; the
// reverb's delay lines are modulated from each synth's start, so where a part begins its
// reverb is as good as the whole's but not the same numbers. A part lost, doubled or out
// of place would leave a difference as loud as the music.
void expectTheSame(const SoundBuffer& parts, const SoundBuffer& whole) {
  ASSERT_EQ(parts.frames(), whole.frames());
  SoundBuffer difference = parts;
  difference.mixIn(whole, 0, -1.0f);
  EXPECT_LT(difference.rmsDb(), whole.rmsDb() - 25.0);
  EXPECT_LT(parts.largestStep(), 1.1f * whole.largestStep()) << "no step where the parts meet";
}

TEST(ScoreRender, partsRenderedApartSoundAsTheWhole) {
  const platform::synth::Score score = heldAcrossTheCuts();
  const auto whole = platform::synth::renderScore(score, 3.0);
  const auto parts = platform::synth::renderScore(score, 3.0, platform::synth::kDefaultSoundFont, nullptr, 3);
  ASSERT_TRUE(whole) << whole.error;
  ASSERT_TRUE(parts) << parts.error;
  expectTheSame(parts.sound, whole.sound);
}

TEST(ScoreRender, aLoopIsWrittenOnceFrameByFrameInPartsAndSoundsAsThePieceComingRoundAgain) {
  platform::synth::Score score = heldAcrossTheCuts();
  score.bpm = 90.0;  // 24 beats are a whole number of the synth's 64-frame blocks
  const std::size_t frames = platform::synth::loopFrames(score);
  ASSERT_EQ(frames, 44100u * 24 * 60 / 90);
  const auto loopIn = [&](int parts) {
    std::vector<std::int16_t> pcm(frames * 2);
    std::vector<int> writes(frames);
    const platform::synth::PcmSink sink = [&](std::size_t frame, const std::int16_t* samples, std::size_t count) {
      if (frame + count > frames) {
        ADD_FAILURE() << "frames " << frame << " to " << frame + count << " are past the loop's end";
        return false;
      }
      std::copy(samples, samples + 2 * count, pcm.begin() + static_cast<std::ptrdiff_t>(2 * frame));
      for (std::size_t i = frame; i < frame + count; ++i) ++writes[i];
      return true;
    };
    const auto made =
        platform::synth::renderLoop(score, 3.0, sink, {}, platform::synth::kDefaultSoundFont, nullptr, parts);
    EXPECT_TRUE(made) << made.error;
    EXPECT_EQ(made.frames, frames);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), 1), static_cast<std::ptrdiff_t>(frames))
        << "every frame is written once, with " << parts << " parts";
    return fromPcm(pcm);
  };
  // The piece played twice: its second pass starts with the end of the first still
  // ringing (the chord struck two beats before the end is held into it), as a loop's must.
  platform::synth::Score twice = score;
  twice.lengthBeats = 2 * score.lengthBeats;
  for (const platform::synth::ScoreNote& note : score.notes) {
    twice.note(note.beat + score.lengthBeats, note.beats, note.channel, note.key, note.velocity);
  }
  const auto played = platform::synth::renderScore(twice, 0.0);
  ASSERT_TRUE(played) << played.error;
  SoundBuffer second(frames);
  std::copy(played.sound.samples.begin() + static_cast<std::ptrdiff_t>(2 * frames), played.sound.samples.end(),
            second.samples.begin());

  const SoundBuffer whole = loopIn(1);
  const SoundBuffer parts = loopIn(3);
  expectTheSame(whole, fromPcm(second.toPcm16()));
  expectTheSame(parts, whole);
  for (const SoundBuffer* loop : {&whole, &parts}) EXPECT_LT(joinStep(*loop), 0.25f * loop->largestStep());
}

TEST(PeakLimiter, holdsPeaksUnderTheCeilingFromBeforeTheyComeAndLeavesTheRestAlone) {
  // A quiet tone with a loud stretch in its middle; 441 Hz at 44100 is 100 frames a period,
  // so the loud stretch starts and ends where the tone crosses zero.
  SoundBuffer tone(44100);
  for (std::size_t i = 0; i < tone.frames(); ++i) {
    const double loud = (i >= 6600 && i < 7500) ? 0.9 : 0.2;
    const auto value = static_cast<float>(loud * std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / 100.0));
    tone.samples[2 * i] = value;
    tone.samples[2 * i + 1] = value;
  }
  platform::synth::PeakLimiter limiter(-6.0, 0.005, 0.05);
  SoundBuffer limited = tone;
  limiter.process(limited.samples.data(), limited.frames());
  const std::size_t latency = limiter.latency();
  ASSERT_EQ(latency, 220u);
  EXPECT_LE(limited.peakDb(), -6.0 + 1e-3);
  // The gain moves in ramps: a step in it would be a step in the sound larger than the
  // tone's own, which are largest where it crosses zero at its loudest.
  EXPECT_LE(limited.largestStep(), tone.largestStep() * 1.001f);
  const auto heard = [&](std::size_t frame) { return limited.samples[2 * (frame + latency)]; };
  for (std::size_t frame : {5025, 6025, 40025}) {
    EXPECT_NEAR(heard(frame), tone.samples[2 * frame], 1e-4) << "frame " << frame << ", away from the loud stretch";
  }
  EXPECT_LT(std::abs(heard(6525)), 0.99f * std::abs(tone.samples[2 * 6525]))
      << "the gain is already dipping just before the loud stretch";
  for (std::size_t frame = 0; frame < latency; ++frame) EXPECT_EQ(limited.samples[2 * frame], 0.0f);
}

// Quiet stretches between loud ones, so the limiter dips, recovers and rests in turn; the two
// channels differ so a swap of them would show.
SoundBuffer burstsOverQuiet() {
  SoundBuffer sound(30000);
  for (std::size_t i = 0; i < sound.frames(); ++i) {
    const bool loud = (i >= 3000 && i < 3400) || (i >= 17000 && i < 17050);
    const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / 100.0;
    sound.samples[2 * i] = static_cast<float>((loud ? 0.95 : 0.3) * std::sin(phase));
    sound.samples[2 * i + 1] = static_cast<float>((loud ? 0.7 : 0.2) * std::cos(phase));
  }
  return sound;
}

class LimiterBlocks : public testing::TestWithParam<std::size_t> {};

// Taken whole, the stream has peaks over the ceiling and every frame is worked out in full; in
// small blocks, the quiet ones are only delayed. The samples must be the same to the bit.
TEST_P(LimiterBlocks, aStreamComesOutTheSameWhateverTheBlocksItIsHandedIn) {
  const SoundBuffer sound = burstsOverQuiet();
  constexpr double kCeilingDb = -6.0;
  platform::synth::PeakLimiter whole(kCeilingDb, 0.0015, 0.01);
  SoundBuffer wholeOut = sound;
  whole.process(wholeOut.samples.data(), wholeOut.frames());

  platform::synth::PeakLimiter inBlocks(kCeilingDb, 0.0015, 0.01);
  SoundBuffer blocksOut = sound;
  for (std::size_t at = 0; at < blocksOut.frames(); at += GetParam()) {
    inBlocks.process(blocksOut.samples.data() + 2 * at, std::min(GetParam(), blocksOut.frames() - at));
  }
  ASSERT_EQ(blocksOut.samples.size(), wholeOut.samples.size());
  for (std::size_t i = 0; i < wholeOut.samples.size(); ++i) {
    ASSERT_EQ(blocksOut.samples[i], wholeOut.samples[i]) << "sample " << i;
  }
  // Once a dip has recovered, the quiet comes out exactly as it went in.
  const std::size_t latency = whole.latency();
  for (std::size_t frame : {2000, 12000, 16000, 29000}) {
    EXPECT_EQ(wholeOut.samples[2 * (frame + latency)], sound.samples[2 * frame]) << "frame " << frame;
    EXPECT_EQ(wholeOut.samples[2 * (frame + latency) + 1], sound.samples[2 * frame + 1]) << "frame " << frame;
  }
  EXPECT_LE(wholeOut.peakDb(), kCeilingDb + 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LimiterBlocks, testing::Values(1, 66, 97, 1024));

}  // namespace
