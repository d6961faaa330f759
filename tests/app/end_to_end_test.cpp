// The whole app on the virtual clock, as a player goes through it: an empty data folder,
// the lobby, the table through the loader's fade, rounds until an interstitial has come
// and gone, a rewarded video in the lobby, and the same gold on the next start.
#include <gtest/gtest.h>

#include <sstream>

#include "app/game_session.h"
#include "platform/button.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/text_label.h"
#include "round/razuzo_manager.h"
#include "round/round_settlement.h"
#include "round/user_account.h"
#include "rules/money_text.h"
#include "rules/user.h"
#include "shell/lobby_manager.h"
#include "shell/local_ad_network.h"
#include "table/controller/razuzo_game_state.h"
#include "table/panels/bt_money_bet_controller.h"
#include "table/panels/bt_user_action_controller.h"
#include "table/panels/popup_notice_controller.h"
#include "tests/support/temp_dir.h"

using namespace razuzo;

namespace {

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { MoneyText::useLocale(std::locale::classic()); }

  std::unique_ptr<GameSession> start() {
    AppOptions options;
    options.headless = true;  // ads close by themselves, as nobody sits at the run
    options.seed = 21;
    options.dataDir = dir.path.string();
    auto session = std::make_unique<GameSession>(options, std::make_unique<platform::ManualTimeSource>(), out);
    EXPECT_TRUE(session->open());
    return session;
  }
  static bool runUntil(GameSession& session, const std::function<bool()>& condition, double seconds = 120.0) {
    return session.engine().runUntil(condition, static_cast<std::uint64_t>(seconds * 64));
  }
  static void press(GameSession& session, platform::GameObject* button) {
    ASSERT_NE(button, nullptr);
    session.engine().queueInput([ref = button->ref()] {
      if (platform::GameObject* object = ref.get()) object->getComponent<platform::Button>()->click();
    });
    session.engine().frame();
  }
  static std::string lobbyGoldText() { return LobbyManager::Instance->txMoney->text; }
  std::int64_t storedGold(GameSession& session) {
    return User::fromStoredText(session.engine().settings().getString("player.0", ""))->money;
  }
  static bool shown(platform::Animator* animator, const char* parameter) {
    return animator && animator->getBool(parameter);
  }
  // One round: the smallest quick bet, and a stand at the user's turn.
  static void playRound(GameSession& session) {
    const int ended = session.history().roundsEnded();
    bool stood = false;
    ASSERT_TRUE(runUntil(session, [&] {
      if (!RazuzoManager::Instance) return false;
      const GameStates state = RazuzoManager::Instance->getGameState();
      BtMoneyBetController* bets = RazuzoGameState::Instance->btMoneyBetController;
      if (state == GameStates::PLAYER_BET && shown(bets->animaControl, "isShow") &&
          !RazuzoManager::Instance->mapBet.contains(0)) {
        bets->bt_money_small->getComponent<platform::Button>()->click();
      }
      if (!stood && state == GameStates::PLAYER_DRAW_ONE_MORE_CARD &&
          BtUserActionController::Instance->bt_Stand->activeInHierarchy()) {
        stood = BtUserActionController::Instance->bt_Stand->getComponent<platform::Button>()->click();
      }
      return session.history().roundsEnded() > ended;
    }));
  }

  testing_support::TempDir dir;
  std::ostringstream out;
};

TEST_F(EndToEnd, fromAnEmptyFolderThroughTheTableAndBackTheGoldLasts) {
  std::int64_t goldAtTheEnd = 0;
  {
    auto session = start();
    platform::Engine& engine = session->engine();
    ASSERT_TRUE(LobbyManager::Instance);
    EXPECT_EQ(lobbyGoldText(), "10,000");

    press(*session, engine.find("canvas/bt_play"));
    bool faded = false;
    ASSERT_TRUE(runUntil(*session, [&] {
      faded = faded || engine.find("SceneLoader") != nullptr;
      return RazuzoManager::Instance && RazuzoManager::Instance->getGameState() == GameStates::PLAYER_BET;
    }));
    EXPECT_TRUE(faded) << "the table opens behind the loader's fade";

    // Every fourth round end brings an interstitial; the round waits for its close.
    const LocalAdNetwork* ads = engine.find("AdmodManager")->getComponent<LocalAdNetwork>();
    ASSERT_NE(ads, nullptr);
    bool interstitialSeen = false;
    for (int round = 0; round < 5 && !interstitialSeen; ++round) {
      const int ended = session->history().roundsEnded();
      playRound(*session);
      runUntil(*session, [&] {
        interstitialSeen = interstitialSeen || ads->interstitialShown();
        return RazuzoManager::Instance->getGameState() == GameStates::PLAYER_BET || interstitialSeen;
      });
      EXPECT_GT(session->history().roundsEnded(), ended);
    }
    ASSERT_TRUE(interstitialSeen) << "no interstitial by the fourth round end";
    ASSERT_TRUE(runUntil(*session, [&] { return !ads->interstitialShown(); }));
    ASSERT_TRUE(runUntil(*session, [&] { return RazuzoManager::Instance->getGameState() == GameStates::PLAYER_BET; }))
        << "the round goes on after the close";
    EXPECT_EQ(engine.timeScale(), 1.0f);

    // Leave through the settings panel; the lobby shows what is stored.
    press(*session, engine.find("canvas/setting"));
    session->engine().runFrames(64);
    press(*session, engine.find("popups/panel_setting/exit"));
    EXPECT_TRUE(RazuzoManager::Instance) << "leaving asks first";
    press(*session, engine.find("popups/panel_setting/confirm_leave/bt_leave"));
    ASSERT_TRUE(runUntil(*session, [] { return static_cast<bool>(LobbyManager::Instance); }));
    const std::int64_t stored = storedGold(*session);
    EXPECT_EQ(lobbyGoldText(), MoneyText::full(stored));

    // Free gold: the offer, its close starts the video, watched to the end it pays 10,000.
    ASSERT_TRUE(runUntil(*session, [] { return Advertising::Instance->IsLoadedVideo(); }));
    press(*session, engine.find("canvas/bt_free_gold"));
    PopupNoticeController* offer = LobbyManager::Instance->popupNotice->getComponent<PopupNoticeController>();
    ASSERT_TRUE(offer->isShown());
    EXPECT_EQ(offer->tx_msg->text, "You will receive 10,000 gold after watching the promotional video");
    press(*session, offer->gameObject().find("bt_close"));
    ASSERT_TRUE(runUntil(
        *session, [&] { return storedGold(*session) == stored + 10'000; }, 30.0));
    ASSERT_TRUE(runUntil(
        *session, [&] { return lobbyGoldText() == MoneyText::full(stored + 10'000); }, 5.0));
    goldAtTheEnd = stored + 10'000;
  }
  auto again = start();
  EXPECT_EQ(lobbyGoldText(), MoneyText::full(goldAtTheEnd)) << "the next start shows the same gold";
}

nlohmann::ordered_json keptRound(const RoundRecord& round, std::int64_t staked) {
  using Json = nlohmann::ordered_json;
  return Json{{"round", round.toJson()},
              {"entry", {{"seats", Json::array({Json{{"playerId", 0}, {"staked", staked}, {"credited", 0}}})}}}};
}

// A game killed with a round in play: the next start settles it before the lobby opens, and
// the lobby says how.
TEST_F(EndToEnd, aRoundLeftInPlayByAKillIsSettledAtTheNextStartAndTheLobbySaysSo) {
  {
    platform::Log quiet;
    auto store = platform::openSettingsStore(dir.path.string(), quiet);
    UserAccount account(*store, quiet);
    User user = account.load();  // 10,000
    user.money -= 1500;          // the stake, taken before any card was dealt
    RoundRecord round;
    round.bets[0] = 1500;
    account.keepRound(user, keptRound(round, 1500));
  }
  auto session = start();
  EXPECT_NE(out.str().find("your last round was settled: +1,500 gold"), std::string::npos) << out.str();
  session->engine().runFrames(4);
  ASSERT_TRUE(LobbyManager::Instance);
  EXPECT_EQ(lobbyGoldText(), "10,000");
  PopupNoticeController* notice = LobbyManager::Instance->popupNotice->getComponent<PopupNoticeController>();
  ASSERT_TRUE(notice->isShown());
  EXPECT_EQ(notice->tx_msg->text, "Your last round was not dealt: your bet of 1,500 came back.");
  EXPECT_FALSE(session->engine().settings().hasKey(UserAccount::KEY_LOBBY_NOTICE)) << "said once";
}

// One that does not agree with the ledger (its stake edited by hand) pays nothing it claims:
// it is set aside, the stake the ledger shows comes back, and the lobby says so.
TEST_F(EndToEnd, aKeptRoundThatClaimsAStakeNeverTakenIsSetAsideAndTheLobbySaysSo) {
  {
    platform::Log quiet;
    auto store = platform::openSettingsStore(dir.path.string(), quiet);
    UserAccount account(*store, quiet);
    User user = account.load();
    user.money -= 1500;
    RoundRecord round;
    round.bets[0] = 1'000'000'000'000'000;
    account.keepRound(user, keptRound(round, 1'000'000'000'000'000));
  }
  auto session = start();
  EXPECT_NE(out.str().find("your last round could not be read and was set aside"), std::string::npos) << out.str();
  session->engine().runFrames(4);
  ASSERT_TRUE(LobbyManager::Instance);
  EXPECT_EQ(lobbyGoldText(), "10,000");
  PopupNoticeController* notice = LobbyManager::Instance->popupNotice->getComponent<PopupNoticeController>();
  ASSERT_TRUE(notice->isShown());
  EXPECT_EQ(notice->tx_msg->text, UserAccount::SET_ASIDE_NOTICE);
}

}  // namespace
