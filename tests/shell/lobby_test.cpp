// The lobby as the user meets it: the gold it shows, the table background it remembers, the
// free gold of a rewarded video, and the way to the table.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/lobby_scene_fixture.h"

using namespace razuzo;
using testing_support::FakeVideo;

namespace {

constexpr const char* kNoVideo = "You got the maximum free gold today.";
constexpr const char* kOffer = "You will receive 10000 gold after watching the promotional video";

class Lobby : public testing_support::LobbySceneTest {};

TEST_F(Lobby, freshSettingsShowTheDefaultRecordAndTheFirstTable) {
  open();
  EXPECT_EQ(moneyText(), "10,000");
  EXPECT_EQ(lobby().moneyCurrent, 10000);
  EXPECT_EQ(highlights(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(engine.settings().getString(Const::keyPlayer(0), ""), Const::USER_DUMMY);
  EXPECT_EQ(lobby().tx_name->text, "vipPlayer");
}

TEST_F(Lobby, remembersTheStoredGoldAndTable) {
  storeUserMoney(1234567);
  engine.settings().setInt(Const::KEY_BG_SETTING, 2);
  open();
  EXPECT_EQ(moneyText(), "1,234,567");
  EXPECT_EQ(highlights(), (std::vector<bool>{false, false, true}));
}

TEST_F(Lobby, aStoredTableItDoesNotHaveLightsNone) {
  engine.settings().setInt(Const::KEY_BG_SETTING, 7);
  open();
  EXPECT_EQ(highlights(), (std::vector<bool>{false, false, false}));
}

TEST_F(Lobby, aDamagedRecordIsKeptAsideAndTheDefaultShown) {
  engine.settings().setString(Const::keyPlayer(0), "{\"user_name\":\"x\"");
  open();
  EXPECT_EQ(moneyText(), "10,000");
  EXPECT_EQ(engine.settings().getString(Const::keyPlayer(0) + ".unreadable", ""), "{\"user_name\":\"x\"");
}

TEST_F(Lobby, playingWithGoldOpensTheTable) {
  storeUserMoney(1);
  open();
  press(button("canvas/bt_play"));
  EXPECT_EQ(engine.sceneName(), kTableSceneName);
  EXPECT_EQ(tableOpened, 1);
}

struct BrokeCase {
  const char* name;
  bool adsExist;
  bool videoReady;
  const char* message;
};

void PrintTo(const BrokeCase& c, std::ostream* out) { *out << c.name; }

class LobbyBroke : public Lobby, public ::testing::WithParamInterface<BrokeCase> {};

TEST_P(LobbyBroke, playingWithoutGoldOffersFreeGoldInsteadOfTheTable) {
  std::optional<FakeVideo> video;
  if (GetParam().adsExist) video.emplace().loaded = GetParam().videoReady;
  storeUserMoney(0);
  open();
  press(button("canvas/bt_play"));
  runSeconds(0.5);
  EXPECT_EQ(engine.sceneName(), kLobbySceneName);
  EXPECT_EQ(tableOpened, 0);
  EXPECT_TRUE(popup().isShown());
  EXPECT_EQ(popup().tx_msg->text, GetParam().message);
  // Closing the refusal grants nothing; closing the offer starts the video, which pays later.
  closePopup();
  runSeconds(0.5);
  EXPECT_FALSE(popup().isShown());
  EXPECT_EQ(storedMoney(), 0);
  EXPECT_EQ(lobby().userMeInfo.money, 0);
  if (video) EXPECT_EQ(video->shown.size(), GetParam().videoReady ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LobbyBroke,
                         ::testing::Values(BrokeCase{"noAdvertising", false, false, kNoVideo},
                                           BrokeCase{"noVideoReady", true, false, kNoVideo},
                                           BrokeCase{"videoReady", true, true, kOffer}),
                         [](const auto& info) { return std::string(info.param.name); });

class LobbyCity : public Lobby, public ::testing::WithParamInterface<int> {};

TEST_P(LobbyCity, anIndexOutsideTheTablesChangesAndStoresNothing) {
  engine.settings().setInt(Const::KEY_BG_SETTING, 1);
  open();
  lobby().onChangeCity(GetParam());
  EXPECT_EQ(highlights(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(engine.settings().getInt(Const::KEY_BG_SETTING, -99), 1);
}

INSTANTIATE_TEST_SUITE_P(Indexes, LobbyCity, ::testing::Values(-1, 3));

TEST_F(Lobby, pressingATableLightsItAloneAndStoresIt) {
  open();
  press(button("canvas/panel_city/bt_city_2"));
  EXPECT_EQ(highlights(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(engine.settings().getInt(Const::KEY_BG_SETTING, -99), 2);
  press(button("canvas/panel_city/bt_city_0"));
  EXPECT_EQ(highlights(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(engine.settings().getInt(Const::KEY_BG_SETTING, -99), 0);
}

TEST_F(Lobby, eachEarnedRewardAddsTenThousandOnceAndTheLabelCountsToIt) {
  FakeVideo video;
  video.loaded = true;
  storeUserMoney(500);
  open();
  press(button("canvas/bt_free_gold"));
  EXPECT_EQ(popup().tx_msg->text, kOffer);
  closePopup();
  ASSERT_EQ(video.shown.size(), 1u);
  EXPECT_EQ(storedMoney(), 500) << "the gold comes with the reward, not with the popup";
  video.shown.front()();
  EXPECT_EQ(lobby().userMeInfo.money, 10500);
  EXPECT_EQ(storedMoney(), 10500);
  std::vector<std::string> shown;
  for (int frame = 0; frame < 30; ++frame) {
    engine.frame();
    if (shown.empty() || shown.back() != moneyText()) shown.push_back(moneyText());
  }
  ASSERT_GE(shown.size(), 5u) << "the label counts, it does not jump";
  EXPECT_EQ(shown.back(), "$ 10,500");
  runSeconds(1.0);
  EXPECT_EQ(storedMoney(), 10500) << "one reward, one grant";
}

TEST_F(Lobby, aRiseOfLessThanTenGoldStillArrivesOnTheLabel) {
  storeUserMoney(100);
  open();
  lobby().addMoneyUser(3);
  runSeconds(0.5);
  EXPECT_EQ(moneyText(), "$ 103");
  EXPECT_EQ(storedMoney(), 103);
}

TEST_F(Lobby, aRewardThatArrivesAfterTheLobbyIsGoneStillReachesTheStoredGold) {
  FakeVideo video;
  video.loaded = true;
  storeUserMoney(0);
  open();
  press(button("canvas/bt_free_gold"));
  closePopup();
  ASSERT_EQ(video.shown.size(), 1u);
  engine.loadSceneNow(kTableSceneName);
  ASSERT_FALSE(LobbyManager::Instance);
  video.shown.front()();
  EXPECT_EQ(storedMoney(), Const::MONEY_REWARD_VIDEO_ADS);
}

}  // namespace
