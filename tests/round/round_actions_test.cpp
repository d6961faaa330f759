// Hit, stand, double and insurance: what each moves, and that a refused one moves nothing.

#include "tests/round/round_fixture.h"

namespace round_test {
namespace {

using GS = GameStates;

// Adds to the table fixture a one-letter call for each action, so that a case can write a sequence
// of them as a string.
class Actions : public RoundTable {
 protected:
  void act(char action, int playerId = 0) {
    switch (action) {
      case 'H': round().onPlayerHit(playerId); break;
      case 'S': round().onPlayerStand(playerId); break;
      case 'D': round().onPlayerDouble(playerId); break;
      case 'I': round().onPlayerInsurance(playerId); break;
      default: FAIL() << "unknown action " << action;
    }
  }
  // Each bot holds 19, and key 5 is the dealer. The hands are given, not dealt from the deck, so
  // the same two cards may lie in four of them.
  std::map<int, std::string> table(const std::string& user, const std::string& dealer) {
    return {{0, user}, {1, "10D 9C"}, {2, "10D 9C"}, {3, "10D 9C"}, {4, "10D 9C"}, {5, dealer}};
  }
};

TEST_F(Actions, aDoubleTakesTheBetAgainAndExactlyOneCardThenTheSeatIsDone) {
  storeUserMoney(1500);
  open();
  reachDrawing(table("5S 3H", "10C 7D"), 500);
  ASSERT_EQ(money(0), 1000);
  // Copied before the double, which takes this card off the front of the deck.
  const Card next = round().deck().cards().front();
  // Marks where the double's own calls begin, so those of the deal and the bet stay out of the
  // comparison.
  const std::size_t before = journal.entries.size();
  round().onPlayerDouble(0);
  EXPECT_EQ(money(0), 500);
  EXPECT_EQ(storedUser().money, 500);
  EXPECT_EQ(round().mapBet.at(0), 1000);
  EXPECT_EQ(round().mapUserCards.at(0)[2], next);
  EXPECT_EQ(CardHandRanking::totalNumberHandCards(round().mapUserCards.at(0)), 3);
  EXPECT_EQ(round().listUserSelectDouble, std::vector<int>{0});
  std::vector<std::string> calls;
  for (std::size_t i = before; i < journal.entries.size(); ++i) calls.push_back(journal.entries[i].text);
  // The card first, then the doubled stake, as a player sees it on the table.
  EXPECT_EQ(calls, (std::vector<std::string>{"table.onDrawHitMoreCard 0", "seat0.money 500", "obs.double 0 500",
                                             "table.onDrawMoneyBet 0 500 0 1"}));
  EXPECT_EQ(round().allowedActions(0), (std::array<bool, 4>{false, false, false, false}));
}

TEST_F(Actions, insuranceTakesHalfTheBetRoundedDownAndStillAllowsADouble) {
  open();
  // The dealer's second card is the one showing, so the ace comes last here; with AD 7C insurance
  // is refused, as a case further down shows.
  reachDrawing(table("5S 3H", "7C AD"), 1001);
  ASSERT_EQ(money(0), 10000 - 1001);
  round().onPlayerInsurance(0);
  EXPECT_EQ(round().mapInsurance, (std::map<int, std::int64_t>{{0, 500}}));
  EXPECT_EQ(round().mapBet.at(0), 1001);
  EXPECT_EQ(money(0), 10000 - 1001 - 500);
  EXPECT_EQ(round().listUserSelectInsurance, std::vector<int>{0});
  EXPECT_EQ(journal.count("table.onDrawMoneyBet 0 500 1 0"), 1u);
  EXPECT_EQ(journal.count("obs.insurance 0 500"), 1u);

  round().onPlayerDouble(0);
  // The double repeats the bet only, not the insurance: 1001 becomes 2002 while the insurance
  // stays 500, and the seat is left with 7498.
  EXPECT_EQ(round().mapBet.at(0), 2002);
  EXPECT_EQ(round().mapInsurance.at(0), 500);
  EXPECT_EQ(money(0), 10000 - 1001 - 500 - 1001);
  EXPECT_EQ(storedUser().money, money(0));
}

TEST_F(Actions, aHitTakesTheNextCardAndAHandOfTwentyOneMayStillHit) {
  open();
  // Three sevens make 21 without being a blackjack, which needs exactly two cards, so a hit is
  // allowed. Even an ace then makes 22, so the hand is bust whatever comes.
  reachDrawing(table("7S 7H 7D", "10C 7D"));
  const Card next = round().deck().cards().front();
  round().onPlayerHit(0);
  EXPECT_EQ(round().mapUserCards.at(0)[3], next);
  EXPECT_EQ(money(0), 10000 - 1000) << "a hit moves no money";
  EXPECT_EQ(journal.count("table.onDrawHitMoreCard 0"), 1u);
  EXPECT_EQ(journal.count("obs.hit 0"), 1u);
  EXPECT_EQ(round().allowedActions(0), (std::array<bool, 4>{false, false, false, false})) << "now bust";
}

TEST_F(Actions, aStandIsRecordedAndShown) {
  open();
  reachDrawing(table("10S 7H", "10C 7D"));
  round().onPlayerStand(0);
  EXPECT_EQ(round().listUserSelectStand, std::vector<int>{0});
  EXPECT_EQ(journal.count("table.onDrawPlayerStand 0"), 1u);
  EXPECT_EQ(journal.count("obs.stand 0"), 1u);
}

struct RefusedCase {
  const char* name;
  const char* user;
  const char* dealer;
  std::int64_t userMoney;  // before the bet
  std::int64_t bet;
  const char* before;  // actions of the user carried out first
  char refused;
  int actor = 0;
};

class RefusedAction : public Actions, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedAction, changesNothingAtAll) {
  const RefusedCase& c = GetParam();
  storeUserMoney(c.userMoney);
  open();
  reachDrawing(table(c.user, c.dealer), c.bet);
  for (const char* action = c.before; *action; ++action) act(*action);
  // Taken after the earlier actions, so a difference can only come from the refused one.
  const Snapshot before = snapshot();
  act(c.refused, c.actor);
  EXPECT_EQ(snapshot(), before);
}

// With the aces as 1 this is 4 + 8 + 9 = 21, neither a bust nor a blackjack, so it is the number
// of cards that refuses the next one.
constexpr const char* kElevenCards = "AS AH AD AC 2S 2H 2D 2C 3S 3H 3D";

// The money cases fall short after the bet: 1500 - 1000 leaves 500 for a double that costs 1000,
// and 1400 - 1000 leaves 400 for an insurance that costs 500. The insurance cases after a stand, a
// double or a first insurance have the dealer showing an ace, so a missing ace is not what refuses
// them.
INSTANTIATE_TEST_SUITE_P(
    Actions, RefusedAction,
    ::testing::Values(RefusedCase{"hitAfterStand", "10S 7H", "10C 7D", 10000, 1000, "S", 'H'},
                      RefusedCase{"standAfterStand", "10S 7H", "10C 7D", 10000, 1000, "S", 'S'},
                      RefusedCase{"doubleAfterStand", "10S 7H", "10C 7D", 10000, 1000, "S", 'D'},
                      RefusedCase{"insuranceAfterStand", "10S 7H", "7C AD", 10000, 1000, "S", 'I'},
                      RefusedCase{"hitAfterDouble", "5S 3H", "10C 7D", 10000, 1000, "D", 'H'},
                      RefusedCase{"doubleAfterDouble", "5S 3H", "10C 7D", 10000, 1000, "D", 'D'},
                      RefusedCase{"insuranceAfterDouble", "5S 3H", "7C AD", 10000, 1000, "D", 'I'},
                      RefusedCase{"secondInsurance", "5S 3H", "7C AD", 10000, 1000, "I", 'I'},
                      RefusedCase{"insuranceWithoutAnAceShowing", "5S 3H", "AD 7C", 10000, 1000, "", 'I'},
                      RefusedCase{"doubleWithoutTheMoney", "5S 3H", "10C 7D", 1500, 1000, "", 'D'},
                      RefusedCase{"insuranceWithoutTheMoney", "5S 3H", "7C AD", 1400, 1000, "", 'I'},
                      RefusedCase{"hitOnABlackjack", "AS KH", "10C 7D", 10000, 1000, "", 'H'},
                      RefusedCase{"hitWhenBust", "10S 10H 5D", "10C 7D", 10000, 1000, "", 'H'},
                      RefusedCase{"hitIntoAFullHand", kElevenCards, "10C 7D", 10000, 1000, "", 'H'},
                      RefusedCase{"doubleIntoAFullHand", kElevenCards, "10C 7D", 10000, 1000, "", 'D'},
                      RefusedCase{"hitForTheDealer", "10S 7H", "10C 6D", 10000, 1000, "", 'H', 5},
                      RefusedCase{"standForNoSeat", "10S 7H", "10C 6D", 10000, 1000, "", 'S', 9}),
    ByName());

TEST_F(Actions, areIgnoredOutsideTheDrawingPhase) {
  open();
  const auto tryEverything = [&](const char* where) {
    const Snapshot before = snapshot();
    // Made a string because a loop over the bare literal would also visit its closing null
    // character, which act() reports as an unknown action.
    for (char action : std::string("HSDI")) act(action);
    EXPECT_EQ(snapshot(), before) << where;
  };
  runUntilState(GS::PLAYER_BET);
  tryEverything("betting");
  betAll(1000);
  // A 17 against a showing ace, with money left, would allow all four actions in the drawing
  // phase, so only the phase can refuse them here.
  setHands(table("10S 7H", "7C AD"));
  tryEverything("dealing");
  runUntilState(GS::CHECK_CARDS);
  tryEverything("checking");
  runUntilState(GS::PLAYER_DRAW_ONE_MORE_CARD);
  // The bots and the user all stand so that the drawing phase can end and the dealer's turn begin.
  standBots();
  round().onPlayerStand(0);
  runUntilState(GS::DEALER_DRAW_CARD_OR_SHOW_DOWN);
  // The stand is in; clear it from the record so that only the state refuses the rest.
  round().listUserSelectStand.clear();
  tryEverything("dealer's turn");
  runUntilState(GS::SHOWDOWN);
  tryEverything("showdown");
}

}  // namespace
}  // namespace round_test
