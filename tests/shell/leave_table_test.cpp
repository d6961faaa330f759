// Leaving the real table mid-round: whatever the round has decided is paid before the lobby
// reads the user's record, and nothing is paid twice.
#include <gtest/gtest.h>

#include "round/ledger_audit.h"
#include "round/user_account.h"
#include "shell/settings_manager.h"
#include "tests/support/table_scene_fixture.h"

using namespace razuzo;

namespace {

// Plays a round from an arranged deck to a chosen Moment, leaves the table in one of two ways and
// compares the gold in the lobby with what the rules owe. The order is fixed: arrangeDeck comes
// before open(), so the deck is ready for the shuffle, then reach, leave and the checks. reach
// walks the moments in the order listed here, except that the forced bet branches off early; a new
// moment needs its own stop there. The stored gold is judged against the case's figure and again
// through the credits in roundLog.
enum class Moment { Betting, ForcedBetUnderThePanel, Deal, UsersTurn, ShowdownEffects, ShowdownPaid };
enum class Way { SettingsExit, SceneChange };

// The cases below fill these fields by position, so a change of order here must be made in each of
// them too.
struct LeaveCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  Moment moment;
  Way way;
  std::vector<const char*> user;
  std::vector<const char*> dealer;
  // The cards the dealer draws; empty where its first two already make 17.
  std::vector<const char*> next;
  std::int64_t stored;  // the user's gold in the lobby, from 10,000 and a bet of 1,000
  const char* notice;   // what the lobby then says of the round
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class LeaveTable : public testing_support::TableRoundTest, public ::testing::WithParamInterface<LeaveCase> {
 protected:
  // The user's and the dealer's cards, then what the deck holds next; every bot holds 20.
  void arrangeDeck(const LeaveCase& c) {
    // Builds the deal order: the user's two cards, eight for the four bots, the dealer's two, then
    // the draws. The bots hold tens and pictures of hearts and diamonds, so a case must not use
    // those, or the deck would hold a card twice.
    std::vector<const char*> front = c.user;
    for (const char* text : {"10H", "KH", "10D", "KD", "QH", "JH", "QD", "JD"}) front.push_back(text);
    front.insert(front.end(), c.dealer.begin(), c.dealer.end());
    front.insert(front.end(), c.next.begin(), c.next.end());
    std::vector<Card> deck;
    for (const char* text : front) deck.push_back(*Card::fromString(text));
    testing_support::arrangeNextShuffle(deck);
  }

  std::int64_t storedMoney() {
    const auto user = User::fromStoredText(engine.settings().getString(Const::keyPlayer(0), ""));
    EXPECT_TRUE(user.has_value());
    // -1 equals no expected sum, so an unreadable record fails the caller's comparison as well.
    return user ? user->money : -1;
  }

  // Runs the round to the moment; the user has staked 1,000 (500 when it was forced).
  void reach(Moment moment) {
    runUntilState(GameStates::PLAYER_BET);
    // The user places no bet here: with the panel open the round stakes 500 by itself, which
    // leaves 10,000 - 500 = 9,500.
    if (moment == Moment::ForcedBetUnderThePanel) {
      RazuzoGameState::Instance->onClickSetting();
      runUntil([&] { return round().mapBet.contains(0); });
      ASSERT_EQ(engine.timeScale(), 0.0f) << "the panel holds the table paused";
      ASSERT_EQ(money(0), 9500);
      return;
    }
    round().onPlayerBet(0, 1000);
    // The stake leaves the stored record as soon as it is placed, so leaving at a later moment has
    // to return or settle it.
    ASSERT_EQ(storedMoney(), 9000);
    if (moment == Moment::Betting) return;
    runUntilState(GameStates::DEAL_CARDS);
    if (moment == Moment::Deal) return;
    waitForTurn();
    if (moment == Moment::UsersTurn) return;
    round().onPlayerStand(0);
    runUntilState(GameStates::SHOWDOWN);
    runSeconds(1.2);  // the effects are up, nothing is paid yet
    // Still 10,000 - 1,000: the win is pending, which sets this moment apart from ShowdownPaid.
    ASSERT_EQ(money(0), 9000);
    if (moment == Moment::ShowdownEffects) return;
    runSeconds(5);  // everything is paid; the round waits for its end
    // If the round had already moved on, the case would no longer test leaving during the
    // showdown.
    ASSERT_EQ(state(), GameStates::SHOWDOWN);
  }

  // SettingsExit goes through the exit button's handler and SceneChange goes round it, so the
  // settlement cannot hang on that handler alone. The one frame lets the lobby arrive before the
  // scene's name is checked.
  void leave(Way way) {
    if (way == Way::SettingsExit) {
      SettingManager::Instance->onClickExit();
    } else {
      engine.loadScene("lobby");
    }
    engine.frame();
    ASSERT_EQ(engine.sceneName(), "lobby");
  }
};

TEST_P(LeaveTable, paysWhatTheRulesOweBeforeTheLobbyReadsTheRecord) {
  const LeaveCase& c = GetParam();
  arrangeDeck(c);
  open();
  reach(c.moment);
  // An ASSERT that fails in reach ends only reach; without this return the test would leave from
  // the wrong moment and report misleading sums.
  if (HasFatalFailure()) return;
  leave(c.way);
  EXPECT_EQ(storedMoney(), c.stored);
  // Matters for the forced bet, which is left with the time scale at 0: the lobby must not inherit
  // the pause.
  EXPECT_EQ(engine.timeScale(), 1.0f);
  // Settled once: the books of the round add up to exactly that.
  std::int64_t credited = 0;
  // Credits to other ids are logged as well and count as 0 here.
  for (const auto& [id, amount] : roundLog.credits) credited += id == 0 ? amount : 0;
  const std::int64_t staked = c.moment == Moment::ForcedBetUnderThePanel ? 500 : 1000;
  // A win credits stake and winnings: 10,000 - 1,000 + 2,000 = 11,000. A drawn hand credits 1,000,
  // a loss nothing, and the returned forced bet gives 10,000 - 500 + 500. A win paid twice would
  // come to 13,000.
  EXPECT_EQ(10000 - staked + credited, c.stored);
  // The ledger says so too: the round's entry ends on the stored gold, and no round is left in play.
  const LedgerAudit audit = LedgerAudit::of(engine.settings());
  EXPECT_TRUE(audit.sound()) << audit.summary();
  EXPECT_EQ(engine.settings().getString(UserAccount::KEY_LOBBY_NOTICE, ""), c.notice);
}

// A dealer's 10C 6C makes 16 and draws the card in next: 5D gives 21, KS gives 26 and a bust. The
// last figure of a notice is the net result, so a win reads +1,000 and a drawn hand 0, though
// 2,000 and 1,000 are credited. The one empty notice belongs to the round that was fully paid at
// the table.
INSTANTIATE_TEST_SUITE_P(
    TableLeft, LeaveTable,
    ::testing::Values(
        LeaveCase{"duringTheBetting",
                  Moment::Betting,
                  Way::SettingsExit,
                  {"10S", "QS"},
                  {"10C", "7C"},
                  {},
                  10000,
                  "Your last round was not dealt: your bet of 1,000 came back."},
        LeaveCase{"withAForcedBetUnderTheSettingsPanel",
                  Moment::ForcedBetUnderThePanel,
                  Way::SettingsExit,
                  {"10S", "QS"},
                  {"10C", "7C"},
                  {},
                  10000,
                  "Your last round was not dealt: your bet of 500 came back."},
        LeaveCase{"duringTheDeal",
                  Moment::Deal,
                  Way::SettingsExit,
                  {"10S", "QS"},
                  {"10C", "7C"},
                  {},
                  11000,
                  "Your last round was played out: you bet 1,000 and stood on 20, the dealer made 17. +1,000"},
        LeaveCase{"duringTheUsersTurnTheHandStands",
                  Moment::UsersTurn,
                  Way::SettingsExit,
                  {"10S", "9S"},
                  {"10C", "7C"},
                  {},
                  11000,
                  "Your last round was played out: you bet 1,000 and stood on 19, the dealer made 17. +1,000"},
        LeaveCase{"duringTheUsersTurnTheDealerDrawsToTwentyOne",
                  Moment::UsersTurn,
                  Way::SettingsExit,
                  {"10S", "9S"},
                  {"10C", "6C"},
                  {"5D"},
                  9000,
                  "Your last round was played out: you bet 1,000 and stood on 19, the dealer made 21. -1,000"},
        LeaveCase{
            "duringTheUsersTurnTheDealerDrawsAndBusts",
            Moment::UsersTurn,
            Way::SettingsExit,
            {"10S", "9S"},
            {"10C", "6C"},
            {"KS"},
            11000,
            "Your last round was played out: you bet 1,000 and stood on 19, the dealer went bust with 26. +1,000"},
        LeaveCase{"duringTheShowdownEffects",
                  Moment::ShowdownEffects,
                  Way::SettingsExit,
                  {"10S", "QS"},
                  {"10C", "7C"},
                  {},
                  11000,
                  "Your last round was played out: you bet 1,000 and stood on 20, the dealer made 17. +1,000"},
        LeaveCase{"duringTheShowdownAfterTheWinWasPaid",
                  Moment::ShowdownPaid,
                  Way::SettingsExit,
                  {"10S", "QS"},
                  {"10C", "7C"},
                  {},
                  11000,
                  ""},
        LeaveCase{"aDrawnHandGetsItsStakeBack",
                  Moment::UsersTurn,
                  Way::SettingsExit,
                  {"10S", "7S"},
                  {"10C", "7C"},
                  {},
                  10000,
                  "Your last round was played out: you bet 1,000 and stood on 17, the dealer made 17. 0"},
        LeaveCase{"theSceneEndingAnotherWayDuringTheTurn",
                  Moment::UsersTurn,
                  Way::SceneChange,
                  {"10S", "9S"},
                  {"10C", "7C"},
                  {},
                  11000,
                  "Your last round was played out: you bet 1,000 and stood on 19, the dealer made 17. +1,000"},
        LeaveCase{"theSceneEndingAnotherWayDuringTheBetting",
                  Moment::Betting,
                  Way::SceneChange,
                  {"10S", "9S"},
                  {"10C", "7C"},
                  {},
                  10000,
                  "Your last round was not dealt: your bet of 1,000 came back."}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// The probe: 1,000 on 20 against the dealer's 17, the exit pressed while the win shows.
TEST_F(LeaveTable, aWinLeftDuringItsEffectIsCreditedOnceAndTheNextVisitSeatsItsGold) {
  // Shares the fixture but has no parameter: GetParam() works only in the TEST_P above, so the
  // cards are arranged by hand.
  arrange({"10S", "QS"}, {"10C", "7C"});
  open();
  reach(Moment::ShowdownEffects);
  ASSERT_EQ(storedMoney(), 9000);
  leave(Way::SettingsExit);
  EXPECT_EQ(storedMoney(), 11000);
  engine.runFrames(64);
  open();
  // A second settlement on the way back in would lift this above 11,000.
  EXPECT_EQ(money(0), 11000);
  EXPECT_EQ(storedMoney(), 11000);
}

// The question before leaving takes its keys over the panel: Escape stays, Enter leaves.
TEST_F(LeaveTable, theLeaveQuestionAnswersEscapeWithStayAndEnterWithLeave) {
  open();
  waitForBetting();
  // pressKey returns whether something took the key; here the table answers Escape by opening its
  // settings.
  ASSERT_TRUE(pressKey("escape"));
  runSeconds(1.0);
  platform::GameObject* question = engine.find("popups/panel_setting/confirm_leave");
  EXPECT_EQ(capOf(question->findChild("bt_leave")), "Enter");
  EXPECT_EQ(capOf(question->findChild("bt_stay")), "Esc");
  platform::Button* exit = engine.find("popups/panel_setting/exit")->getComponent<platform::Button>();
  exit->click();
  engine.frame();
  ASSERT_TRUE(question->activeSelf());
  // The question lies over the panel and takes Escape first, so one press closes the question
  // alone.
  EXPECT_TRUE(pressKey("escape"));
  EXPECT_FALSE(question->activeSelf());
  EXPECT_TRUE(SettingManager::Instance->isShown()) << "the key went on to close the panel";
  // Asks again, since Escape has just put the question away.
  exit->click();
  engine.frame();
  EXPECT_TRUE(pressKey("return"));
  EXPECT_EQ(engine.sceneName(), "lobby");
}

}  // namespace
