/*
 * Drives the table controller together with a running round and looks at what the player would
 * see: seat rings, the quick-bet panel, the action buttons and the pause behind the settings
 * panel. The path runs both ways: a click handler on the controller checks what the user may do
 * and calls the round engine, and the engine calls back into the controller, which refreshes the
 * views. Tests bring the round to a state with runToState or playHands, often replace the cards in
 * mapUserCards, and then act. Seat 0 is the user, 1 to 4 are bots and 5 is the dealer.
 */
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/button.h"
#include "rules/card_hand_ranking.h"
#include "rules/const.h"
#include "rules/user_utils.h"
#include "tests/table/view_fixture_controller.h"

namespace razuzo::test {
namespace {

using platform::GameObject;

class Controller : public ViewFixture {
 protected:
  static bool panelShown(const TableRig& rig) {
    return rig.actions->getComponent<platform::Animator>()->getBool("isShow");
  }
  // The order is hit, stand, double, insurance, the same as in DealCase::flags and in the
  // arguments of onShowPanelUserAction.
  static std::array<bool, 4> visibleButtons(const TableRig& rig) {
    return {rig.actions->bt_Hit->activeSelf(), rig.actions->bt_Stand->activeSelf(),
            rig.actions->bt_Double->activeSelf(), rig.actions->bt_Insurance->activeSelf()};
  }
  // The ring holds the betting seconds left and counts down; a stopped ring reads exactly 0.
  static float ring(const TableRig& rig, int id) {
    return rig.seats[static_cast<std::size_t>(id)]->sliderStroke->getComponent<platform::Slider>()->value;
  }
};

TEST_F(Controller, withNothingElseInTheSceneEveryCallIsSkippedSafely) {
  GameObject& root = make("controller", [](GameObject& object) { object.addComponent<RazuzoGameState>(); });
  RazuzoGameState& controller = *root.getComponent<RazuzoGameState>();
  EXPECT_EQ(RazuzoGameState::Instance.get(), &controller);
  EXPECT_EQ(RoundTableView::Instance.get(), &controller);
  controller.onPlayerBet();
  controller.onDrawMoneyBet(0, 500, false, false);
  controller.onDrawMoneyBet(2, 500, false, true);
  controller.onDealCardDraw();
  controller.onDrawHitMoreCard(0);
  controller.onDrawPlayerStand(0);
  controller.onShowCardDealer();
  controller.onDrawDealerHitCard();
  controller.onClearEndRound();
  controller.onClickHit();
  controller.onClickStand();
  controller.onClickDouble();
  controller.onClickInsurance();
  controller.onClickSetting();
  // A second of frames lets a delayed pause come due, 0.7 s after the click, if one had been
  // started.
  seconds(1.0);
  EXPECT_EQ(engine.timeScale(), 1.0f) << "no settings panel, no pause";
  EXPECT_FALSE(engine.log().contains("player me stand")) << "nothing is allowed without a round";
}

TEST_F(Controller, theBettingTimeFillsAndShowsTheQuickBetsAndStartsEveryRing) {
  TableRig rig = makeTable();
  RoundRecorder recorder;
  // The recorder must be registered before the betting state begins, or it would miss the quick
  // bets. It is removed at the end because it is a local, destroyed before the round.
  rig.round->addObserver(&recorder);
  ASSERT_TRUE(runToState(rig, GameStates::PLAYER_BET));
  const std::vector<std::int64_t> amounts = UserUtils::getListQuickBet(10000, rig.round->moneyReq);
  ASSERT_EQ(recorder.quickBets.size(), 1u);
  EXPECT_EQ(recorder.quickBets[0], amounts);
  EXPECT_TRUE(rig.bets->animaControl->getBool("isShow"));
  EXPECT_EQ(rig.bets->money_bet_small, amounts[0]);
  EXPECT_EQ(rig.bets->money_allin, 10000) << "the user's whole money, whatever the minimum bet";
  for (int id = 0; id < 5; ++id) {
    EXPECT_NEAR(ring(rig, id), Const::PLAYER_BET_TIMER_TIME_IN_SECONDS, 3 * kFrame) << id;
  }
  seconds(1.0);
  EXPECT_NEAR(ring(rig, 3), Const::PLAYER_BET_TIMER_TIME_IN_SECONDS - 1.0f, 3 * kFrame);
  rig.round->removeObserver(&recorder);
}

TEST_F(Controller, aStakeStopsItsSeatsRingAndTheUsersStakeHidesTheQuickBets) {
  TableRig rig = makeTable();
  ASSERT_TRUE(runToState(rig, GameStates::PLAYER_BET));
  seconds(1.0);
  rig.round->onPlayerBet(2, 1000);
  EXPECT_EQ(ring(rig, 2), 0.0f);
  EXPECT_GT(ring(rig, 0), 0.0f);
  EXPECT_TRUE(rig.bets->animaControl->getBool("isShow")) << "a bot's stake leaves the user's panel";
  rig.round->onPlayerBet(0, 1000);
  EXPECT_EQ(ring(rig, 0), 0.0f);
  EXPECT_FALSE(rig.bets->animaControl->getBool("isShow"));
}

TEST_F(Controller, theForcedMinimumBetHidesTheQuickBetsAsAPressWould) {
  TableRig rig = makeTable();
  ASSERT_TRUE(runToState(rig, GameStates::PLAYER_BET));
  // The extra 0.1 s carries the clock past the deadline, when a seat that has not bet is given the
  // minimum, moneyReq.
  seconds(Const::PLAYER_BET_TIMER_TIME_IN_SECONDS + 0.1);
  EXPECT_EQ(rig.round->mapBet.at(0), rig.round->moneyReq);
  EXPECT_FALSE(rig.bets->animaControl->getBool("isShow"));
  for (int id = 0; id < 5; ++id) EXPECT_EQ(ring(rig, id), 0.0f) << id;
}

TEST_F(Controller, aUserSeatAtTheOriginGetsNoChipsAndKeepsItsRingButTheQuickBetsStillHide) {
  RigLayout layout;
  // A position at the origin counts as no place: the bet is booked, but no chips are drawn, and
  // stopping the ring goes with drawing them.
  layout.userSeat = {};
  TableRig rig = makeTable(layout);
  ASSERT_TRUE(runToState(rig, GameStates::PLAYER_BET));
  seconds(1.0);
  rig.round->onPlayerBet(0, 1000);
  EXPECT_EQ(rig.round->mapBet.at(0), 1000);
  EXPECT_FALSE(rig.bets->animaControl->getBool("isShow"));
  EXPECT_GT(ring(rig, 0), 0.0f) << "no chips, no stop";
  const float before = ring(rig, 0);
  seconds(0.5);
  EXPECT_LT(ring(rig, 0), before);
}

TEST_F(Controller, aChipPlaceAtTheOriginKeepsThatBotsRingRunning) {
  TableRig rig = makeTable();
  // The same rule for a bot, this time through its chip place; seat 4 keeps its place and serves
  // as the control.
  rig.chipPlaces[3]->setLocalPosition({});
  ASSERT_TRUE(runToState(rig, GameStates::PLAYER_BET));
  rig.round->onPlayerBet(3, 1000);
  EXPECT_GT(ring(rig, 3), 0.0f);
  rig.round->onPlayerBet(4, 1000);
  EXPECT_EQ(ring(rig, 4), 0.0f);
}

struct DealCase {
  const char* name;
  std::vector<const char*> user;
  std::vector<const char*> dealer;
  std::array<bool, 4> flags;
};

void PrintTo(const DealCase& c, std::ostream* out) { *out << c.name; }

class AfterTheDeal : public Controller, public ::testing::WithParamInterface<DealCase> {};

// The deal's refresh shows the buttons the rule allows, or hides the panel: a blackjack
// allows nothing, an ace as the dealer's second card opens insurance.
TEST_P(AfterTheDeal, theActionPanelShowsWhatTheRuleAllows) {
  TableRig rig = makeTable();
  ASSERT_TRUE(runToState(rig, GameStates::DEAL_CARDS));
  const DealCase& c = GetParam();
  Hand user{}, dealer{};
  for (std::size_t i = 0; i < c.user.size(); ++i) user[i] = Card::fromString(c.user[i]);
  for (std::size_t i = 0; i < c.dealer.size(); ++i) dealer[i] = Card::fromString(c.dealer[i]);
  rig.round->mapUserCards[0] = user;  // before the deal is shown, 0.5 s into the state
  rig.round->mapUserCards[5] = dealer;
  // 0.6 s passes the 0.5 s mark at which the deal is shown and the panel refreshed from the
  // replaced cards.
  seconds(0.6);
  EXPECT_EQ(visibleButtons(rig), c.flags);
  EXPECT_EQ(panelShown(rig), c.flags[0] || c.flags[1] || c.flags[2] || c.flags[3]);
}

// The last row gives the dealer an ace as second card as well, so it shows that the user's
// blackjack rules out even insurance.
INSTANTIATE_TEST_SUITE_P(Hands, AfterTheDeal,
                         ::testing::Values(DealCase{"normal", {"10S", "6H"}, {"9D", "7C"}, {true, true, true, false}},
                                           DealCase{"dealerAce", {"10S", "6H"}, {"9D", "AC"}, {true, true, true, true}},
                                           DealCase{
                                               "blackjack", {"AS", "KH"}, {"9D", "AC"}, {false, false, false, false}}),
                         [](const ::testing::TestParamInfo<DealCase>& param) { return std::string(param.param.name); });

TEST_F(Controller, aUsersHitRefreshesThePanelAndAHitThatBustsHidesIt) {
  TableRig rig = makeTable();
  playHands(rig, hand({"10S", "2H"}), hand({"9D", "7C"}));
  CardMap& cards = rig.round->mapUserCards;
  rig.controller->onClickHit();
  ASSERT_EQ(CardHandRanking::totalNumberHandCards(cards[0]), 3);
  EXPECT_TRUE(engine.log().contains("playerid:0 hit more card"));
  // The drawn card comes from the round, so the outcome is not fixed: 12 plus a card worth 10
  // busts, anything lower does not.
  const bool bust = CardHandRanking::isBustCard(cards[0]);
  EXPECT_EQ(panelShown(rig), !bust);
  // A hand of 20 hit to bust by hand: the engine puts the card, the controller hides the panel.
  cards[0] = hand({"10S", "QH", "5D"});
  rig.controller->onDrawHitMoreCard(0);
  EXPECT_FALSE(panelShown(rig));
  EXPECT_EQ(visibleButtons(rig), (std::array<bool, 4>{false, false, false, false}));
}

TEST_F(Controller, aBotsHitIsLoggedAndLeavesTheUsersPanelAlone) {
  TableRig rig = makeTable();
  playHands(rig, hand({"10S", "2H"}), hand({"9D", "7C"}));
  // A lone stand button does not match what a hand of 12 allows, so a refresh by mistake would
  // show.
  rig.actions->onShowPanelUserAction(false, true, false, false);
  rig.controller->onDrawHitMoreCard(1);
  EXPECT_TRUE(engine.log().contains("playerid:1 hit more card"));
  EXPECT_EQ(visibleButtons(rig), (std::array<bool, 4>{false, true, false, false}));
  rig.controller->onDrawHitMoreCard(4);
  EXPECT_TRUE(engine.log().contains("playerid:4 hit more card"));
}

TEST_F(Controller, onlyTheUsersStandIsLoggedAndHidesThePanel) {
  TableRig rig = makeTable();
  playHands(rig, hand({"10S", "8H"}), hand({"9D", "7C"}));
  rig.actions->onShowPanelUserAction(true, true, true, false);
  const std::size_t linesBefore = engine.log().lines().size();
  rig.controller->onDrawPlayerStand(2);
  EXPECT_EQ(engine.log().lines().size(), linesBefore) << "a bot's stand changes nothing";
  EXPECT_TRUE(panelShown(rig));
  // One click makes the whole round trip: the handler logs and calls the engine, the engine
  // records seat 0 as standing, and the panel is hidden.
  rig.controller->onClickStand();
  EXPECT_EQ(engine.log().count("player me stand"), 1u);
  EXPECT_EQ(engine.log().count("playerid:0 stand cards"), 1u);
  EXPECT_EQ(rig.round->listUserSelectStand, std::vector<int>{0});
  EXPECT_FALSE(panelShown(rig));
  rig.controller->onClickStand();
  EXPECT_EQ(engine.log().count("player me stand"), 1u) << "after a stand no flag is up";
}

TEST_F(Controller, eachHandlerCallsTheEngineOnlyWhileItsOwnFlagIsUp) {
  TableRig rig = makeTable();
  RoundRecorder recorder;
  rig.round->addObserver(&recorder);
  playHands(rig, hand({"AS", "KH"}), hand({"9D", "AC"}));  // a blackjack: nothing allowed
  rig.controller->onClickHit();
  rig.controller->onClickStand();
  rig.controller->onClickDouble();
  rig.controller->onClickInsurance();
  EXPECT_TRUE(recorder.hits.empty());
  EXPECT_TRUE(recorder.stands.empty());
  EXPECT_TRUE(recorder.doubles.empty());
  EXPECT_TRUE(recorder.insurances.empty());
  EXPECT_FALSE(engine.log().contains("player me stand"));

  // The dealer keeps 9D and AC, so the second-card ace still opens insurance once the user's
  // blackjack is replaced by 11 points.
  rig.round->mapUserCards[0] = hand({"9S", "2H"});
  // The blackjack left no button up, so all four are put up by hand; only then can the insurance
  // button be seen to go away.
  rig.actions->onShowPanelUserAction(true, true, true, true);
  rig.controller->onClickInsurance();
  EXPECT_EQ(recorder.insurances, std::vector<int>{0});
  EXPECT_FALSE(rig.actions->bt_Insurance->activeSelf()) << "the insured seat's panel is refreshed at once";
  rig.controller->onClickInsurance();
  EXPECT_EQ(recorder.insurances.size(), 1u) << "the insurance flag is down once insured";
  rig.controller->onClickDouble();
  EXPECT_EQ(recorder.doubles.size(), 1u);
  rig.controller->onClickHit();
  EXPECT_TRUE(recorder.hits.empty()) << "nothing after a double";
  rig.round->removeObserver(&recorder);
}

TEST_F(Controller, aClickBeforeTheSeatsPlayPassesTheHandlersTestAndTheEngineIgnoresIt) {
  TableRig rig = makeTable();
  ASSERT_TRUE(runToState(rig, GameStates::CHECK_CARDS));
  rig.round->mapUserCards[0] = hand({"10S", "6H"});
  rig.round->mapUserCards[5] = hand({"9D", "7C"});
  // Two checks stand in line here. The handler asks only whether the cards allow a stand, which 16
  // points do, so it logs; the engine also looks at the state of the round and leaves
  // listUserSelectStand empty.
  rig.controller->onClickStand();
  EXPECT_TRUE(engine.log().contains("player me stand"));
  EXPECT_TRUE(rig.round->listUserSelectStand.empty());
}

TEST_F(Controller, clearingTheRoundWithoutCardOrChipViewsDoesNothingElse) {
  TableRig rig = makeTable();
  // One effect is started so that a clear reaching into the effects would empty the list.
  rig.effects->startAniWin({}, {1.0f, 1.0f, 1.0f});
  rig.controller->onClearEndRound();
  EXPECT_EQ(rig.effects->listObjectAni.size(), 1u) << "the effects are the round engine's to reset";
}

// The pause sets the time scale to 0, so scaleAfterASecond is 0 for paused and 1 for running, read
// one second after the click.
struct PauseCase {
  const char* name;
  double closeAfter;  // seconds of game time after the click; < 0: left open
  float scaleAfterASecond;
};

void PrintTo(const PauseCase& c, std::ostream* out) { *out << c.name; }

class SettingsPause : public Controller, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(SettingsPause, fallsAfterPointSevenSecondsOnlyWhileThePanelIsShown) {
  make("settings", [](GameObject& root) { root.addComponent<FakeSettingsPanel>(); });
  GameObject& root = make("controller", [](GameObject& object) { object.addComponent<RazuzoGameState>(); });
  auto& panel = *engine.find("settings")->getComponent<FakeSettingsPanel>();
  root.getComponent<RazuzoGameState>()->onClickSetting();
  EXPECT_EQ(panel.shows, 1);
  // Each branch lets one second pass in all, closing the panel on the way or, if it is left open,
  // checking just before 0.7 s that time still runs.
  if (GetParam().closeAfter >= 0.0) {
    seconds(GetParam().closeAfter);
    panel.onHideSetting();
    seconds(1.0 - GetParam().closeAfter);
  } else {
    seconds(0.7 - 2 * kFrame);
    EXPECT_EQ(engine.timeScale(), 1.0f);
    seconds(1.0 - 0.7 + 2 * kFrame);
  }
  EXPECT_EQ(engine.timeScale(), GetParam().scaleAfterASecond);
}

// closedEarly hides the panel before the pause falls, so it must not come at all;
// closedAfterThePause hides it once time has stopped, so hiding must lift the pause.
INSTANTIATE_TEST_SUITE_P(Closes, SettingsPause,
                         ::testing::Values(PauseCase{"leftOpen", -1.0, 0.0f}, PauseCase{"closedEarly", 0.3, 1.0f},
                                           PauseCase{"closedAfterThePause", 0.8, 1.0f}),
                         [](const ::testing::TestParamInfo<PauseCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(Controller, aSecondSettingsClickRestartsThePendingPause) {
  make("settings", [](GameObject& root) { root.addComponent<FakeSettingsPanel>(); });
  GameObject& root = make("controller", [](GameObject& object) { object.addComponent<RazuzoGameState>(); });
  auto& panel = *engine.find("settings")->getComponent<FakeSettingsPanel>();
  RazuzoGameState& controller = *root.getComponent<RazuzoGameState>();
  controller.onClickSetting();
  seconds(0.3);
  panel.onHideSetting();
  seconds(0.2);
  controller.onClickSetting();  // opened again 0.5 s after the first click
  // Now 0.8 s after the first click, whose pause was due at 0.7 s; the second one is due at 0.5 +
  // 0.7 = 1.2 s.
  seconds(0.3);
  EXPECT_EQ(engine.timeScale(), 1.0f) << "the first click's pause does not fall into the second opening";
  // One live task shows that the second click replaced the pending pause instead of adding to it.
  EXPECT_EQ(root.tasks().liveCount(), 1u);
  // 0.8 + 0.45 = 1.25 s, just past the 1.2 s at which the pause falls.
  seconds(0.45);
  EXPECT_EQ(engine.timeScale(), 0.0f);
}

}  // namespace
}  // namespace razuzo::test
