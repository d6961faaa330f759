// Whole rounds of the real table scene on the virtual clock, checked by the clock and by
// what the views hold.
#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/draw_list.h"
#include "platform/text_label.h"
#include "table/cards/razuzo_card_manager.h"
#include "table/cards/roru_point_card_controller.h"
#include "table/chips/razuzo_chip_manager.h"
#include "table/chips/roru_money_bet_view_controller.h"
#include "table/effects/razuzo_animation_manager.h"
#include "tests/support/table_scene_fixture.h"

using namespace razuzo;
using testing_support::arrangeNextShuffle;
using testing_support::cards;
using testing_support::TableSceneTest;

namespace {

// Empty slots are left out, so the size of the result is the number of cards held.
std::vector<std::string> handText(const Hand& hand) {
  std::vector<std::string> result;
  for (const auto& slot : hand) {
    if (slot) result.push_back(slot->toString());
  }
  return result;
}

// The animator's "state" picks the layout of the stack. The tests below expect 1 for two open
// cards, 2 for three, 5 for the dealer's one open card and one back, and 6 for both dealer cards
// open. The stack must have been dealt already: at() throws for a seat without one.
int stackState(int playerId) {
  platform::GameObject* stack = RazuzoCardManager::Instance->mapPlayerIdCardStack.at(playerId);
  return stack->getComponent<platform::Animator>()->getInt("state");
}

using testing_support::shown;
using TableRound = testing_support::TableRoundTest;

// A deal the table's clearing cut short never ends: what waited for it must not wake up
// at the end of the next deal and set the bots to check their hands a second time.
TEST_F(TableRound, aDealClearedMidwayLeavesNothingWaitingForTheNextDeal) {
  open();
  betSmall();
  runUntilState(GameStates::DEAL_CARDS);
  runSeconds(0.7);  // the deal is being drawn
  RazuzoCardManager& cardViews = *RazuzoCardManager::Instance;
  // The handle is taken before Reset() so that it still stands for the cut-short deal; dealWait()
  // asked later, after the new draw, answers for the new deal.
  const platform::TaskRef cleared = RazuzoGameState::Instance->dealWait();
  ASSERT_FALSE(cleared.done());
  cardViews.Reset();
  engine.frame();
  EXPECT_TRUE(cleared.done()) << "a cleared deal never ends: nothing may wait for it";
  EXPECT_TRUE(cardViews.mapPlayerPointView.empty());

  // The deal is drawn again by hand on the cleared views. Its five point labels belong to the five
  // seats; the dealer's label comes only when its hidden card turns.
  RazuzoGameState::Instance->onDealCardDraw();
  runUntil([&] { return RazuzoGameState::Instance->dealWait().done(); });
  EXPECT_TRUE(cardViews.isDistributeDone);
  EXPECT_EQ(cardViews.mapPlayerPointView.size(), 5u) << "the next deal shows its points";
}

// The user's countdown ticks once as each of its last three seconds begins; the bots' do not.
TEST_F(TableRound, theUsersCountdownTicksThroughItsLastThreeSeconds) {
  open();
  runUntilState(GameStates::PLAYER_BET);
  // Each tick is looked for on a "sound_action" object of its own, by the last clip it played, so
  // the count is of ticks so far and not of ticks sounding now.
  auto ticks = [&] {
    int count = 0;
    for (platform::GameObject* sound : engine.find("audio")->children()) {
      const auto* source = sound->getComponent<platform::AudioSource>();
      if (sound->name() == "sound_action" && source && source->lastOneShot().name == "sound/tick") ++count;
    }
    return count;
  };
  // The betting time is 6 seconds. After 2.9 there are 3.1 left and no tick; 0.2 later there are
  // 2.9 left and the first has sounded. The other two follow before the bet is forced at 6.
  runSeconds(2.9);
  EXPECT_EQ(ticks(), 0);
  runSeconds(0.2);
  EXPECT_EQ(ticks(), 1) << "three seconds left";
  runUntil([&] { return round().mapBet.contains(0); });
  EXPECT_EQ(ticks(), 3);
}

// `first` and `second` are the user's cards against a dealer's 17; `sting` is the one clip that
// must be heard.
struct StingCase {
  const char* name;
  const char* first;
  const char* second;
  const char* sting;
};

// GoogleTest finds this by the type and prints the case's name in a failure instead of its raw
// bytes.
void PrintTo(const StingCase& c, std::ostream* out) { *out << c.name; }

class TableSting : public TableRound, public ::testing::WithParamInterface<StingCase> {};

// The user's result is heard as its effect appears: one sting, the user's own.
TEST_P(TableSting, theUsersResultIsHeardOnce) {
  const StingCase& c = GetParam();
  // 9 and 8 make 17, on which the dealer stands, so the result depends on the user's two cards
  // alone.
  arrange({c.first, c.second}, {"9C", "8D"});
  open();
  betSmall();
  if (std::string(c.sting) != "sound/blackjack") {  // a blackjack has no turn to play
    waitForTurn();
    press(actionPanel().bt_Stand);
  }
  runUntilState(GameStates::SHOWDOWN);
  // The effects appear one second after the showdown begins, so by now the sting has been played.
  runSeconds(1.5);
  int stings = 0;
  for (platform::GameObject* sound : engine.find("audio")->children()) {
    const auto* source = sound->getComponent<platform::AudioSource>();
    if (!source || sound->name() != "sound_action") continue;
    const std::string& name = source->lastOneShot().name;
    // All four stings are counted and not just the expected one, so a bot's result heard as well
    // would fail the count.
    if (name == "sound/win" || name == "sound/lose" || name == "sound/draw" || name == "sound/blackjack") {
      ++stings;
      EXPECT_EQ(name, c.sting);
    }
  }
  EXPECT_EQ(stings, 1);
}

// Against 17: 19 wins, ace and king are a blackjack, 17 draws and 16 loses. The name given to each
// case becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Results, TableSting,
                         ::testing::Values(StingCase{"win", "10S", "9H", "sound/win"},
                                           StingCase{"blackjack", "AS", "KH", "sound/blackjack"},
                                           StingCase{"draw", "10S", "7H", "sound/draw"},
                                           StingCase{"lose", "10S", "6H", "sound/lose"}),
                         [](const ::testing::TestParamInfo<StingCase>& info) { return std::string(info.param.name); });

TEST_F(TableRound, fiveBetsStartTheDealInTheSameFrame) {
  open();
  // The four bots have bet and the user has not, so the press below is the fifth and last bet.
  runUntil([&] { return round().mapBet.size() == 4; });
  EXPECT_EQ(state(), GameStates::PLAYER_BET);
  EXPECT_FALSE(round().mapBet.contains(0));
  press(betPanel().bt_money_small);
  // No frame is run between the press and this check: the press itself must start the deal.
  EXPECT_EQ(state(), GameStates::DEAL_CARDS);
  // Five seats and the dealer, who has id 5.
  EXPECT_EQ(round().mapUserCards.size(), 6u);
  EXPECT_EQ(round().mapBet.at(0), 2000);  // a fifth of 10,000
  EXPECT_FALSE(shown(betPanel().animaControl));
  // Longer than the 7 seconds after which unanswered betting leads to a deal. A timer left running
  // would force a bet or start the game again within this time, and the two log counts would show
  // it.
  runSeconds(8);
  EXPECT_EQ(logCount("Player bet"), 0u);
  EXPECT_EQ(logCount("Start game"), 1u);
}

TEST_F(TableRound, withoutTheUsersBetTheMinimumIsForcedAfterSixSecondsAndTheDealFollowsOneSecondLater) {
  open();
  // runUntilState() and runUntil() return the clock's time when the condition holds, so
  // differences between their results are the waits themselves.
  const double betting = runUntilState(GameStates::PLAYER_BET);
  EXPECT_DOUBLE_EQ(betting, 2.0);
  EXPECT_TRUE(shown(betPanel().animaControl));
  const double forced = runUntil([&] { return round().mapBet.contains(0); });
  EXPECT_DOUBLE_EQ(forced - betting, 6.0);
  EXPECT_EQ(round().mapBet.at(0), 500);
  // The bet leaves the money as it is placed: 10,000 - 500.
  EXPECT_EQ(money(0), 9500);
  EXPECT_EQ(logCount("Player bet"), 1u);
  EXPECT_FALSE(shown(betPanel().animaControl)) << "the forced bet hides the quick bets as a press would";
  // A forced bet completes the five as well, yet it does not start the deal in its own frame as a
  // pressed one does; that comes at 6 + 1 = 7 seconds.
  EXPECT_EQ(state(), GameStates::PLAYER_BET);
  const double dealt = runUntilState(GameStates::DEAL_CARDS);
  EXPECT_DOUBLE_EQ(dealt - betting, 7.0);
  EXPECT_EQ(roundLog.events.back(), "bet 0 500 forced");
}

TEST_F(TableRound, theUnshuffledDeckIsDealtTwoCardsASeatThenTheDealer) {
  CollectionUtil::setDrawSource([](int n) { return n - 1; });  // a shuffle that moves nothing
  open();
  runUntilState(GameStates::DEAL_CARDS);
  const CardMap& hands = round().mapUserCards;
  // The deck runs 2S 2H 2D 2C 3S and so on. Seat 0 takes cards 1 and 2, seat 1 takes 3 and 4, seat
  // 4 takes 9 and 10, which are the first two fours, and the dealer takes 11 and 12.
  EXPECT_EQ(handText(hands.at(0)), (std::vector<std::string>{"2S", "2H"}));
  EXPECT_EQ(handText(hands.at(1)), (std::vector<std::string>{"2D", "2C"}));
  EXPECT_EQ(handText(hands.at(4)), (std::vector<std::string>{"4S", "4H"}));
  EXPECT_EQ(handText(hands.at(5)), (std::vector<std::string>{"4D", "4C"}));
}

TEST_F(TableRound, theDealIsAnimatedThenPointsAndTheActionPanelShow) {
  // The user's 11 leaves room for a hit. The dealer's second card is the open one, a 7 here, so no
  // insurance is offered.
  arrange({"5S", "6S"}, {"10C", "7C"});
  open();
  betSmall();
  const double dealt = runUntilState(GameStates::DEAL_CARDS);
  RazuzoCardManager& cardViews = *RazuzoCardManager::Instance;
  runSeconds(0.5);
  EXPECT_FALSE(cardViews.isDistributeDone);
  const double done = runUntil([&] { return cardViews.isDistributeDone; });
  // 0.5 s before the deal is drawn, 0.65 s until the stacks lay out, 1 s more; each of the
  // thirteen short waits of the deal ends on a frame, so up to a frame later.
  EXPECT_GE(done - dealt, 0.5 + 0.65 + 1.0);
  // The upper bound allows one frame for each of the thirteen waits; a wait added to the deal
  // moves both bounds.
  EXPECT_LE(done - dealt, 0.5 + 0.65 + 1.0 + 13.0 / kFps);
  runSeconds(0.5);
  EXPECT_EQ(cardViews.mapPlayerIdCardStack.size(), 6u);
  for (int id = 0; id < 5; ++id) EXPECT_EQ(stackState(id), 1) << "seat " << id;
  EXPECT_EQ(stackState(5), 5) << "the dealer shows one card and its back";
  EXPECT_EQ(cardViews.mapPlayerPointView.size(), 5u) << "the dealer's points wait for its card to turn";
  EXPECT_FALSE(cardViews.mapPlayerPointView.contains(5));
  EXPECT_TRUE(shown(actionPanel().getComponent<platform::Animator>()));
  EXPECT_TRUE(actionPanel().bt_Hit->activeSelf());
  EXPECT_TRUE(actionPanel().bt_Double->activeSelf());
  EXPECT_FALSE(actionPanel().bt_Insurance->activeSelf());
  EXPECT_EQ(state(), GameStates::DEAL_CARDS) << "the panel shows before the user may act";
  // The state is still DEAL_CARDS, so the visible button must do nothing yet.
  press(actionPanel().bt_Hit);
  EXPECT_EQ(round().mapUserCards.size(), 6u);
  EXPECT_EQ(handText(round().mapUserCards.at(0)).size(), 2u) << "a press before the turn is ignored";

  waitForTurn();
  press(actionPanel().bt_Hit);
  EXPECT_EQ(handText(round().mapUserCards.at(0)).size(), 3u);
  // Time for the card to fly in and the hand to be laid out again; the hand in the round has had
  // it since the press.
  runSeconds(2.5);
  EXPECT_EQ(stackState(0), 2) << "three face-up cards";
  EXPECT_TRUE(logCount("playerid:0 hit more card") == 1u);
}

TEST_F(TableRound, aHitThatBustsPutsUpTheBustMarkerAndHidesTheActions) {
  // 10 + 6 + 10 = 26, so the one hit busts.
  arrange({"10S", "6S"}, {"10C", "7C"}, {"KS"});
  open();
  betSmall();
  waitForTurn();
  // This label is later replaced by another object named "bust", so the loop below asks the map
  // again instead of keeping this pointer.
  platform::GameObject* label = RazuzoCardManager::Instance->mapPlayerPointView.at(0);
  EXPECT_EQ(label->name(), "point");
  press(actionPanel().bt_Hit);
  EXPECT_EQ(handText(round().mapUserCards.at(0)), (std::vector<std::string>{"10S", "6S", "KS"}));
  EXPECT_FALSE(shown(actionPanel().getComponent<platform::Animator>())) << "a bust hand has no action left";
  // The card lands, the hand lays out as three cards, and a second later the marker replaces the label.
  runUntil([&] { return RazuzoCardManager::Instance->mapPlayerPointView.at(0)->name() == "bust"; }, 5);
  EXPECT_EQ(stackState(0), 2);
  // 10,000 less the bet of 2,000. The bet was taken when it was placed, so losing it changes
  // nothing more at the showdown.
  EXPECT_EQ(money(0), 8000);
  runUntilState(GameStates::DEALER_DRAW_CARD_OR_SHOW_DOWN, 10);  // the bust seat is finished
  runUntil([&] { return logCount("show down") == 1; });
  EXPECT_EQ(money(0), 8000) << "a bust bet is lost";
}

// While the table waits for the user, their seat glows and a prompt says what they can do;
// the prompt goes when they act, the glow when the table no longer waits for them.
TEST_F(TableRound, theSeatTheTableWaitsForIsMarkedAndThePromptGoesWhenThePlayerActs) {
  // 2 + 3 + 4 = 9: after the hit the user can still act, so the glow has a reason to stay while
  // the prompt goes.
  arrange({"2S", "3S"}, {"10C", "7C"}, {"4H"});
  open();
  platform::GameObject& glow = *engine.find("table/seats/seat_0/turn_glow");
  platform::GameObject& betPrompt = *betPanel().gameObject().findChild("tx_prompt");
  platform::GameObject& movePrompt = *actionPanel().gameObject().findChild("tx_prompt");
  platform::GameObject& badge = *engine.find("table/seats/seat_0/countdown_badge");
  auto seconds = [&] { return badge.findChild("tx_seconds")->getComponent<platform::TextLabel>()->text; };
  // Asks the draw list, picture or text, so an object counts only if it really reaches the screen;
  // being active in the scene is not enough.
  const auto drawn = [&](const platform::GameObject& object) {
    const platform::DrawList list = platform::buildDrawList(engine);
    return list.find(&object) != nullptr || list.find(&object, platform::DrawKind::Text) != nullptr;
  };
  EXPECT_FALSE(drawn(glow));
  waitForBetting();
  EXPECT_TRUE(drawn(glow));
  EXPECT_TRUE(drawn(betPrompt));
  EXPECT_EQ(betPrompt.getComponent<platform::TextLabel>()->text, "Place your bet");
  EXPECT_TRUE(drawn(badge));
  EXPECT_EQ(seconds(), "6") << "the whole seconds left of the betting time";
  runSeconds(1.5);
  // About 4.5 seconds are left and the badge shows 5: it rounds up.
  EXPECT_EQ(seconds(), "5");
  press(betPanel().bt_money_small);
  // The marks are compared after a frame, which lets them follow the new state.
  engine.frame();
  EXPECT_FALSE(drawn(betPrompt));
  EXPECT_FALSE(drawn(glow));
  EXPECT_FALSE(drawn(badge)) << "the user's ring stopped with the bet";

  waitForTurn();
  EXPECT_TRUE(drawn(glow));
  EXPECT_TRUE(drawn(movePrompt));
  EXPECT_EQ(movePrompt.getComponent<platform::TextLabel>()->text, "Your move");
  press(actionPanel().bt_Hit);
  engine.frame();
  EXPECT_FALSE(drawn(movePrompt)) << "the prompt goes with the first action";
  EXPECT_TRUE(drawn(glow)) << "the table still waits for the user";
  // A press while the card is on its way would be ignored, and the stand below would never happen.
  runUntil([&] { return !RazuzoCardManager::Instance->isDrawingCard(0); }, 3);
  press(actionPanel().bt_Stand);
  // Once the user stands, the table no longer waits for them, so the glow has to go as well as the
  // prompt.
  runSeconds(0.5);
  EXPECT_FALSE(drawn(glow));
  EXPECT_FALSE(drawn(movePrompt));
}

// One press, one action: a second press while the user's last card is still flying or face
// down is not taken; once that card shows, the next press is.
struct SecondPressCase {
  const char* name;
  // A pointer to the panel's member and not to a button: the cases are built before any table
  // exists, and the button is looked up on the live panel at the press.
  platform::GameObject* razuzo::BtUserActionController::*second;
  const char* taken;  // the second action, as the round's record has it, when pressed later
};

// Prints the case by its name; otherwise a failure would show the bytes of its pointers.
void PrintTo(const SecondPressCase& c, std::ostream* out) { *out << c.name; }

class TableSecondPress : public TableRound, public ::testing::WithParamInterface<SecondPressCase> {
 protected:
  // Keeps just the actions of seat 0, in the order they were taken. The bots act in the same log
  // and would otherwise mix in.
  std::vector<std::string> userEvents() {
    std::vector<std::string> events;
    for (const std::string& event : roundLog.events) {
      if (event.starts_with("hit 0") || event.starts_with("stand 0") || event.starts_with("double 0")) {
        events.push_back(event);
      }
    }
    return events;
  }
};

TEST_P(TableSecondPress, whileTheCardIsOnItsWayIsIgnored) {
  // 5, then 9 with the 4H, then 14 with the 5H: neither card busts the hand, so a refused second
  // action can only be due to the card on its way.
  arrange({"2S", "3S"}, {"10C", "7C"}, {"4H", "5H"});
  open();
  betSmall();
  waitForTurn();
  press(actionPanel().bt_Hit);
  // In the same frame as the hit. `.*` binds more loosely than the call and the dot, so
  // GetParam().second is read first and then applied to the panel.
  press(actionPanel().*GetParam().second);
  runSeconds(0.2);
  // Tried again 0.2 seconds later, with the card in flight: both early presses must leave no trace
  // in the record.
  press(actionPanel().*GetParam().second);
  EXPECT_EQ(userEvents(), std::vector<std::string>{"hit 0 4H"});
  runUntil([&] { return !RazuzoCardManager::Instance->isDrawingCard(0); }, 3);
  // The same press, now with the card shown, is taken. This proves that the earlier ones were
  // refused for their timing alone.
  press(actionPanel().*GetParam().second);
  EXPECT_EQ(userEvents(), (std::vector<std::string>{"hit 0 4H", GetParam().taken}));
}

// The second hit draws the next arranged card, 5H. The double is taken on three cards and records
// 2,000, the size of the first bet.
INSTANTIATE_TEST_SUITE_P(
    Actions, TableSecondPress,
    ::testing::Values(SecondPressCase{"hit", &razuzo::BtUserActionController::bt_Hit, "hit 0 5H"},
                      SecondPressCase{"stand", &razuzo::BtUserActionController::bt_Stand, "stand 0"},
                      SecondPressCase{"double", &razuzo::BtUserActionController::bt_Double, "double 0 2000"}),
    [](const ::testing::TestParamInfo<SecondPressCase>& info) { return std::string(info.param.name); });

// A finished hand's label shows the one total that counts: a doubled hand's when its card is
// up, the dealer's once it is done.
TEST_F(TableRound, aFinishedHandsLabelShowsTheTotalThatCounts) {
  // The user's ace and 7 count 8 or 18, and the 3D makes 11 or 21. The dealer's ace and 6 count 7
  // or 17.
  arrange({"AS", "7S"}, {"AC", "6C"}, {"3D"});
  open();
  betSmall();
  waitForTurn();
  // The label has one layout for a single total and one for two; the active canvas tells which
  // text is valid, and two totals are joined as low/high.
  auto label = [](int playerId) {
    const auto* view =
        RazuzoCardManager::Instance->mapPlayerPointView.at(playerId)->getComponent<RoruPointCardController>();
    return view->canvas1Point->activeSelf() ? view->txViewPoint01_1Point->text
                                            : view->txViewPoint01_2Point->text + "/" + view->txViewPoint02_2Point->text;
  };
  EXPECT_EQ(label(0), "8/18");
  press(actionPanel().bt_Double);
  // The total with the doubled card may be shown only when that card is up, so the label is read
  // after the draw has ended.
  runUntil([&] { return !RazuzoCardManager::Instance->isDrawingCard(0); }, 3);
  EXPECT_EQ(label(0), "21") << "A 7 3 doubled";
  // The dealer's label does not exist until its hidden card has turned, and at() in label() would
  // throw before that.
  runUntil([&] { return RazuzoCardManager::Instance->mapPlayerPointView.contains(5); });
  EXPECT_EQ(label(5), "7/17") << "the dealer has yet to decide";
  runUntilState(GameStates::SHOWDOWN);
  EXPECT_EQ(label(5), "17") << "the dealer stands on a soft 17";
}

TEST_F(TableRound, theDealerTurnsItsCardShowsItsPointsAndDrawsOnGameTime) {
  // The user stands on 19. The dealer holds 16, must draw, and reaches 21 with the 5H, so exactly
  // one dealer draw is timed.
  arrange({"10S", "9S"}, {"10C", "6C"}, {"5H"});
  open();
  betSmall();
  waitForTurn();
  press(actionPanel().bt_Stand);
  EXPECT_EQ(logCount("player me stand"), 1u);
  const double dealerTurn = runUntilState(GameStates::DEALER_DRAW_CARD_OR_SHOW_DOWN);
  const double reveal = runUntil([&] { return !roundLog.events.empty() && roundLog.events.back() == "reveal"; });
  // The dealer's turn in order: 1.5 s to the reveal, 1 s to its points, 1.5 s to the card and 2 s
  // to the showdown, 6 s in all. The comparison allows only rounding error, so a wait that is one
  // frame off fails.
  EXPECT_DOUBLE_EQ(reveal - dealerTurn, 1.5);
  // This half second lies inside the 1 s between reveal and points and does not add to it, since
  // `points` is measured from `reveal`.
  runSeconds(0.5);
  EXPECT_EQ(stackState(5), 6) << "both dealer cards face up";
  const double points = runUntil([&] { return RazuzoCardManager::Instance->mapPlayerPointView.contains(5); });
  EXPECT_DOUBLE_EQ(points - reveal, 1.0);
  const double draw = runUntil([&] { return roundLog.events.back() == "dealer draws 5H"; });
  EXPECT_DOUBLE_EQ(draw - points, 1.5);
  const double showdown = runUntilState(GameStates::SHOWDOWN);
  EXPECT_DOUBLE_EQ(showdown - draw, 2.0);
  EXPECT_EQ(logCount("dealer more card"), 1u);
  EXPECT_EQ(handText(round().mapUserCards.at(5)), (std::vector<std::string>{"10C", "6C", "5H"}));
}

TEST_F(TableRound, aWonBetIsCreditedOneAndAHalfSecondsAfterTheEffects) {
  // The small bet is a fifth of the money, so 5,000 gives a bet of 1,000.
  storeUserMoney(5000);
  arrange({"10S", "9S"}, {"10C", "7C"});
  open();
  betSmall();
  EXPECT_EQ(round().mapBet.at(0), 1000);
  waitForTurn();
  press(actionPanel().bt_Stand);
  const double showdown = runUntilState(GameStates::SHOWDOWN);
  // A reference to the manager's own list, so the conditions below see effects as they are added
  // and cleared.
  auto& effects = RazuzoAnimationManager::Instance->listObjectAni;
  // One effect for each of the five seats.
  const double shownAt = runUntil([&] { return effects.size() == 5; });
  EXPECT_DOUBLE_EQ(shownAt - showdown, 1.0);
  EXPECT_EQ(money(0), 4000);
  // 5,000 - 1,000 + 2,000: the credit is the bet returned and as much again won. Until it comes
  // the money stays at 4,000.
  const double credited = runUntil([&] { return money(0) == 6000; });
  EXPECT_DOUBLE_EQ(credited - shownAt, 1.5);
  ASSERT_FALSE(roundLog.credits.empty());
  EXPECT_EQ(roundLog.credits.front(), (std::pair<int, std::int64_t>{0, 2000}));
  // The money label counts to the new amount and the record is stored at once.
  runSeconds(0.5);
  auto* label = seats().listGamePlayer[0]->seatObject().find("info/panel_player_money/tx_player_money");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getComponent<platform::TextLabel>()->text, "$ 6,000");
  // Read back from the settings and not from the live user, which proves the new amount was stored
  // and not just shown.
  EXPECT_EQ(User::fromStoredText(engine.settings().getString("player.0", ""))->money, 6000);
  // The round ends, the table is cleared, and the next one starts by itself.
  runUntilState(GameStates::GAME_START);
  // A new round must find no effects, cards or chips of the old one; the maps have to be emptied
  // along with the views.
  EXPECT_TRUE(effects.empty());
  EXPECT_TRUE(RazuzoCardManager::Instance->mapPlayerIdCardStack.empty());
  EXPECT_TRUE(RazuzoChipManager::Instance->mapPlayerChipBet.empty());
  EXPECT_EQ(logCount("stop game"), 1u);
  runUntilState(GameStates::PLAYER_BET);
}

// `dealer` gives the hidden card and then the open one, `moneyEnd` the user's money after
// settling, and `botsWin` how the bots' 20s fare against that dealer.
struct InsuranceCase {
  const char* name;
  std::vector<const char*> dealer;
  std::int64_t moneyEnd;
  std::int64_t insuranceCredit;  // 0: lost
  const char* amount;            // the user's result over the round, on their stamp
  bool botsWin;
  friend void PrintTo(const InsuranceCase& c, std::ostream* out) { *out << c.name; }
};

class TableInsurance : public TableRound, public ::testing::WithParamInterface<InsuranceCase> {};

TEST_P(TableInsurance, isSettledApartFromTheBet) {
  const InsuranceCase& c = GetParam();
  storeUserMoney(5000);
  // In the order of the deal: the user's 19, a 20 for each of the four bots, and then the dealer's
  // two cards. The dealer's second card is open and is an ace in both cases, which is what offers
  // the insurance.
  std::vector<Card> front = cards({"10S", "9S", "10H", "KH", "10D", "KD", "QH", "JH", "QD", "JD"});
  for (const char* card : c.dealer) front.push_back(*Card::fromString(card));
  arrangeNextShuffle(front);
  open();
  betSmall();
  waitForTurn();
  ASSERT_TRUE(actionPanel().bt_Insurance->activeSelf());
  press(actionPanel().bt_Insurance);
  // Half of the bet of 1,000. It is kept apart from mapBet and paid at once: 5,000 - 1,000 - 500 =
  // 3,500.
  EXPECT_EQ(round().mapInsurance.at(0), 500);
  EXPECT_EQ(money(0), 3500);
  EXPECT_FALSE(actionPanel().bt_Insurance->activeSelf()) << "the panel is refreshed: an insurance is taken once";
  // Pressed although the button is hidden: the refusal must not rest on the panel alone, or the
  // money would drop to 3,000.
  press(actionPanel().bt_Insurance);
  EXPECT_EQ(money(0), 3500) << "a second insurance is refused";
  press(actionPanel().bt_Stand);
  const double showdown = runUntilState(GameStates::SHOWDOWN);
  // Each seat shows what the round made it, bet and insurance together; the user's on their stamp.
  runSeconds(1.5);
  std::vector<std::string> shownAmounts;
  std::vector<std::string> expectedAmounts;
  int stamps = 0;
  // The user's amount sits inside a stamp, under "amount_tag"; a bot's is a label of its own on
  // the canvas. The two kinds are told apart by that.
  for (platform::GameObject* object : engine.find("labels/trash_canvas")->children()) {
    if (platform::GameObject* tag = object->findChild("amount_tag")) {
      ++stamps;
      EXPECT_EQ(tag->findChild("tx_result_amount")->getComponent<platform::TextLabel>()->text, c.amount);
    } else if (object->name() == "tx_result_amount") {
      shownAmounts.push_back(object->getComponent<platform::TextLabel>()->text);
    }
  }
  // Built from the bets the bots really placed, in seat order, which is also the order the labels
  // are expected in.
  for (int bot = 1; bot <= 4; ++bot) {
    const std::int64_t bet = round().mapBet.at(bot);
    expectedAmounts.push_back(c.botsWin ? MoneyText::change(bet) : MoneyText::change(-bet));
  }
  EXPECT_EQ(stamps, 1);
  EXPECT_EQ(shownAmounts, expectedAmounts);
  runUntil([&] { return logCount("show down") == 1; });
  EXPECT_EQ(money(0), c.moneyEnd);
  // A lost insurance has no credit to look for; a won one must be credited as an entry of its own
  // and not merged with the bet.
  if (c.insuranceCredit > 0) {
    EXPECT_NE(
        std::find(roundLog.credits.begin(), roundLog.credits.end(), std::pair<int, std::int64_t>{0, c.insuranceCredit}),
        roundLog.credits.end());
  }
  EXPECT_GT(now() - showdown, 11.0);
}

// Start from 3,500 after bet and insurance. Against a blackjack the 19 loses its 1,000, but the
// insurance returns 500 and pays 1,000: 5,000, no change over the round. Against 18 the insurance
// is lost and the bet brings 2,000: 5,500, which is +500.
INSTANTIATE_TEST_SUITE_P(
    DealerAce, TableInsurance,
    ::testing::Values(InsuranceCase{"dealerBlackjack", {"KC", "AC"}, 5000, 1500, "Bet back", false},
                      InsuranceCase{"dealerWithoutBlackjack", {"7C", "AC"}, 5500, 0, "+500", true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TableRound, everySeatWithABlackjackGoesStraightToTheShowdown) {
  open();
  // The hands are in mapUserCards from the moment this state begins but have not been checked yet,
  // so they can still be replaced.
  runUntilState(GameStates::DEAL_CARDS);
  // One deck holds four aces; the fifth blackjack is put in by hand.
  for (int id = 0; id < 5; ++id) {
    // Starts with all slots empty, so nothing of the dealt hand remains; 14 is the ace and 13 the
    // king.
    Hand hand{};
    hand[0] = Card(14, Suits::SPADES);
    hand[1] = Card(13, Suits::HEARTS);
    round().mapUserCards[id] = hand;
  }
  // Stops at the first state after dealing and checking, so a player's or dealer's turn slipped in
  // before the showdown would be caught.
  runUntil([&] { return state() != GameStates::DEAL_CARDS && state() != GameStates::CHECK_CARDS; });
  EXPECT_EQ(state(), GameStates::SHOWDOWN);
  EXPECT_EQ(logCount("player more card"), 0u);
  EXPECT_EQ(std::count(roundLog.events.begin(), roundLog.events.end(), "reveal"), 0);
}

TEST_F(TableRound, aPausedTableStopsGameTimeWhileTheBettingTimeRunsOut) {
  open();
  const double betting = runUntilState(GameStates::PLAYER_BET);
  press(engine.find("canvas/setting"));
  runSeconds(1.0);
  ASSERT_EQ(engine.timeScale(), 0.0f) << "the pause falls 0.7 s after the panel opens";
  // Still 7 seconds from the start of betting, though the time scale is 0: the betting time runs
  // on the real clock, while the waits after it run on game time.
  const double dealt = runUntilState(GameStates::DEAL_CARDS);
  EXPECT_DOUBLE_EQ(dealt - betting, 7.0);
  runSeconds(10);
  EXPECT_EQ(state(), GameStates::DEAL_CARDS) << "the pause after the deal waits in game time";
  EXPECT_TRUE(RazuzoCardManager::Instance->mapPlayerIdCardStack.empty()) << "the deal is not drawn yet";
  press(engine.find("popups/panel_setting/close"));
  EXPECT_EQ(engine.timeScale(), 1.0f);
  // With game time running again, the 0.5 s wait before the deal is drawn passes within this
  // second, and all six stacks appear.
  runSeconds(1.0);
  EXPECT_EQ(RazuzoCardManager::Instance->mapPlayerIdCardStack.size(), 6u);
}

TEST_F(TableRound, aSettingsPanelClosedWithinThePauseDelayLeavesTheTableRunning) {
  open();
  runUntilState(GameStates::PLAYER_BET);
  press(engine.find("canvas/setting"));
  // Shorter than the 0.7 s between opening the panel and the pause, so the pause is still to come
  // when the panel closes.
  runSeconds(0.3);
  press(engine.find("popups/panel_setting/close"));
  // Well past the moment the pause was due: closing must have cancelled it, or the table would now
  // stand still with no panel open to release it.
  runSeconds(2.0);
  EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(TableRound, betsFlyAsChipsWithShortLabels) {
  open();
  // The bots' chips are out already, so the user's bet makes five.
  runUntil([&] { return round().mapBet.size() == 4; });
  press(betPanel().bt_money_small);
  RazuzoChipManager& chips = *RazuzoChipManager::Instance;
  EXPECT_EQ(chips.mapPlayerChipBet.size(), 5u);
  EXPECT_EQ(chips.mapPlayerViewBet.at(0)->getComponent<RoruMoneyBetViewController>()->txViewMoney->text, "2K");
  // 2,000 is two 1,000 chips, flying from the seat to the table.
  EXPECT_EQ(chips.mapPlayerChipBet.at(0)->childCount(), 2u);
  // Time for the chips to arrive. The first one is then looked for within 1.5 units of the seat's
  // place for chips, not exactly on it.
  runSeconds(2.0);
  platform::GameObject* firstChip = chips.mapPlayerChipBet.at(0)->child(0);
  EXPECT_LT(platform::Vec3::distance(firstChip->position(), seats().getPosChipByPlayerId(0)), 1.5f);
}

}  // namespace
