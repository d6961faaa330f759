// The autoplayed user in the lobby: it plays, and when broke takes a ready video's gold or,
// when none can be had, ends the run instead of waiting for ever.
#include <gtest/gtest.h>

#include "app/auto_player.h"
#include "tests/support/lobby_scene_fixture.h"

using namespace razuzo;
using testing_support::FakeVideo;

namespace {

class AutoPlayerInLobby : public testing_support::LobbySceneTest {
 protected:
  bool outOfGold = false;

  void startPlayer() {
    engine.random().seed(3);
    platform::GameObject& object = engine.createObject("autoplay");
    object.setKeepAlive(true);
    object.addComponent<AutoPlayer>().onOutOfGold = [this] { outOfGold = true; };
    open();
  }
  bool runUntil(const std::function<bool()>& condition, double seconds) {
    return engine.runUntil(condition, static_cast<std::uint64_t>(seconds * kFps));
  }
};

TEST_F(AutoPlayerInLobby, aUserWithGoldPressesPlay) {
  storeUserMoney(700);
  startPlayer();
  EXPECT_TRUE(runUntil([&] { return tableOpened == 1; }, 30));
  EXPECT_FALSE(outOfGold);
}

TEST_F(AutoPlayerInLobby, aBrokeUserWatchesAReadyVideoThenPlays) {
  FakeVideo video;
  video.loaded = true;
  storeUserMoney(0);
  startPlayer();
  ASSERT_TRUE(runUntil([&] { return !video.shown.empty(); }, 30));
  EXPECT_EQ(tableOpened, 0);
  video.shown.front()();
  EXPECT_TRUE(runUntil([&] { return tableOpened == 1; }, 30));
  EXPECT_EQ(storedMoney(), Const::MONEY_REWARD_VIDEO_ADS);
  EXPECT_FALSE(outOfGold);
}

TEST_F(AutoPlayerInLobby, aBrokeUserWithoutAVideoEndsTheRun) {
  FakeVideo video;  // the advertising exists, but no video ever loads
  storeUserMoney(0);
  startPlayer();
  EXPECT_TRUE(runUntil([&] { return outOfGold; }, 300));
  EXPECT_EQ(tableOpened, 0);
  EXPECT_EQ(storedMoney(), 0);
}

}  // namespace
