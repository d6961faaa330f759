/*
 * Tests the advertising controller and its local ad network, first in a bare scene with one button
 * over the whole screen, then at the real table. Time moves only when a test runs frames, so each
 * test builds the advertising, runs past the longest load, shows an ad, then closes it by a tap or
 * key or lets it run on. Request counts, reward payments, captured log lines and the engine's time
 * scale are the evidence read afterwards. The bare-scene tests pin down loading, retry and reward
 * rules. The table tests check that rounds, popups, keys and money respect an ad that is on
 * screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/art_catalogue.h"
#include "platform/button.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/image_element.h"
#include "platform/text_label.h"
#include "shell/admod_manager.h"
#include "shell/local_ad_network.h"
#include "shell/settings_manager.h"
#include "shell/table_key_map.h"
#include "table/panels/popup_notice_controller.h"
#include "tests/support/table_scene_fixture.h"

namespace {

namespace content = razuzo::content;
using razuzo::content::Art;

using platform::AdFormat;
using razuzo::AdmodManager;
using razuzo::AdSettings;
using razuzo::GameStates;
using razuzo::LocalAdNetwork;

constexpr int kFps = 64;
// Has to stay above the longest load even after rounding to frames: 2.05 * 64 = 131.2 becomes 131
// frames, about 2.047 s, still past 2 s.
constexpr double kLongestLoad = 2.05;  // the stand-in's loads take 0.5 to 2 s
constexpr const char* kNotReady = "Reward based video ad is not ready yet";

// Relies on the controller and the network sitting on the same object; the lookup result is
// dereferenced unchecked.
LocalAdNetwork& networkOf(AdmodManager& ads) { return *ads.gameObject().getComponent<LocalAdNetwork>(); }

platform::Vec2 centreOf(const platform::GameObject* object) {
  const platform::Vec3 at = object->position();
  return {at.x, at.y};
}

// Presses what a finger at this point reaches, in the next frame's input step.
void tap(platform::Engine& engine, platform::Vec2 at) {
  // The hit test uses a draw list built before the frame runs, so the target is whatever is on top
  // now, just as a player would see it.
  platform::GameObject* hit = platform::buildDrawList(engine).hitTest(at);
  // A failed ASSERT here leaves only this helper, not the calling test, so the caller goes on with
  // its own checks without a press having happened.
  ASSERT_NE(hit, nullptr) << "nothing to press at " << at.x << ", " << at.y;
  // The click runs later, inside the frame, so it holds a reference that can be checked instead of
  // a raw pointer: an object gone by then yields null and the press is dropped.
  engine.queueInput([ref = hit->ref()] {
    if (platform::GameObject* object = ref.get()) object->getComponent<platform::Button>()->click();
  });
  engine.frame();
}

// A light scene with a button over the whole screen, which no press may reach under an ad.
class Ads : public ::testing::Test {
 protected:
  // The callbacks below capture the fixture and count into these fields. GoogleTest makes a new
  // fixture for each test, so both counters start at zero every time.
  platform::Engine engine;
  int scenePresses = 0;
  int paid = 0;

  void SetUp() override {
    // A fixed seed makes the random load times the same on every run.
    engine.random().seed(11);
    // Must come before the advertising is built, or lines logged early would be lost to the counts
    // the tests make.
    engine.log().startCapture();
    engine.registerScene("lobby", [this](platform::Engine& e) {
      platform::GameObject& object = e.createObject("everywhere");
      auto& button = object.addComponent<platform::Button>();
      // Far larger than the corners probed later, which lie at most 13 by 9.9 from the origin, so
      // a press that misses an overlay lands here and is counted.
      button.hitSize = {100.0f, 100.0f};
      button.onClick = [this] { ++scenePresses; };
    });
    engine.loadSceneNow("lobby");
  }

  AdmodManager& build(AdSettings settings = {}) { return razuzo::buildAdvertising(engine, settings); }
  // Rounds to the nearest whole frame: 0.1 s is 6.4 frames and runs 6. Margins around a deadline
  // therefore need to be several frames wide.
  void runSeconds(double seconds) { engine.runFrames(static_cast<std::uint64_t>(std::lround(seconds * kFps))); }
  std::function<void()> payOnce() {
    return [this] { ++paid; };
  }
};

TEST_F(Ads, startAsksForAllThreeFormatsAndNothingIsReadyUntilTheLoadsReport) {
  AdmodManager& ads = build();
  LocalAdNetwork& network = networkOf(ads);
  // No frame has run yet, so the three requests must have been made during the build itself.
  EXPECT_EQ(network.requests(AdFormat::Banner), 1);
  EXPECT_EQ(network.requests(AdFormat::Interstitial), 1);
  EXPECT_EQ(network.requests(AdFormat::RewardedVideo), 1);
  EXPECT_TRUE(network.pauseWhileShown());
  EXPECT_EQ(network.appId(), ads.androidAppid);
  EXPECT_FALSE(ads.IsLoadedVideo());
  EXPECT_FALSE(ads.isInterstitialLoaded());
  // Asking too early must be harmless: nothing appears now, and the interstitial is not remembered
  // and shown once it loads.
  ads.ShowInterstitial();
  EXPECT_FALSE(network.interstitialShown());
  EXPECT_FALSE(network.bannerShown());

  runSeconds(kLongestLoad);
  EXPECT_TRUE(ads.IsLoadedVideo());
  EXPECT_TRUE(ads.isInterstitialLoaded());
  EXPECT_TRUE(network.bannerShown());
  EXPECT_EQ(razuzo::Advertising::Instance.get(), &ads);
}

TEST_F(Ads, aVideoClosedBeforeItsEndPaysNothingAndAnotherIsOfferedAfterTheDelay) {
  AdmodManager& ads = build();
  LocalAdNetwork& network = networkOf(ads);
  runSeconds(kLongestLoad);
  ads.ShowRewardBasedVideo(payOnce());
  ASSERT_TRUE(network.videoShown());
  // Closing at 60% leaves the reward unearned while the video is clearly under way.
  runSeconds(network.videoSeconds * 0.6);
  tap(engine, centreOf(network.videoCloseButton()));
  EXPECT_FALSE(network.videoShown());
  EXPECT_EQ(paid, 0);
  EXPECT_FALSE(ads.IsLoadedVideo());

  // The two waits bracket the retry: 0.1 s before the delay the count is still 1, and 0.1 s after
  // it the second request is out, with a longest load added so that it can report. The frame run
  // by the tap is only 1/64 s, well inside that margin.
  runSeconds(ads.retryDelaySeconds - 0.1);
  EXPECT_EQ(network.requests(AdFormat::RewardedVideo), 1) << "asked again before the delay";
  runSeconds(0.2 + kLongestLoad);
  EXPECT_EQ(network.requests(AdFormat::RewardedVideo), 2);
  EXPECT_TRUE(ads.IsLoadedVideo());
  // Twice the video's length gives a reward timer left running by the early close ample time to
  // show itself.
  runSeconds(network.videoSeconds * 2);
  EXPECT_EQ(paid, 0) << "the early close must never pay later";
}

TEST_F(Ads, aVideoWatchedToItsEndPaysOnceAndTheNextIsAskedForAtOnce) {
  AdmodManager& ads = build();
  LocalAdNetwork& network = networkOf(ads);
  runSeconds(kLongestLoad);
  ads.ShowRewardBasedVideo(payOnce());
  // Stops 0.2 s short of the end, and the next wait passes the end by 0.1 s, so the payment is
  // pinned to that short window.
  runSeconds(network.videoSeconds - 0.2);
  EXPECT_EQ(paid, 0);
  runSeconds(0.3);
  EXPECT_EQ(paid, 1);
  EXPECT_FLOAT_EQ(network.videoProgress(), 1.0f);
  // The replacement was requested on the reward, but loads take at least 0.5 s and only about 0.1
  // s has passed, so no video is offered yet.
  EXPECT_FALSE(ads.IsLoadedVideo());
  EXPECT_EQ(network.requests(AdFormat::RewardedVideo), 2);

  // The next video loads while the finished one is still on screen: its close keeps it offered.
  runSeconds(kLongestLoad);
  tap(engine, centreOf(network.videoCloseButton()));
  EXPECT_TRUE(ads.IsLoadedVideo());
  // Long enough for a retry wrongly started by the close to fire and load; the count staying at 2
  // shows that closing a finished video starts none.
  runSeconds(ads.retryDelaySeconds + kLongestLoad);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(network.requests(AdFormat::RewardedVideo), 2) << "no request beyond the one after the reward";
}

TEST_F(Ads, aVideoAskedForBeforeItIsReadyLogsAndItsCallbackNeverRuns) {
  AdmodManager& ads = build();
  LocalAdNetwork& network = networkOf(ads);
  int dropped = 0;
  ads.ShowRewardBasedVideo([&] { ++dropped; });
  EXPECT_EQ(engine.log().count(kNotReady), 1u);
  EXPECT_FALSE(network.videoShown());

  runSeconds(kLongestLoad);
  // A second callback goes in with the successful call. Only this one may run, which shows the
  // refused call's callback was not kept for the next video.
  ads.ShowRewardBasedVideo(payOnce());
  runSeconds(network.videoSeconds + 0.1);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(paid, 1);
}

TEST_F(Ads, withEveryRequestFailingTheRefusalsHoldAndEachFormatIsAskedAgainUntilOneLoads) {
  // A fail share of 1.0 refuses every request, so readiness stays false after the loads have had
  // time to report.
  AdmodManager& ads = build({.failShare = 1.0});
  LocalAdNetwork& network = networkOf(ads);
  runSeconds(kLongestLoad);
  EXPECT_FALSE(ads.IsLoadedVideo());
  EXPECT_FALSE(ads.isInterstitialLoaded());
  EXPECT_FALSE(network.bannerShown());
  ads.ShowInterstitial();
  EXPECT_FALSE(network.interstitialShown());
  ads.ShowRewardBasedVideo(payOnce());
  EXPECT_EQ(engine.log().count(kNotReady), 1u);
  EXPECT_FALSE(network.videoShown());

  // Exactly two requests each depends on the delay being long. If a failure takes as long as a
  // load, a third request could come at 0.5 + 0.5 s plus two delays, while this point is 4.1 s
  // plus one delay, so a delay under about 3.1 s could break the count.
  runSeconds(ads.retryDelaySeconds + kLongestLoad);
  for (AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo}) {
    EXPECT_EQ(network.requests(format), 2) << static_cast<int>(format);
  }
  network.setFailShare(0.0);
  // Requests already failed must wait out their delay before they can succeed, so the window is
  // one full delay plus one longest load.
  runSeconds(ads.retryDelaySeconds + kLongestLoad);
  EXPECT_TRUE(ads.IsLoadedVideo());
  EXPECT_TRUE(ads.isInterstitialLoaded());
  EXPECT_TRUE(network.bannerShown());
  EXPECT_EQ(paid, 0);
}

// Turning ads off removes the formats that interrupt play, while the video the player chooses to
// watch still loads and pays.
TEST_F(Ads, withAdsOffNoBannerNorInterstitialIsAskedForButTheVideoStillPays) {
  AdmodManager& ads = build({.off = true});
  LocalAdNetwork& network = networkOf(ads);
  runSeconds(kLongestLoad);
  EXPECT_EQ(network.requests(AdFormat::Banner), 0);
  EXPECT_EQ(network.requests(AdFormat::Interstitial), 0);
  EXPECT_FALSE(network.bannerShown());
  EXPECT_FALSE(ads.isInterstitialLoaded());
  ASSERT_TRUE(ads.IsLoadedVideo());
  ads.ShowRewardBasedVideo(payOnce());
  runSeconds(network.videoSeconds + 0.1);
  EXPECT_EQ(paid, 1);
}

TEST_F(Ads, anInterstitialClosedAwayFromTheTableOnlyAsksForTheNext) {
  AdmodManager& ads = build();
  LocalAdNetwork& network = networkOf(ads);
  runSeconds(kLongestLoad);
  // An unusual scale serves as a marker: if closing the interstitial reset time to 1, the check
  // after the tap would catch it.
  engine.setTimeScale(0.5f);
  ads.ShowInterstitial();
  ASSERT_TRUE(network.interstitialShown());
  EXPECT_FALSE(ads.isInterstitialLoaded()) << "a shown interstitial is used up";
  tap(engine, centreOf(network.interstitialCloseButton()));
  EXPECT_FALSE(network.interstitialShown());
  // The next interstitial is requested by the close itself, with no retry delay in between.
  EXPECT_EQ(network.requests(AdFormat::Interstitial), 2);
  EXPECT_FLOAT_EQ(engine.timeScale(), 0.5f);
  runSeconds(kLongestLoad);
  EXPECT_TRUE(ads.isInterstitialLoaded());
}

TEST_F(Ads, unattendedRunsCloseTheInterstitialAndAWatchedVideoByThemselves) {
  AdmodManager& ads = build({.autoCloseSeconds = 1.0});
  LocalAdNetwork& network = networkOf(ads);
  runSeconds(kLongestLoad);
  ads.ShowInterstitial();
  // 0.9 s and then 1.1 s in total straddle the one-second automatic close.
  runSeconds(0.9);
  EXPECT_TRUE(network.interstitialShown());
  runSeconds(0.2);
  EXPECT_FALSE(network.interstitialShown());

  ads.ShowRewardBasedVideo(payOnce());
  // The automatic close of a video counts from its end, not its start: half a second past the end
  // it is still up and paid, and at 1.1 s past it is gone without a second payment.
  runSeconds(network.videoSeconds + 0.5);
  EXPECT_TRUE(network.videoShown()) << "closed before a second had passed after its end";
  EXPECT_EQ(paid, 1);
  runSeconds(0.6);
  EXPECT_FALSE(network.videoShown());
  EXPECT_EQ(paid, 1);
}

// Each overlay, while up, takes every press but its own close button's; hidden it takes none.
TEST_F(Ads, anOverlayTakesEveryPressBelowItWhileShownAndNoneOnceClosed) {
  AdmodManager& ads = build();
  LocalAdNetwork& network = networkOf(ads);
  runSeconds(kLongestLoad);
  struct Row {
    const char* name;
    std::function<void()> show;
    platform::GameObject* close;
  };
  // The close buttons are fetched before either overlay is shown, so they have to exist while
  // hidden and stay the same objects throughout.
  for (const Row& row : {Row{"interstitial", [&] { ads.ShowInterstitial(); }, network.interstitialCloseButton()},
                         Row{"video", [&] { ads.ShowRewardBasedVideo(payOnce()); }, network.videoCloseButton()}}) {
    SCOPED_TRACE(row.name);
    const platform::Vec2 corners[] = {{0.0f, 0.0f}, {-13.0f, 9.5f}, {13.0f, -9.5f}, {-13.0f, -9.9f}};
    row.show();
    engine.frame();
    const platform::DrawList shownList = platform::buildDrawList(engine);
    // Null means the overlay swallows the press without being a button itself; the scene's button
    // under it would otherwise be returned.
    for (platform::Vec2 at : corners) EXPECT_EQ(shownList.hitTest(at), nullptr) << at.x << ", " << at.y;
    EXPECT_EQ(shownList.hitTest(centreOf(row.close)), row.close);
    const int before = scenePresses;
    tap(engine, centreOf(row.close));
    EXPECT_EQ(scenePresses, before) << "the close press went through";
    const platform::DrawList hiddenList = platform::buildDrawList(engine);
    EXPECT_EQ(hiddenList.hitTest(centreOf(row.close)), engine.find("everywhere"));
    EXPECT_EQ(hiddenList.hitTest({0.0f, 0.0f}), engine.find("everywhere"));
    // Covers both ways a replacement is requested, at once after the interstitial and after the
    // delay following the video closed early, so each row ends with its loads settled.
    runSeconds(ads.retryDelaySeconds + kLongestLoad);
  }
}

TEST_F(Ads, oneControllerHoweverOftenTheScenesAreEnteredAndItsVideoPlaysOnThroughThem) {
  // As a scene that makes the advertising would: every entry asks for it again.
  engine.registerScene("other", [](platform::Engine& e) {
    e.createObject("other");
    razuzo::buildAdvertising(e, {});
  });
  AdmodManager& ads = build();
  LocalAdNetwork& network = networkOf(ads);
  runSeconds(kLongestLoad);
  ads.ShowRewardBasedVideo(payOnce());
  // Six entries alternate, starting with "other" since the lobby is already loaded, so the
  // advertising is asked for again on entries 0, 2 and 4.
  for (int entry = 0; entry < 6; ++entry) {
    engine.loadScene(entry % 2 ? "lobby" : "other");
    engine.frame();
    int controllers = 0;
    // Only root objects are searched, so the controller has to live at the top level to be counted
    // here.
    for (platform::GameObject* root : engine.roots()) controllers += root->getComponent<AdmodManager>() ? 1 : 0;
    EXPECT_EQ(controllers, 1) << "entry " << entry;
  }
  EXPECT_EQ(AdmodManager::Instance.get(), &ads);
  EXPECT_TRUE(network.videoShown());
  EXPECT_TRUE(network.bannerShown());
  runSeconds(network.videoSeconds);
  EXPECT_EQ(paid, 1);
  // Still one banner request: the repeated builds gave back the existing controller without
  // starting its loads again.
  EXPECT_EQ(network.requests(AdFormat::Banner), 1);
}

// ---- at the real table ------------------------------------------------------------------

class AdsAtTable : public testing_support::TableSceneTest {
 protected:
  // Both stay null until makeAds runs, and the banner test uses that to build the advertising only
  // once.
  AdmodManager* ads = nullptr;
  LocalAdNetwork* network = nullptr;

  void makeAds(AdSettings settings = {}) {
    ads = &razuzo::buildAdvertising(engine, settings);
    network = &networkOf(*ads);
    runSeconds(kLongestLoad);  // the app makes them at start, well before the table opens
  }
  // Rounds as a player who stands on every hand plays them.
  void playUntil(const std::function<bool()>& condition, double maxSeconds) {
    runUntil(
        [&] {
          // The condition doubles as the player: each time it is polled it presses Stand if a hand
          // is waiting and the panel is fully shown, and only then tests what the caller is
          // waiting for.
          if (state() == GameStates::PLAYER_DRAW_ONE_MORE_CARD &&
              testing_support::shown(actionPanel().getComponent<platform::Animator>())) {
            actionPanel().bt_Stand->getComponent<platform::Button>()->click();
          }
          return condition();
        },
        maxSeconds);
  }
  razuzo::PopupNoticeController& popup() {
    return *engine.find("popups/popup_notice")->getComponent<razuzo::PopupNoticeController>();
  }
  void offerTheVideo() {
    // The empty balance is stored and the video loaded before the table opens, because the notice
    // depends on both: a broke user, and a video ready to offer.
    storeUserMoney(0);
    makeAds();
    open();
    runUntil([&] { return popup().isShown(); }, 10);
    runSeconds(1);  // down in its place
  }
};

// A keyboard player meets the offer and the video: each popup takes its keys before the
// table under it, and no key pays before the video's end or takes a reward once earned.
TEST_F(AdsAtTable, theOfferAndTheVideoAnswerTheirKeysAndShowThem) {
  offerTheVideo();
  EXPECT_EQ(capOf(engine.find("popups/popup_notice/bt_close")), "Enter");
  EXPECT_EQ(capOf(network->videoCloseButton()), "Esc");
  ASSERT_TRUE(pressKey("escape")) << "the notice's one way out";
  EXPECT_FALSE(popup().isShown());
  EXPECT_TRUE(network->videoShown());
  EXPECT_FALSE(razuzo::SettingManager::Instance->isShown()) << "the key went on to the table";
  runSeconds(1);
  // One second in, the confirm keys must do nothing. After the end, Return closes the same video,
  // so those keys can no longer cost the player a reward.
  for (const char* key : razuzo::PopupKeys::CONFIRM) EXPECT_FALSE(pressKey(key)) << key << " left the video early";
  EXPECT_TRUE(network->videoShown());
  runSeconds(network->videoSeconds);
  EXPECT_EQ(money(0), razuzo::Const::MONEY_REWARD_VIDEO_ADS);
  EXPECT_TRUE(pressKey("return"));
  EXPECT_FALSE(network->videoShown());
  EXPECT_EQ(money(0), razuzo::Const::MONEY_REWARD_VIDEO_ADS);
  runUntilState(GameStates::PLAYER_BET, 10);
}

TEST_F(AdsAtTable, escapeLeavesTheVideoBeforeItsEndWithNothingAsTheCrossDoes) {
  offerTheVideo();
  ASSERT_TRUE(pressKey("return"));
  ASSERT_TRUE(network->videoShown());
  runSeconds(network->videoSeconds * 0.5);
  EXPECT_TRUE(pressKey("escape"));
  EXPECT_FALSE(network->videoShown());
  // Half the video was watched and a full length more now passes, 1.5 lengths in all, so a reward
  // that was merely late would show in the balance.
  runSeconds(network->videoSeconds);
  EXPECT_EQ(money(0), 0);
  EXPECT_EQ(state(), GameStates::GAME_START);
  EXPECT_FALSE(razuzo::SettingManager::Instance->isShown());
}

TEST_F(AdsAtTable, theFourthRoundEndShowsTheInterstitialAndOnlyItsCloseLetsTheNextRoundStart) {
  // A large balance keeps the rounds going, so the broke user's video offer does not take the
  // interstitial's place.
  storeUserMoney(1'000'000);
  makeAds();
  open();
  playUntil([&] { return network->interstitialShown(); }, 200);
  // The count stands at 3 while the interstitial is up at the fourth round's end.
  EXPECT_EQ(logCount("stop game"), 3u);
  EXPECT_EQ(state(), GameStates::GAME_STOP);
  // The advertisement holds the table by stopping scaled time, yet its own close key must still
  // work at scale 0.
  EXPECT_FLOAT_EQ(engine.timeScale(), 0.0f);
  // A player who leaves it open for a minute comes back to the table as they left it.
  const std::int64_t before = money(0);
  const std::size_t starts = logCount("Start game");
  const std::size_t events = roundLog.events.size();
  runSeconds(60);
  EXPECT_EQ(state(), GameStates::GAME_STOP) << "the round went on under the advertisement";
  EXPECT_TRUE(network->interstitialShown());
  EXPECT_EQ(money(0), before) << "a stake was taken under it";
  EXPECT_EQ(logCount("Start game"), starts);
  EXPECT_EQ(roundLog.events.size(), events);
  // Only Escape leaves it, and the table under it does not see the key.
  EXPECT_EQ(capOf(network->interstitialCloseButton()), "Esc");
  EXPECT_FALSE(pressKey("return"));
  EXPECT_TRUE(network->interstitialShown());
  EXPECT_TRUE(pressKey("escape"));
  EXPECT_FALSE(network->interstitialShown());
  EXPECT_FALSE(razuzo::SettingManager::Instance->isShown());
  EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
  runUntilState(GameStates::PLAYER_BET, 5);
  EXPECT_EQ(network->requests(AdFormat::Interstitial), 2);
}

TEST_F(AdsAtTable, withAdsOffRoundsGoOnWithoutAnInterstitial) {
  storeUserMoney(1'000'000);
  makeAds({.off = true});
  open();
  // Five finished rounds go past the fourth, where the interstitial appears when ads are on.
  playUntil([&] { return logCount("stop game") == 5; }, 250);
  EXPECT_FALSE(network->interstitialShown());
  EXPECT_EQ(network->requests(AdFormat::Interstitial), 0);
}

TEST_F(AdsAtTable, aBrokeUserIsOfferedTheVideoAndWatchingItToTheEndPaysTenThousand) {
  storeUserMoney(0);
  makeAds();
  open();
  runUntil([&] { return popup().isShown(); }, 10);
  // The amount is spelled out here while the balance checks below read the constant, so this test
  // does not tie the two together.
  EXPECT_EQ(popup().tx_msg->text, "You will receive 10,000 gold after watching the promotional video");
  // Closing the notice is what starts the video; it is queued so that it runs in a frame's input
  // step like a real press.
  engine.queueInput([&] { popup().onClickClosePopup(); });
  runUntil([&] { return network->videoShown(); }, 3);
  runSeconds(network->videoSeconds + 0.1);
  EXPECT_EQ(money(0), razuzo::Const::MONEY_REWARD_VIDEO_ADS);
  // Paid, but still on screen: the table waits for the player to close it.
  runSeconds(20);
  EXPECT_TRUE(network->videoShown());
  EXPECT_EQ(state(), GameStates::GAME_START);
  EXPECT_EQ(roundLog.events, std::vector<std::string>{}) << "a bet was forced under the video";
  EXPECT_EQ(money(0), razuzo::Const::MONEY_REWARD_VIDEO_ADS);
  tap(engine, centreOf(network->videoCloseButton()));
  runUntilState(GameStates::PLAYER_BET, 10);
}

TEST_F(AdsAtTable, aBrokeUserWithoutAVideoIsToldNoneIsReadyYet) {
  storeUserMoney(0);
  // With every load failing the notice still appears, but its text has to change, since there is
  // no video to promise gold for.
  makeAds({.failShare = 1.0});
  open();
  runUntil([&] { return popup().isShown(); }, 10);
  EXPECT_EQ(popup().tx_msg->text, "No video is ready yet. Try again in a moment.");
}

// The banner stays clear of every button and of the user's money at the aspects the table
// supports, while the quick bets are up.
TEST_F(AdsAtTable, theBannerCoversNoButtonAndNotTheUsersMoney) {
  // The aspects run from 4:3 through 16:9 to 21:9, about 1.33, 1.78 and 2.33.
  for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1920, 1080}, std::pair{2520, 1080}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    engine.setScreenSize(width, height);
    // The advertising outlives each reopening of the table, so later sizes test the same banner
    // after a resize rather than a new one.
    if (!ads) makeAds();
    open();
    runUntil([&] { return state() == GameStates::PLAYER_BET && testing_support::shown(betPanel().animaControl); });
    runSeconds(0.5);
    const platform::DrawList list = platform::buildDrawList(engine);
    const platform::DrawItem* banner = list.find(network->bannerView());
    ASSERT_NE(banner, nullptr);
    const platform::Rect world = platform::Camera(width, height).worldBounds();
    EXPECT_GE(banner->bounds.bottom, world.bottom);
    EXPECT_GE(banner->bounds.left, world.left);
    EXPECT_LE(banner->bounds.right, world.right);
    int buttons = 0;
    for (const platform::DrawItem& item : list.items) {
      if (item.hit == platform::HitKind::Button) ++buttons;
      // Only buttons and the money panel are compared. The banner's own item must not count as a
      // button, or it would overlap itself and fail.
      if (item.hit != platform::HitKind::Button && item.sprite != content::sprite(Art::MoneyPanel).name) continue;
      EXPECT_FALSE(item.bounds.overlaps(banner->bounds)) << item.object->name();
    }
    // Guards against an empty pass: with no buttons in the list the overlap checks would succeed
    // without testing anything.
    EXPECT_GE(buttons, 4) << "the quick bets are not up";
  }
}

}  // namespace
