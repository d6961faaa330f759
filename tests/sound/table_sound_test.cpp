// The real table on the virtual clock, heard through the mixer and the disk audio driver.
#include <gtest/gtest.h>

#include <memory>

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
  EXPECT_EQ(settledFromNow().peak(), 0) << "the music stops at once";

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
  sound().playSoundOneShot(sound().moveChip);
  sound().playSoundResult(1, true);
  sound().startSoundActionDisCards();
  EXPECT_EQ(settledAfterFrame(0.3).peak(), 0);

  pressSetting("effects");
  sound().playSoundResult(1, true);
  EXPECT_GT(heardAfterFrame(0.3).rmsDb(), kHeardDb);
}

TEST_F(TableSound, twoOneShotsOfOneSourceInOneFrameAreBothHeardOnOneSample) {
  pressSetting("sound");  // the music off, so only the shots are heard
  auto& source = engine.createObject("shots").addComponent<platform::AudioSource>();
  source.playOneShot(sound().tickCountDown);
  const Samples one = heardAfterFrame(0.2);
  source.playOneShot(sound().tickCountDown);
  source.playOneShot(sound().tickCountDown);
  const Samples two = heardAfterFrame(0.2);
  ASSERT_GT(one.peak(), 1000);
  // Started in one update they begin on one sample, each at 1/sqrt(2) (91 of the mixer's
  // 128 steps): the mix is the sound twice over at that share. One of them alone would be
  // heard at 0.71 of a single shot.
  EXPECT_NEAR(two.peak(), 2.0 * 91.0 / 128.0 * one.peak(), one.peak() / 50.0);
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
};

TEST_F(TableMusic, aChangeOfSceneSwapsThePieceStreamedForTheNewScenesFromItsStart) {
  EXPECT_EQ(mixer->streamedMusic(), "music/background");
  const std::pair<const char*, const char*> changes[] = {{"lobby", "music/lobby"},
                                                         {razuzo::kTableSceneName, "music/background"}};
  for (const auto& [scene, music] : changes) {
    disk.mark();
    engine.loadScene(scene);
    runSeconds(0.1);
    EXPECT_EQ(mixer->streamedMusic(), music);
    const Samples heard = disk.next(sound_test::DiskAudio::kLatencySeconds + 0.5);
    EXPECT_TRUE(heard.find(frames(piece(music), 0, 2 * kTenth), volume())) << music << " from its first sample";
  }
}

TEST_F(TableMusic, goesRoundItsLoopWithoutAGapOrAJump) {
  const std::vector<std::int16_t> music = piece("music/background");
  const std::size_t length = music.size() / 2;
  // SDL_mixer moves a WAV to the whole second before the moment asked for: 1.5 s heard from
  // half a second before the end cover the join.
  ASSERT_TRUE(mixer->seekMusic(static_cast<double>(length) / 44100.0 - 0.5));
  disk.mark();
  const Samples heard = disk.next(sound_test::DiskAudio::kLatencySeconds + 1.5);
  std::vector<std::int16_t> join = frames(music, length - kTenth, kTenth);
  const std::vector<std::int16_t> start = frames(music, 0, kTenth);
  join.insert(join.end(), start.begin(), start.end());
  EXPECT_TRUE(heard.find(join, volume())) << "the piece's last 0.1 s and then its first, sample by sample";
}

TEST_F(TableSound, theDealingLoopGoesRoundUntilItIsStopped) {
  pressSetting("sound");
  sound().startSoundActionDisCards();
  engine.frame();
  disk.markAfterLatency();
  disk.next(sound().dealCard.seconds + 0.1);  // the clip has come round again
  EXPECT_GT(disk.next(0.2).rmsDb(), kHeardDb);
  sound().stopSoundAction();
  EXPECT_EQ(settledAfterFrame().peak(), 0);
}

struct Silencing {
  const char* name;
  void (*apply)(platform::Engine&, platform::AudioSource&);
};

void PrintTo(const Silencing& silencing, std::ostream* out) { *out << silencing.name; }

class SilencedSource : public TableSound, public ::testing::WithParamInterface<Silencing> {};

TEST_P(SilencedSource, isSilentFromTheNextFrame) {
  ASSERT_GT(heardAfterFrame().rmsDb(), kHeardDb);
  GetParam().apply(engine, *sound().source_ground);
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
