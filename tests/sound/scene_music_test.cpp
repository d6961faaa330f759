// Which piece the background source plays: the lobby's in the lobby, the table's at the table.
#include <gtest/gtest.h>

#include "platform/audio_source.h"
#include "table/effects/razuzo_audio_manager.h"
#include "tests/support/table_scene_fixture.h"

namespace {

using razuzo::RazuzoAudioManager;

// Changes scenes on the virtual clock and reads the background source's clip, play count and
// playing state, with no mixer involved. Each change runs a further 0.1 s of frames before
// anything is checked.
class SceneMusic : public testing_support::TableSceneTest {
 protected:
  platform::AudioSource& ground() { return *RazuzoAudioManager::Instance->source_ground; }
  void change(const char* scene) {
    engine.loadScene(scene);
    runSeconds(0.1);
  }
};

TEST_F(SceneMusic, theLobbyHasItsOwnPieceFromItsStartAndTheTableGetsItsOwnBack) {
  open();
  runSeconds(0.2);
  EXPECT_EQ(ground().clip.name, "music/background");
  // Kept as a baseline because opening the table may already have counted plays: each of the two
  // changes below must add exactly one.
  const auto plays = ground().playCount();
  change("lobby");
  EXPECT_EQ(ground().clip.name, "music/lobby");
  EXPECT_TRUE(ground().isPlaying());
  EXPECT_TRUE(ground().loop);
  EXPECT_EQ(ground().playCount(), plays + 1) << "a new piece starts from its beginning";
  change(razuzo::kTableSceneName);
  EXPECT_EQ(ground().clip.name, "music/background");
  EXPECT_EQ(ground().playCount(), plays + 2);
}

TEST_F(SceneMusic, withTheMusicOffAChangeOfSceneStartsNothing) {
  open();
  runSeconds(0.2);
  // This call flips the switch, so it turns the music off only because it was on. The count is
  // taken afterwards to leave the flip itself out.
  RazuzoAudioManager::Instance->onChangeOnOffSoundNew();
  const auto plays = ground().playCount();
  change("lobby");
  EXPECT_EQ(ground().clip.name, "music/lobby") << "ready for when the music is switched on";
  EXPECT_FALSE(ground().isPlaying());
  EXPECT_EQ(ground().playCount(), plays);
}

}  // namespace
