// The sounds as the game makes them: levels and seamless loops.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "bench/mix/mix_analysis.h"
#include "platform/synth/sound_buffer.h"
#include "platform/synth/sound_font_render.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/pcm.h"

namespace {

using platform::synth::BankSound;
using platform::synth::SoundBank;
using platform::synth::SoundBuffer;
using testing_support::fromPcm;
using testing_support::joinStep;

// Measures the finished sounds in the bank shared by the whole program, without opening a mixer.
// SetUp waits until every sound is made; if that wait fails, the test body is skipped. Samples
// come either straight from a sound's takes in memory or through takesOf, which also reads
// streamed files, and are then measured for level, length, loop joins and differences between
// takes.
class MadeSounds : public ::testing::Test {
 protected:
  void SetUp() override { sound_test::waitForEverySound(); }
  std::shared_ptr<const BankSound> sound(const std::string& name) { return sound_test::sharedBank()->find(name); }
};

TEST_F(MadeSounds, everyNamedSoundIsMadeAndNoneComesNearClipping) {
  for (const std::string& name : sound_test::sharedBank()->names()) {
    const auto made = sound(name);
    ASSERT_NE(made, nullptr) << name;
    const auto takes = sound_test::takesOf(*made);
    ASSERT_FALSE(takes.empty()) << name;
    // Every take is checked, since one bad variant would otherwise hide behind a good one. The
    // peak must lie between about a tenth and four fifths of full scale.
    for (const auto& take : takes) {
      const SoundBuffer buffer = fromPcm(take);
      EXPECT_GT(buffer.seconds(), 0.03) << name;
      EXPECT_LT(buffer.peakDb(), -2.0) << name;
      EXPECT_GT(buffer.peakDb(), -20.0) << name << " is too quiet to be heard over the music";
    }
  }
  EXPECT_TRUE(sound_test::sharedBank()->problems().empty());
}

TEST_F(MadeSounds, theMusicIsKeptInAFileHasASensibleLoudnessAndLastsAFewMinutes) {
  for (const char* name : {"music/background", "music/lobby"}) {
    EXPECT_TRUE(sound(name)->takes.empty()) << name << " is streamed, not held in memory";
    // With no takes in memory, takesOf reads the file and returns it as a single take, so front is
    // the whole piece.
    const SoundBuffer music = fromPcm(sound_test::takesOf(*sound(name)).front());
    EXPECT_GT(music.rmsDb(), -21.0) << name;
    EXPECT_LT(music.rmsDb(), -14.0) << name;
    EXPECT_GT(music.seconds(), 90.0) << name;
  }
}

TEST_F(MadeSounds, theLoopsJoinWithoutAStepAboveTheirOwn) {
  for (const char* name : {"music/background", "music/lobby", "sound/deal"}) {
    const auto made = sound(name);
    ASSERT_TRUE(made->loops) << name;
    const SoundBuffer loop = fromPcm(sound_test::takesOf(*made).front());
    // The limit scales with the sound: if its own largest step is 0.2, the join must stay under
    // 0.05.
    EXPECT_LT(joinStep(loop), 0.25f * loop.largestStep()) << name;
  }
}

TEST_F(MadeSounds, aBlackjackSoundsAboveAWinAndALossBelowIt) {
  // Reads the takes in memory directly, so it suits only sounds that are not streamed.
  const auto loud = [this](const char* name) { return mix_check::loudness(sound(name)->takes.front()); };
  const double win = loud("sound/win");
  // With a win at -18, a blackjack must measure from -17 to -15 and a loss from -22 to -20.
  EXPECT_NEAR(loud("sound/blackjack") - win, 2.0, 1.0) << "LU";
  EXPECT_NEAR(win - loud("sound/lose"), 3.0, 1.0) << "LU";
}

TEST_F(MadeSounds, theChipsComeInTakesThatDiffer) {
  const auto chips = sound("sound/chip");
  // Checked first because with a single take the loop below would compare nothing and pass.
  ASSERT_GE(chips->takes.size(), 3u);
  for (std::size_t i = 1; i < chips->takes.size(); ++i) EXPECT_NE(chips->takes[i], chips->takes[0]) << "take " << i;
}

}  // namespace
