// The sounds as the game makes them: levels, seamless loops, and the tools behind them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/sdl/music_score.h"
#include "platform/sdl/sound_buffer.h"
#include "platform/sdl/sound_font_render.h"
#include "tests/sound/sound_fixture.h"

namespace {

using platform::sdl::BankSound;
using platform::sdl::SoundBank;
using platform::sdl::SoundBuffer;

SoundBuffer fromPcm(const std::vector<std::int16_t>& pcm) {
  SoundBuffer buffer(pcm.size() / 2);
  for (std::size_t i = 0; i < pcm.size(); ++i) buffer.samples[i] = static_cast<float>(pcm[i]) / 32767.0f;
  return buffer;
}

// The step from a loop's last frame into its first, the way it is played round.
float joinStep(const SoundBuffer& loop) {
  const std::size_t last = loop.samples.size() - 2;
  return std::max(std::abs(loop.samples[0] - loop.samples[last]), std::abs(loop.samples[1] - loop.samples[last + 1]));
}

class MadeSounds : public ::testing::Test {
 protected:
  void SetUp() override { sound_test::waitForEverySound(); }
  std::shared_ptr<const BankSound> sound(const std::string& name) { return sound_test::sharedBank()->find(name); }
};

TEST_F(MadeSounds, everyNamedSoundIsMadeAndNoneComesNearClipping) {
  for (const std::string& name : SoundBank::names()) {
    const auto made = sound(name);
    ASSERT_NE(made, nullptr) << name;
    for (const auto& take : made->takes) {
      const SoundBuffer buffer = fromPcm(take);
      EXPECT_GT(buffer.seconds(), 0.03) << name;
      EXPECT_LT(buffer.peakDb(), -2.0) << name;
      EXPECT_GT(buffer.peakDb(), -20.0) << name << " is too quiet to be heard over the music";
    }
  }
  EXPECT_TRUE(sound_test::sharedBank()->problems().empty());
}

TEST_F(MadeSounds, theMusicHasASensibleLoudnessAndLastsAFewMinutes) {
  for (const char* name : {"music/background", "music/lobby"}) {
    const SoundBuffer music = fromPcm(sound(name)->takes.front());
    EXPECT_GT(music.rmsDb(), -21.0) << name;
    EXPECT_LT(music.rmsDb(), -14.0) << name;
    EXPECT_GT(music.seconds(), 90.0) << name;
  }
}

TEST_F(MadeSounds, theLoopsJoinWithoutAStepAboveTheirOwn) {
  for (const char* name : {"music/background", "music/lobby", "sound/deal"}) {
    const auto made = sound(name);
    ASSERT_TRUE(made->loops) << name;
    const SoundBuffer loop = fromPcm(made->takes.front());
    EXPECT_LT(joinStep(loop), 0.25f * loop.largestStep()) << name;
  }
}

TEST_F(MadeSounds, theChipsComeInTakesThatDiffer) {
  const auto chips = sound("sound/chip");
  ASSERT_GE(chips->takes.size(), 3u);
  for (std::size_t i = 1; i < chips->takes.size(); ++i) EXPECT_NE(chips->takes[i], chips->takes[0]) << "take " << i;
}

TEST(ScoreRender, partsRenderedApartSoundAsTheWhole) {
  platform::sdl::Score score;
  score.bpm = 100.0;
  score.lengthBeats = 24.0;
  score.channels = {{0, 0, 4, 100, 40, 40}, {1, 0, 32, 100, 64, 20}, {9, 128, 40, 100, 64, 30}};
  for (int bar = 0; bar < 6; ++bar) {
    // Held across the bar lines where the parts are cut.
    score.note(bar * 4.0 + 2.0, 5.0, 0, 60 + bar, 70);
    score.note(bar * 4.0 + 2.0, 5.0, 0, 64 + bar, 70);
    score.note(bar * 4.0 + 0.0, 3.5, 1, 36 + bar, 90);
    for (int beat = 0; beat < 4; ++beat) score.note(bar * 4.0 + beat + 0.33, 0.5, 9, 51, 60);
  }
  const auto whole = platform::sdl::renderScore(score, 3.0);
  const auto parts = platform::sdl::renderScore(score, 3.0, platform::sdl::kDefaultSoundFont, nullptr, 3);
  ASSERT_TRUE(whole) << whole.error;
  ASSERT_TRUE(parts) << parts.error;
  ASSERT_EQ(whole.sound.frames(), parts.sound.frames());
  SoundBuffer difference = parts.sound;
  difference.mixIn(whole.sound, 0, -1.0f);
  // The notes come out the same; the reverb's delay lines are modulated from each synth's
  // start, so its tail is as good as the whole's but not the same numbers. A part lost,
  // doubled or out of place would leave a difference as loud as the music.
  EXPECT_LT(difference.rmsDb(), whole.sound.rmsDb() - 25.0);
  EXPECT_LT(parts.sound.largestStep(), 1.1f * whole.sound.largestStep()) << "no step where the parts meet";
}

TEST(SoundBuffer, limitingALoopHoldsItsPeaksAndKeepsItsJoinSmooth) {
  SoundBuffer loop(44100);
  for (std::size_t i = 0; i < loop.frames(); ++i) {
    const double t = static_cast<double>(i) / 44100.0;
    // A quiet tone, and a loud one over the join: the last 20 ms and the first 20 ms.
    const double loud = (t < 0.02 || t > 0.98) ? 0.9 : 0.2;
    const auto value = static_cast<float>(loud * std::sin(2.0 * std::numbers::pi * 441.0 * t));
    loop.samples[2 * i] = value;
    loop.samples[2 * i + 1] = value;
  }
  const SoundBuffer original = loop;
  loop.limitLoop(-6.0, 0.005, 0.05);
  EXPECT_LE(loop.peakDb(), -6.0 + 1e-3);
  // The gain where the tone is loud, just before the join and just after it: the same, as
  // the limiter goes on round the loop instead of starting afresh at its start.
  const auto gainAt = [&](std::size_t frame) { return loop.samples[2 * frame] / original.samples[2 * frame]; };
  std::size_t first = 0;
  while (std::abs(original.samples[2 * first]) < 0.8f) ++first;
  std::size_t last = loop.frames() - 1;
  while (std::abs(original.samples[2 * last]) < 0.8f) --last;
  EXPECT_NEAR(gainAt(first), gainAt(last), 0.02);
  EXPECT_NEAR(loop.samples[2 * 22050 + 20], original.samples[2 * 22050 + 20], 1e-4)
      << "away from the loud part nothing changes";
}

}  // namespace
