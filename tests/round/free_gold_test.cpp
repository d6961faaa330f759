// A user without gold at the start of a round: one offer of free gold, then waiting.

#include "tests/round/round_fixture.h"

namespace round_test {
namespace {

using GS = GameStates;

// The money is stored as 0 in SetUp, before a test calls open, so the table already finds a user
// who cannot bet when it loads. Tests set the rest of the scene themselves, first of all whether a
// video is there.
class FreeGold : public RoundTable {
 protected:
  void SetUp() override { storeUserMoney(0); }
};

// Two ways to have no video: no advertising at all, or advertising whose video has not loaded.
// Both must look the same to the user, so one test body runs for both.
struct NoVideoCase {
  const char* name;
  bool adsPresent;
};

class FreeGoldWithoutVideo : public FreeGold, public ::testing::WithParamInterface<NoVideoCase> {};

TEST_P(FreeGoldWithoutVideo, isRefusedOnceAndClosingThePopupLeavesForTheLobby) {
  open({.ads = GetParam().adsPresent});
  engine.runFrames(frames(2));
  ASSERT_EQ(effectsView->popups.size(), 1u);
  EXPECT_EQ(effectsView->popups[0].second, "No video is ready yet. Try again in a moment.");
  // The offer must fall on exactly this frame, the last one run so far; a popup shown earlier
  // would also give a count of 1 above.
  EXPECT_EQ(journal.firstFrame("popup"), frames(2));
  engine.runFrames(frames(10));
  EXPECT_EQ(effectsView->popups.size(), 1u) << "the popup is not shown again";
  EXPECT_EQ(state(), GS::GAME_START);
  EXPECT_EQ(logged("Start game"), 0u);

  // The first member of a popup entry is its close action and the second its text. The scene
  // change is looked at only after one more frame has run.
  effectsView->popups[0].first();
  engine.frame();
  EXPECT_EQ(engine.sceneName(), "lobby");
  EXPECT_FALSE(RazuzoManager::Instance);
}

INSTANTIATE_TEST_SUITE_P(FreeGold, FreeGoldWithoutVideo,
                         ::testing::Values(NoVideoCase{"noAdvertisingController", false},
                                           NoVideoCase{"noVideoReady", true}),
                         ByName());

TEST_F(FreeGold, aWatchedVideoCreditsTheRewardAndTheRoundStartsAtTheNextCheck) {
  open({.ads = true});
  // Set after open but before any frame runs, so the offer made two seconds in already finds a
  // video.
  ads->videoLoaded = true;
  engine.runFrames(frames(2));
  ASSERT_EQ(effectsView->popups.size(), 1u);
  EXPECT_EQ(effectsView->popups[0].second, "You will receive 10,000 gold after watching the promotional video");
  effectsView->popups[0].first();
  ASSERT_EQ(ads->rewards.size(), 1u);
  engine.runFrames(frames(5));
  EXPECT_EQ(state(), GS::GAME_START) << "no gold before the video pays";
  EXPECT_EQ(effectsView->popups.size(), 1u);

  // The test plays the advertiser: closing the popup only registered this callback, and gold comes
  // when it is called. Both the money at the table and the stored record must then show it.
  ads->rewards[0]();
  EXPECT_EQ(money(0), Const::MONEY_REWARD_VIDEO_ADS);
  EXPECT_EQ(storedUser().money, Const::MONEY_REWARD_VIDEO_ADS);
  const auto paid = now();
  const auto opened = runUntilState(GS::PLAYER_BET, frames(1));
  // The bound spans about one check interval, so the round has to start at the first check that
  // sees the money.
  EXPECT_LE(opened - paid, 13u) << "tested every 0.2 s of game time";
  EXPECT_EQ(logged("Start game"), 1u);
}

// A video that was not ready, or was closed before its reward, must not leave a broke user at
// a silent table: the offer comes again a little after the popup closed.
TEST_F(FreeGold, aVideoThatNeverPaidIsOfferedAgainAndWithoutOneTheLobbyIsOffered) {
  open({.ads = true});
  ads->videoLoaded = true;
  engine.runFrames(frames(2));
  effectsView->popups.at(0).first();
  engine.runFrames(frames(20));
  EXPECT_EQ(effectsView->popups.size(), 1u) << "not while the video is on screen";

  // Until this flag drops the video counts as on screen, so the pause is measured from here and
  // not from the closing of the popup.
  ads->videoLoaded = false;  // closed early: no reward
  const auto closedEarly = now();
  engine.runFrames(frames(1));
  ads->videoLoaded = true;  // the next video has loaded
  ASSERT_TRUE(engine.runUntil([&] { return effectsView->popups.size() == 2; }, frames(30)));
  EXPECT_EQ(effectsView->popups[1].second, "You will receive 10,000 gold after watching the promotional video");
  EXPECT_GE(now() - closedEarly, frames(5)) << "a pause after the video, for the next one to load";
  EXPECT_LE(now() - closedEarly, frames(5.5));

  // Cleared before the popup is closed, so no video can start and the pause runs from the closing
  // itself.
  ads->videoLoaded = false;
  effectsView->popups[1].first();  // this video is not ready after all
  const auto closedAgain = now();
  ASSERT_TRUE(engine.runUntil([&] { return effectsView->popups.size() == 3; }, frames(30)));
  EXPECT_GE(now() - closedAgain, frames(5));
  EXPECT_LE(now() - closedAgain, frames(5.25));
  EXPECT_EQ(effectsView->popups[2].second, "No video is ready yet. Try again in a moment.");
  effectsView->popups[2].first();
  engine.frame();
  EXPECT_EQ(engine.sceneName(), "lobby");
}

TEST_F(FreeGold, aPopupLeftOpenFromAnOfferThatWasMetDoesNothingWhenClosed) {
  open({.ads = true});
  ads->videoLoaded = true;
  engine.runFrames(frames(2));
  effectsView->popups.at(0).first();
  ads->videoLoaded = false;
  ASSERT_TRUE(engine.runUntil([&] { return effectsView->popups.size() == 2; }, frames(30)));
  ads->rewards.at(0)();  // the first video paid after all
  runUntilState(GS::PLAYER_BET, frames(1));
  // A video is made ready on purpose: without one, the count of rewards would stay at 1 even if
  // the old popup still tried to show a video.
  ads->videoLoaded = true;
  effectsView->popups[1].first();
  EXPECT_EQ(ads->rewards.size(), 1u) << "no second video for an offer that was met";
  EXPECT_EQ(money(0), Const::MONEY_REWARD_VIDEO_ADS);
}

TEST_F(FreeGold, theWaitForGoldStandsStillWhileTheGameIsPaused) {
  open({.ads = true});
  ads->videoLoaded = true;
  engine.runFrames(frames(2));
  effectsView->popups.at(0).first();
  // At time scale 0 frames still run but game time does not advance, so the check for gold never
  // comes due although the reward has arrived. Once time runs again, one check interval is enough.
  engine.setTimeScale(0.0f);
  ads->rewards.at(0)();
  engine.runFrames(frames(3));
  EXPECT_EQ(state(), GS::GAME_START);
  engine.setTimeScale(1.0f);
  runUntilState(GS::PLAYER_BET, 13);
}

TEST_F(FreeGold, aRewardThatArrivesAfterTheUserLeftTheTableIsHarmless) {
  open({.ads = true});
  ads->videoLoaded = true;
  engine.runFrames(frames(2));
  effectsView->popups.at(0).first();
  engine.loadScene("lobby");
  engine.frame();
  // Checked first, so that the callback below really runs with no table left to credit.
  ASSERT_FALSE(PlayerManager::Instance);
  EXPECT_NO_THROW(ads->rewards.at(0)());
}

}  // namespace
}  // namespace round_test
