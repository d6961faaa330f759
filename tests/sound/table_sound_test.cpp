// The real table on the virtual clock, heard through the mixer and the disk audio driver.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "bench/mix/mix_analysis.h"
#include "platform/audio_source.h"
#include "rules/const.h"
#include "shell/settings_manager.h"
#include "table/controller/razuzo_game_state.h"
#include "table/effects/razuzo_audio_manager.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/table_scene_fixture.h"

namespace {

using platform::sdl::AudioMixer;
using razuzo::Const;
using razuzo::RazuzoAudioManager;
using sound_test::Samples;

// Far above the silence of a halted mixer (exact zeros), far below any sound of the game.
constexpr double kHeardDb = -50.0;
// The music fades out over 0.4 s rather than stopping dead.
constexpr double kFadedSeconds = 0.5;

class TableSound : public testing_support::TableSceneTest {
 protected:
  sound_test::DiskAudio disk;  // before the mixer: the driver reads where to write when it opens
  std::unique_ptr<AudioMixer> mixer;
  std::unique_ptr<sound_test::MixerFeed> feed;

  void SetUp() override {
    TableSceneTest::SetUp();
    sound_test::waitForEverySound();
    mixer = std::make_unique<AudioMixer>(engine.log(), platform::sdl::MixerOptions{.bank = sound_test::sharedBank()});
    ASSERT_TRUE(mixer->isOpen()) << (engine.log().lines().empty() ? "" : engine.log().lines().back());
    feed = std::make_unique<sound_test::MixerFeed>(*mixer);
    engine.setRenderer(feed.get());
    open();
    runSeconds(0.5);
  }
  void TearDown() override {
    engine.setRenderer(nullptr);
    mixer.reset();
    TableSceneTest::TearDown();
  }

  // What is heard from the next frame on: what it started, the moment it started. Marked
  // before the frame, as the device may mix and write the start of what it started before
  // this thread gets to mark.
  Samples heardAfterFrame(double seconds = 0.15) {
    disk.mark();
    engine.frame();
    return disk.next(sound_test::DiskAudio::kLatencySeconds + seconds);
  }
  Samples heardFromNow(double seconds = 0.15) {
    disk.mark();
    return disk.next(sound_test::DiskAudio::kLatencySeconds + seconds);
  }
  // What is heard once the next frame has surely reached the speaker.
  Samples settledAfterFrame(double seconds = 0.15) {
    engine.frame();
    return settledFromNow(seconds);
  }
  Samples settledFromNow(double seconds = 0.15) {
    disk.markAfterLatency();
    return disk.next(seconds);
  }
  RazuzoAudioManager& sound() { return *RazuzoAudioManager::Instance; }
  // The device plays on its own clock: a fade is over once that much has been heard.
  void letFade() {
    disk.markAfterLatency();
    disk.next(kFadedSeconds);
  }
  // Frames at the device's pace, as the window would run them, for this long.
  void runRealSeconds(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      engine.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // A button of the settings panel, pressed as the user would: the panel opened first.
  void pressSetting(const char* name) {
    razuzo::SettingManager& settings = *razuzo::SettingManager::Instance;
    if (!settings.isShown()) {
      razuzo::RazuzoGameState::Instance->onClickSetting();
      runSeconds(0.5);
    }
    press(settings.gameObject().findChild(name));
  }
};

TEST_F(TableSound, theMusicIsHeardOnceTheTableStarts) {
  const Samples heard = heardAfterFrame(0.3);
  EXPECT_GT(heard.rmsDb(), kHeardDb);
  EXPECT_LT(heard.peak(), 32767 / 2) << "the music sits well under full scale, under the effects";
}

TEST_F(TableSound, theMusicSwitchSilencesTheMusicAndOnlyTheMusic) {
  ASSERT_GT(heardAfterFrame().rmsDb(), kHeardDb);
  pressSetting("sound");
  EXPECT_EQ(engine.settings().getInt(Const::KEY_MUSIC, Const::SWITCH_ON), Const::SWITCH_OFF);
  letFade();
  EXPECT_EQ(settledFromNow().peak(), 0) << "the music is gone once it has faded";

  sound().playSoundOneShot(sound().moveChip);
  EXPECT_GT(heardAfterFrame(0.3).rmsDb(), kHeardDb) << "a chip is still heard";

  pressSetting("sound");
  EXPECT_GT(heardFromNow().rmsDb(), kHeardDb) << "and the music comes back";
}

TEST_F(TableSound, theEffectsSwitchSilencesEveryEffectAndLeavesTheMusic) {
  pressSetting("effects");
  EXPECT_EQ(engine.settings().getInt(RazuzoAudioManager::KEY_EFFECTS, Const::SWITCH_ON), Const::SWITCH_OFF);
  EXPECT_GT(heardFromNow().rmsDb(), kHeardDb) << "the music plays on";

  pressSetting("sound");
  letFade();
  sound().playSoundOneShot(sound().moveChip);
  sound().playSoundResult(1, true);
  sound().startSoundActionDisCards();
  EXPECT_EQ(settledAfterFrame(0.3).peak(), 0);

  pressSetting("effects");
  sound().playSoundResult(1, true);
  EXPECT_GT(heardAfterFrame(0.3).rmsDb(), kHeardDb);
}

TEST_F(TableSound, oneShotsOfOneFrameStartApartAndBeyondThreeAreSofter) {
  pressSetting("sound");  // the music off, so only the shots are heard
  letFade();
  auto& source = engine.createObject("shots").addComponent<platform::AudioSource>();
  const std::vector<std::int16_t> tick = sound_test::sharedBank()->find("sound/tick")->takes.front();
  source.playOneShot(sound().tickCountDown);
  const Samples one = heardAfterFrame(0.2);
  ASSERT_TRUE(one.find(tick, 128)) << "one alone is heard as made";
  // Asked for together they start one after another, each 15 to 40 ms after the one before,
  // so their attacks do not pile up on one sample.
  for (int i = 0; i < 8; ++i) source.playOneShot(sound().tickCountDown);
  disk.mark();
  runRealSeconds(0.5);
  const Samples eight = disk.next(0.5);
  EXPECT_LT(eight.peak(), 2 * one.peak()) << "eight in one frame peak like two, not like eight";
  // Beyond three, each at sqrt(3/8) of its level: 78 of the mixer's 128 steps.
  const auto first = eight.find(std::vector<std::int16_t>(tick.begin(), tick.begin() + 2 * 600), 78);
  EXPECT_TRUE(first) << "the first of them starts alone, at its share";
}

// The music's own samples as the mixer plays the background source: its file, at its volume.
class TableMusic : public TableSound {
 protected:
  void SetUp() override {
    TableSound::SetUp();
    pressSetting("effects");  // nothing but the music is heard
  }
  std::vector<std::int16_t> piece(const char* name) {
    return platform::synth::readWav(sound_test::sharedBank()->find(name)->file);
  }
  static constexpr std::size_t kTenth = 4410;  // frames
  static std::vector<std::int16_t> frames(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t count) {
    const auto start = pcm.begin() + static_cast<std::ptrdiff_t>(2 * from);
    return {start, start + static_cast<std::ptrdiff_t>(2 * count)};
  }
  int volume() { return static_cast<int>(std::lround(sound().source_ground->volume * 128.0f)); }
  // The largest step below 1 kHz of what was heard, and of the piece itself as played.
  static double largestStep(const Samples& heard) { return mix_check::largestStep(heard.values); }
  // Of the piece as played: what 99 in a hundred of its moments stay under, or its largest.
  double musicStep(const std::vector<std::int16_t>& pcm, bool largest = false) {
    std::vector<std::int16_t> played(pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) played[i] = static_cast<std::int16_t>(pcm[i] * volume() / 128);
    return largest ? mix_check::largestStep(played) : mix_check::ownStep(played);
  }
};

TEST_F(TableMusic, aChangeOfSceneFadesThePieceOutAndTheNewOneInFromItsStart) {
  EXPECT_EQ(mixer->streamedMusic(), "music/background");
  const std::pair<const char*, const char*> changes[] = {{"lobby", "music/lobby"},
                                                         {razuzo::kTableSceneName, "music/background"}};
  for (const auto& [scene, music] : changes) {
    disk.mark();
    engine.loadScene(scene);
    runSeconds(0.1);
    EXPECT_EQ(mixer->streamedMusic(), music);
    const Samples heard = disk.next(sound_test::DiskAudio::kLatencySeconds + 1.5);
    // The old piece fades over 0.4 s, the new one over 0.3 s from its first frame: past that
    // it is heard sample for sample, from where it has got to.
    EXPECT_TRUE(heard.find(frames(piece(music), 4 * kTenth, 2 * kTenth), volume())) << music << " from its start";
    EXPECT_LE(largestStep(heard), musicStep(piece(music))) << "no jump at the change";
  }
}

TEST_F(TableMusic, goesRoundItsLoopToThePointAfterItsOpeningWithoutAJump) {
  const std::vector<std::int16_t> music = piece("music/background");
  const std::size_t length = music.size() / 2;
  const std::size_t loopStart = sound_test::sharedBank()->find("music/background")->loopStartFrame;
  ASSERT_GT(loopStart, 0u) << "the opening is heard once";
  ASSERT_TRUE(mixer->seekMusic(static_cast<double>(length) / 44100.0 - 0.5));
  disk.mark();
  const Samples heard = disk.next(sound_test::DiskAudio::kLatencySeconds + 1.5);
  EXPECT_TRUE(heard.find(frames(music, length - 2 * kTenth, kTenth), volume())) << "the end of the piece";
  // A quarter of a second after the end the crossfade into the loop point is over.
  EXPECT_TRUE(heard.find(frames(music, loopStart + 3 * kTenth, kTenth), volume())) << "then the bars after the opening";
  EXPECT_LE(largestStep(heard), musicStep(music, true)) << "no jump at the join beyond the piece's own";
}

TEST_F(TableSound, theDealingLoopGoesRoundUntilItIsStopped) {
  pressSetting("sound");
  sound().startSoundActionDisCards();
  engine.frame();
  disk.markAfterLatency();
  disk.next(sound().dealCard.seconds + 0.1);  // the clip has come round again
  EXPECT_GT(disk.next(0.2).rmsDb(), kHeardDb);
  sound().stopSoundAction();
  EXPECT_EQ(settledAfterFrame().peak(), 0) << "gone after a fade of 40 ms";
}

struct Silencing {
  const char* name;
  void (*apply)(platform::Engine&, platform::AudioSource&);
};

void PrintTo(const Silencing& silencing, std::ostream* out) { *out << silencing.name; }

class SilencedSource : public TableSound, public ::testing::WithParamInterface<Silencing> {};

TEST_P(SilencedSource, fadesOutAndIsThenSilent) {
  ASSERT_GT(heardAfterFrame().rmsDb(), kHeardDb);
  GetParam().apply(engine, *sound().source_ground);
  EXPECT_GT(settledAfterFrame(0.05).rmsDb(), kHeardDb) << "fading, not cut";
  letFade();
  EXPECT_EQ(settledAfterFrame().peak(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Music, SilencedSource,
    ::testing::Values(
        Silencing{"destroyed", [](platform::Engine& e, platform::AudioSource& s) { e.destroy(s.gameObject()); }},
        Silencing{"stopped", [](platform::Engine&, platform::AudioSource& s) { s.stop(); }},
        Silencing{"disabled", [](platform::Engine&, platform::AudioSource& s) { s.setEnabled(false); }},
        Silencing{"inactive", [](platform::Engine&, platform::AudioSource& s) { s.gameObject().setActive(false); }}),
    [](const ::testing::TestParamInfo<Silencing>& info) { return std::string(info.param.name); });

}  // namespace
