// The table controller driving the real card and chip views.

#include <string>

#include "platform/animator.h"
#include "rules/card_hand_ranking.h"
#include "table/cards/card_model.h"
#include "tests/table/view_fixture_controller.h"

namespace razuzo::test {
namespace {

// Works on views that hold their objects in maps keyed by player id: 0 is the user, 1 to 4 the
// other seats and 5 the dealer. A test changes the round or calls the controller, then looks for
// an entry that has come, gone or been replaced.
class ControllerViews : public ViewFixture {
 protected:
  // The layout is taken by value, so switching the views on leaves the caller's copy alone and its
  // other fields, such as a changed user seat, pass through.
  TableRig makeTableWithViews(RigLayout layout = {}) {
    layout.cardAndChipViews = true;
    return makeTable(layout);
  }
  // Reads the flag given to the animator, so the answer does not depend on how far the panel's
  // movement has run.
  static bool panelShown(const TableRig& rig) {
    return rig.actions->getComponent<platform::Animator>()->getBool("isShow");
  }
};

TEST_F(ControllerViews, thePointsAndTheActionPanelWaitForTheDealAnimationToEnd) {
  TableRig rig = makeTableWithViews();
  ASSERT_TRUE(runToState(rig, GameStates::DEAL_CARDS));
  // 10 and 6 make 16, which is no blackjack, so the panel is due once the deal ends.
  rig.round->mapUserCards[0] = hand({"10S", "6H"});
  rig.round->mapUserCards[5] = hand({"9D", "7C"});
  seconds(0.6);  // the engine has asked for the deal
  ASSERT_FALSE(rig.cards->isDistributeDone);
  EXPECT_FALSE(panelShown(rig));
  EXPECT_TRUE(rig.cards->mapPlayerPointView.empty());
  // The time limit turns a deal that never ends into a failed assertion instead of an endless
  // loop.
  ASSERT_TRUE(engine.runUntil([&] { return rig.cards->isDistributeDone; }, framesIn(5.0)));
  frames(1);  // the wait is tested once per frame
  EXPECT_TRUE(panelShown(rig));
  for (int id = 0; id < 5; ++id) EXPECT_TRUE(rig.cards->mapPlayerPointView.contains(id)) << id;
  EXPECT_FALSE(rig.cards->mapPlayerPointView.contains(5)) << "the dealer's points wait for its turned card";
  EXPECT_EQ(rig.round->getGameState(), GameStates::DEAL_CARDS) << "the engine does not wait for the deal";
}

TEST_F(ControllerViews, aBlackjackAfterTheDealGetsItsMarkerAndHidesThePanel) {
  TableRig rig = makeTableWithViews();
  ASSERT_TRUE(runToState(rig, GameStates::DEAL_CARDS));
  rig.round->mapUserCards[0] = hand({"AS", "KH"});
  // Asks for the panel while the cards still fly. Without this call the later check could pass
  // merely because nobody had wanted the panel.
  rig.actions->onShowPanelUserAction(true, true, false, false);
  ASSERT_TRUE(engine.runUntil([&] { return rig.cards->isDistributeDone; }, framesIn(5.0)));
  frames(1);
  EXPECT_FALSE(panelShown(rig));
  ASSERT_TRUE(rig.cards->mapPlayerPointView.contains(0));
  EXPECT_EQ(rig.cards->mapPlayerPointView.at(0)->name(), "blackjack");
}

TEST_F(ControllerViews, aDrawnCardsPointsAreTakenWithTheNewCardInTheHand) {
  TableRig rig = makeTableWithViews();
  playHands(rig, hand({"10S", "6H"}), hand({"9D", "7C"}));
  ASSERT_TRUE(engine.runUntil([&] { return rig.cards->mapPlayerPointView.contains(0); }, framesIn(5.0)));
  // 10, 6 and a king make 26. The hand must hold the third card before the call, because the
  // controller takes the points during it.
  rig.round->mapUserCards[0] = hand({"10S", "6H", "KD"});  // as the engine leaves a busting hit
  rig.controller->onDrawHitMoreCard(0);
  EXPECT_FALSE(panelShown(rig));
  // Back to 16: if the points were read when the card lands, the marker would not become "bust"
  // and the wait below would run out.
  rig.round->mapUserCards[0] = hand({"10S", "6H"});  // too late to change what the card shows
  EXPECT_TRUE(engine.runUntil([&] { return rig.cards->mapPlayerPointView.at(0)->name() == "bust"; }, framesIn(10.0)));
}

TEST_F(ControllerViews, theDealersTurnShowsItsFaceDownCard) {
  TableRig rig = makeTableWithViews();
  playHands(rig, hand({"10S", "6H"}), hand({"9D", "7C"}));
  ASSERT_TRUE(engine.runUntil([&] { return rig.cards->isDistributeDone; }, framesIn(5.0)));
  ASSERT_TRUE(rig.cards->mapPlayerIdCardStack.contains(5));
  // The dealer's first card is the one dealt face down, so child 0 is the card to watch.
  CardModel* hidden = rig.cards->mapPlayerIdCardStack.at(5)->child(0)->getComponent<CardModel>();
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->isFaceUp);
  rig.controller->onShowCardDealer();
  EXPECT_TRUE(hidden->isFaceUp);
}

TEST_F(ControllerViews, stakesFlyAsChipsOfTheirKindAndTheEndOfTheRoundClearsCardsAndChips) {
  TableRig rig = makeTableWithViews();
  // The dealer's second card, the open one, is an ace, the card against which blackjack offers
  // insurance.
  playHands(rig, hand({"10S", "6H"}), hand({"9D", "AC"}));
  ASSERT_TRUE(engine.runUntil([&] { return rig.cards->isDistributeDone; }, framesIn(5.0)));
  EXPECT_EQ(rig.chips->mapPlayerChipBet.size(), 5u) << "every seat's bet";
  rig.controller->onClickInsurance();
  EXPECT_TRUE(rig.chips->mapPlayerChipInsurance.contains(0));
  // Kept for its address alone. It is compared after the double but not dereferenced, since the
  // old stack may be gone by then.
  platform::GameObject* betStack = rig.chips->mapPlayerChipBet.at(0);
  rig.controller->onClickDouble();
  ASSERT_TRUE(rig.chips->mapPlayerChipBet.contains(0));
  EXPECT_NE(rig.chips->mapPlayerChipBet.at(0), betStack) << "a double gathers the stake into a new stack";
  // The doubled card lands (a flight takes up to 5 s) and its hand's points follow.
  seconds(7.0);
  // The two dealt cards and the one that the double drew.
  EXPECT_EQ(CardHandRanking::totalNumberHandCards(rig.round->mapUserCards.at(0)), 3);

  rig.controller->onClearEndRound();
  EXPECT_TRUE(rig.chips->mapPlayerChipBet.empty());
  EXPECT_TRUE(rig.chips->mapPlayerChipInsurance.empty());
  EXPECT_TRUE(rig.cards->mapPlayerIdCardStack.empty());
  EXPECT_TRUE(rig.cards->mapPlayerPointView.empty());
}

TEST_F(ControllerViews, aUserSeatAtTheOriginBetsWithoutChips) {
  RigLayout layout;
  layout.userSeat = {};
  TableRig rig = makeTableWithViews(layout);
  ASSERT_TRUE(runToState(rig, GameStates::PLAYER_BET));
  rig.round->onPlayerBet(0, 1000);
  // Seat 1 bets the same amount as a control: its chips show that the views work, so the missing
  // entry for seat 0 comes from its place at the origin.
  rig.round->onPlayerBet(1, 1000);
  EXPECT_FALSE(rig.chips->mapPlayerChipBet.contains(0));
  EXPECT_TRUE(rig.chips->mapPlayerChipBet.contains(1));
}

}  // namespace
}  // namespace razuzo::test
