/*
 * Checks the rules that work on a whole table: dealing, when the dealer draws, which actions a
 * seat has, who wins how much, insurance, and whether a game can start. Many tests build a CardMap
 * of six hands from text with table or seatZeroAgainst and compare the answer with a worked case.
 * Keys 0 to 4 are seats, with the user at 0, and key 5 is the dealer. The last tests cover the
 * side a bet is shown on and the arc of a flight.
 */
#include "rules/card_utils.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "rules/card_hand_ranking.h"
#include "tests/support/hand_text.h"

namespace razuzo {
namespace {

using test::handOf;

// Seventeen from two cards: neither blackjack nor bust, so a seat filled with it stays open and
// does not stop the dealer from drawing.
constexpr const char* kPlainSeat = "10S 7H";

CardMap table(const std::array<const char*, 5>& seats, const char* dealer) {
  CardMap hands;
  for (int id = 0; id < 5; ++id) hands.emplace(id, handOf(seats[static_cast<std::size_t>(id)]));
  hands.emplace(5, handOf(dealer));
  return hands;
}

CardMap seatZeroAgainst(const char* seat, const char* dealer) {
  return table({seat, kPlainSeat, kPlainSeat, kPlainSeat, kPlainSeat}, dealer);
}

// ---- dealing ----

TEST(CardUtils, giveHoleCardsDealsTwoConsecutiveCardsPerPlayer) {
  const std::vector<Card> order = DeckCard().cards();
  DeckCard deck;
  CardMap hands;
  for (int id = 0; id <= 5; ++id) {
    // Each call deals one card into the next free slot and creates the hand if the map has none.
    // Seat 3 therefore holds cards 6 and 7 of the deck.
    CardUtils::giveHoleCards(deck, hands, id);
    CardUtils::giveHoleCards(deck, hands, id);
  }
  ASSERT_EQ(hands.size(), 6u);
  for (int id = 0; id <= 5; ++id) {
    const Hand& hand = hands.at(id);
    EXPECT_EQ(hand[0], order[static_cast<std::size_t>(2 * id)]);
    EXPECT_EQ(hand[1], order[static_cast<std::size_t>(2 * id + 1)]);
    EXPECT_EQ(CardHandRanking::totalNumberHandCards(hand), 2);
  }
  EXPECT_EQ(deck.cards().size(), 40u);
}

TEST(CardUtils, giveHoleCardsFillsTheLastSlotThenStops) {
  DeckCard deck;
  CardMap hands;
  // Ten cards fill slots 0 to 9. The eleventh takes slot 10, the last, and a twelfth call must
  // change neither hand nor deck.
  for (int i = 0; i < 10; ++i) CardUtils::giveHoleCards(deck, hands, 3);
  EXPECT_FALSE(hands.at(3)[10].has_value());

  CardUtils::giveHoleCards(deck, hands, 3);
  EXPECT_EQ(hands.at(3)[10], deck.usedCards().back());
  const Hand full = hands.at(3);

  CardUtils::giveHoleCards(deck, hands, 3);
  EXPECT_EQ(hands.at(3), full);
  EXPECT_EQ(deck.usedCards().size(), 11u);  // a full hand takes nothing from the deck
}

TEST(CardUtils, giveHoleCardsFromAnEmptyDeckLeavesTheSlotEmpty) {
  DeckCard deck;
  while (deck.getCard()) {
  }
  CardMap hands;
  CardUtils::giveHoleCards(deck, hands, 0);
  // The entry is made even when no card is left, so looking the hand up does not throw.
  ASSERT_TRUE(hands.contains(0));
  EXPECT_EQ(CardHandRanking::totalNumberHandCards(hands.at(0)), 0);
}

// ---- the dealer's drawing ----

struct DealerCase {
  std::array<const char*, 5> seats;
  const char* dealer;
  bool draws;
};

void PrintTo(const DealerCase& c, std::ostream* os) { *os << "dealer \"" << c.dealer << '"'; }

class CardUtilsDealerHit : public ::testing::TestWithParam<DealerCase> {};

TEST_P(CardUtilsDealerHit, drawsBelowSeventeen) {
  EXPECT_EQ(CardUtils::isDealerHitCard(table(GetParam().seats, GetParam().dealer)), GetParam().draws);
}

constexpr std::array<const char*, 5> kPlainSeats{kPlainSeat, kPlainSeat, kPlainSeat, kPlainSeat, kPlainSeat};
// Three blackjacks and busts of 25 and 24: no seat is left for the dealer to draw against.
// kOneOpen differs in the last seat alone, whose 5 still has to be compared.
constexpr std::array<const char*, 5> kAllSettled{"AS KH", "KS QH 5D", "JD AC", "9S 8H 7D", "AH 10C"};
constexpr std::array<const char*, 5> kOneOpen{"AS KH", "KS QH 5D", "JD AC", "9S 8H 7D", "2S 3H"};

// An ace counts as 11 when that stays within 21: AS 6H is 17 and stands, AS 5H is 16 and draws. AS
// AH 9S is 11 or 31, so it plays as 11 and draws. With every seat settled the dealer stands even
// on 5.
INSTANTIATE_TEST_SUITE_P(
    Hands, CardUtilsDealerHit,
    ::testing::Values(DealerCase{kPlainSeats, "AS 6H", false}, DealerCase{kPlainSeats, "AS 5H", true},
                      DealerCase{kPlainSeats, "AS AH 9S", true}, DealerCase{kPlainSeats, "10S 6H", true},
                      DealerCase{kPlainSeats, "10S 7H", false}, DealerCase{kPlainSeats, "AS 6H 10D", false},
                      DealerCase{kPlainSeats, "AS 5H 10D", true}, DealerCase{kPlainSeats, "AS KH", false},
                      DealerCase{kPlainSeats, "KS QH 5D", false}, DealerCase{kAllSettled, "2S 3H", false},
                      DealerCase{kOneOpen, "2S 3H", true}));

// ---- allowed actions ----

struct ActionCase {
  const char* name;
  const char* seat;
  const char* dealer;
  std::int64_t money;
  std::int64_t bet;
  // doubled, stood and insured list player ids; an id other than 0 must not affect seat 0.
  std::vector<int> doubled;
  std::vector<int> stood;
  std::vector<int> insured;
  std::array<bool, 4> allowed;  // Hit, Stand, Double, Insurance
};

void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class CardUtilsActions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(CardUtilsActions, allowsByHandMoneyAndChoices) {
  const ActionCase& c = GetParam();
  const CardMap hands = seatZeroAgainst(c.seat, c.dealer);
  User user;
  user.money = c.money;
  const RoundActionState round{hands, c.doubled, c.stood, c.insured};
  EXPECT_EQ(CardUtils::getAlowUserAction(0, c.bet, user, round), c.allowed);
}

constexpr std::array<bool, 4> kNone{false, false, false, false};

// Doubling needs money for a second whole bet, insurance for half of it rounded down: 250 covers
// 501, 249 does not. Insurance also needs the ace in the dealer's second slot; an ace in the first
// does not count. Standing, doubling, blackjack or bust ends all four actions, while 21 from three
// cards still allows a hit.
INSTANTIATE_TEST_SUITE_P(
    Seats, CardUtilsActions,
    ::testing::Values(
        ActionCase{"double_covered", "10S 6H", "9S 7H", 1000, 500, {}, {}, {}, {true, true, true, false}},
        ActionCase{"double_exact", "10S 6H", "9S 7H", 500, 500, {}, {}, {}, {true, true, true, false}},
        ActionCase{"double_short", "10S 6H", "9S 7H", 499, 500, {}, {}, {}, {true, true, false, false}},
        ActionCase{"insure_250_of_500", "10S 6H", "9S AH", 250, 500, {}, {}, {}, {true, true, false, true}},
        ActionCase{"insure_249_of_500", "10S 6H", "9S AH", 249, 500, {}, {}, {}, {true, true, false, false}},
        ActionCase{"insure_250_of_501", "10S 6H", "9S AH", 250, 501, {}, {}, {}, {true, true, false, true}},
        ActionCase{"insure_249_of_501", "10S 6H", "9S AH", 249, 501, {}, {}, {}, {true, true, false, false}},
        ActionCase{"dealer_ace_first", "10S 6H", "AH 9S", 1000, 500, {}, {}, {}, {true, true, true, false}},
        ActionCase{"dealer_one_card", "10S 6H", "AH", 1000, 500, {}, {}, {}, {true, true, true, false}},
        ActionCase{"insured_already", "10S 6H", "9S AH", 1000, 500, {}, {}, {0}, {true, true, true, false}},
        ActionCase{"others_insured", "10S 6H", "9S AH", 1000, 500, {}, {}, {2}, {true, true, true, true}},
        ActionCase{"stood", "10S 6H", "9S AH", 1000, 500, {}, {0}, {}, kNone},
        ActionCase{"doubled", "10S 6H", "9S AH", 1000, 500, {0}, {}, {}, kNone},
        ActionCase{"others_stood_doubled", "10S 6H", "9S 7H", 1000, 500, {1}, {2}, {}, {true, true, true, false}},
        ActionCase{"blackjack", "AS KH", "9S AH", 1000, 500, {}, {}, {}, kNone},
        ActionCase{"bust", "KS QH 5D", "9S AH", 1000, 500, {}, {}, {}, kNone},
        ActionCase{"twenty_one_of_three", "7S 7H 7D", "9S 7H", 1000, 500, {}, {}, {}, {true, true, true, false}}));

// ---- showdown ----

struct ShowDownCase {
  const char* seat;
  const char* dealer;
  std::int64_t bet;
  // A pair of outcome and amount: 1 is a win, 0 a draw, -1 a loss. A loss carries the stake as a
  // positive number, a draw carries 0.
  UserResult expected;
};

void PrintTo(const ShowDownCase& c, std::ostream* os) {
  *os << '"' << c.seat << "\" vs \"" << c.dealer << "\" bet " << c.bet;
}

class CardUtilsShowDown : public ::testing::TestWithParam<ShowDownCase> {};

TEST_P(CardUtilsShowDown, settlesSeatAgainstDealer) {
  const ShowDownCase& c = GetParam();
  // The other seats need bets too, since a seat that wins or loses has its bet looked up and a
  // missing one throws.
  const std::map<int, std::int64_t> bets{{0, c.bet}, {1, 100}, {2, 100}, {3, 100}, {4, 100}};
  const ResultMap results = CardUtils::calResultShowDownAll(seatZeroAgainst(c.seat, c.dealer), bets);
  ASSERT_FALSE(results.empty());
  ASSERT_EQ(results.front().first, 0);
  EXPECT_EQ(results.front().second, c.expected);
}

// A blackjack pays one and a half, cut to a whole number: 501 gives 751. The product is taken in
// single precision, so 16777217 becomes 16777216 first and pays 25165824. Against a dealer's
// blackjack another blackjack draws, but 21 from three cards loses. A bust seat loses even when
// the dealer busts too.
INSTANTIATE_TEST_SUITE_P(
    Hands, CardUtilsShowDown,
    ::testing::Values(
        ShowDownCase{"AS KH", "JD AC", 1000, {0, 0}}, ShowDownCase{"AS KH", "7S 7H 7D", 1000, {1, 1500}},
        ShowDownCase{"AS KH", "KS QH 5D", 1000, {1, 1500}}, ShowDownCase{"10D AC", "10S 7H", 501, {1, 751}},
        ShowDownCase{"10D AC", "10S 7H", 16777217, {1, 25165824}},
        // The largest single-precision pay that fits in 64 bits, then the first
        // that does not: it stops at the largest amount.
        ShowDownCase{"AS KH", "10S 7H", 6148914324732641280, {1, 9223371487098961920}},
        ShowDownCase{"AS KH", "10S 7H", 6148914691236517205, {1, INT64_MAX}},
        ShowDownCase{"AS KH", "10S 7H", INT64_MAX, {1, INT64_MAX}},
        ShowDownCase{"KS QH 2D", "KD JH 5S", 300, {-1, 300}}, ShowDownCase{"KS QH 2D", "AS KD", 300, {-1, 300}},
        ShowDownCase{"10S JH", "AS KD", 300, {-1, 300}}, ShowDownCase{"AS 5H 5D", "AS KD", 300, {-1, 300}},
        ShowDownCase{"10S 5H", "10D 6H 9D", 300, {1, 300}}, ShowDownCase{"10S JH", "AS 6H KD", 300, {1, 300}},
        ShowDownCase{"10S 7H", "AS 6H KD", 300, {0, 0}}, ShowDownCase{"AS AH 9S", "10D 7C", 300, {-1, 300}},
        ShowDownCase{"AS 6H", "10D 6C", 300, {1, 300}}, ShowDownCase{"AS 6H", "10D 7C", 300, {0, 0}},
        ShowDownCase{"AS 5H 5D", "10D QC", 300, {1, 300}}));

TEST(CardUtils, showDownCoversSeatsZeroToFourInOrder) {
  const CardMap hands = table({"10S 9H", "AS KH", "KS QH 2D", "10D 8C", "10H 7C"}, "10C 8D");
  const std::map<int, std::int64_t> bets{{4, 50}, {3, 40}, {2, 30}, {1, 20}, {0, 10}};
  // The dealer has 18. Seat 0 wins with 19, seat 1 is paid 20 * 1.5 = 30, seat 2 is bust, seat 3
  // draws and seat 4 loses with 17. Results come in seat order although the bets are listed
  // backwards.
  const ResultMap expected{{0, {1, 10}}, {1, {1, 30}}, {2, {-1, 30}}, {3, {0, 0}}, {4, {-1, 50}}};
  EXPECT_EQ(CardUtils::calResultShowDownAll(hands, bets), expected);
}

TEST(CardUtils, showDownLooksUpOnlyTheBetsItPays) {
  // All five seats tie with the dealer's 18, so an empty bet map is enough. One seat at 17 needs
  // its bet, and the lookup throws.
  const CardMap hands = table({"10S 8H", "10D 8C", "10H 8S", "10C 8D", "JS 8C"}, "QD 8H");
  const ResultMap results = CardUtils::calResultShowDownAll(hands, {});
  ASSERT_EQ(results.size(), 5u);
  for (const auto& [id, result] : results) EXPECT_EQ(result, UserResult(0, 0)) << id;

  const CardMap oneLoses = table({"10S 8H", "10D 8C", "10H 8S", "10C 8D", "JS 7C"}, "QD 8H");
  EXPECT_THROW(CardUtils::calResultShowDownAll(oneLoses, {}), std::out_of_range);
}

// ---- insurance ----

TEST(CardUtils, insurancePaysDoubleOnlyAgainstADealerBlackjack) {
  const std::map<int, std::int64_t> stakes{{0, 250}, {3, 40}};
  const std::vector<int> insured{3, 0};

  const ResultMap won = CardUtils::calResultShowDownInsurance(seatZeroAgainst("10S 7H", "KD AH"), insured, stakes);
  // Results follow the order of the insured list, not the ids. The amount is twice the stake, 2 *
  // 40 and 2 * 250; a lost insurance costs the stake once.
  EXPECT_EQ(won, (ResultMap{{3, {1, 80}}, {0, {1, 500}}}));

  const ResultMap lost = CardUtils::calResultShowDownInsurance(seatZeroAgainst("10S 7H", "9D AH"), insured, stakes);
  EXPECT_EQ(lost, (ResultMap{{3, {-1, 40}}, {0, {-1, 250}}}));

  // Three cards that total 21 are no blackjack.
  const ResultMap threeCards =
      CardUtils::calResultShowDownInsurance(seatZeroAgainst("10S 7H", "5D AH 5C"), {0}, stakes);
  EXPECT_EQ(threeCards, (ResultMap{{0, {-1, 250}}}));
}

// An id listed twice is paid once: 200 for the stake of 100, not 400.
TEST(CardUtils, insuranceKeepsTheFirstResultOfARepeatedId) {
  const ResultMap results =
      CardUtils::calResultShowDownInsurance(seatZeroAgainst("10S 7H", "KD AH"), {0, 0}, {{0, 100}});
  EXPECT_EQ(results, (ResultMap{{0, {1, 200}}}));
  EXPECT_TRUE(CardUtils::calResultShowDownInsurance(seatZeroAgainst("10S 7H", "KD AH"), {}, {}).empty());
}

// ---- start condition ----

class FakeSeats : public SeatRoster {
 public:
  explicit FakeSeats(std::array<std::int64_t, 5> money) {
    for (std::size_t id = 0; id < money.size(); ++id) users[id].money = money[id];
  }
  User& getUserByPlayerId(int playerId) override { return users.at(static_cast<std::size_t>(playerId)); }
  // Gives the bot fresh gold and notes the id, so the test can check who was renewed and in what
  // order.
  void onChangeInfoBot(int playerId) override {
    renewed.push_back(playerId);
    users.at(static_cast<std::size_t>(playerId)).money = 10000;
  }
  std::array<User, 5> users;
  std::vector<int> renewed;
};

struct StartCase {
  std::array<std::int64_t, 5> money;
  bool starts;
  std::vector<int> renewed;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << "user money " << c.money[0]; }

class CardUtilsStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(CardUtilsStart, needsUserMoneyAndRenewsBrokeBots) {
  FakeSeats seats(GetParam().money);
  EXPECT_EQ(CardUtils::isCanStartGame(seats), GetParam().starts);
  EXPECT_EQ(seats.renewed, GetParam().renewed);
  for (int id : GetParam().renewed) EXPECT_EQ(seats.users[static_cast<std::size_t>(id)].money, 10000);
}

// The user's gold decides first: at 0 or below the game does not start and no bot is renewed,
// though several are broke. With 1 in hand it starts, and the bots at 0, -3 and 0 are renewed in
// seat order.
INSTANTIATE_TEST_SUITE_P(Money, CardUtilsStart,
                         ::testing::Values(StartCase{{0, 0, 0, 0, 0}, false, {}},
                                           StartCase{{-5, 0, 100, 0, 0}, false, {}},
                                           StartCase{{1, 0, 500, -3, 0}, true, {1, 3, 4}},
                                           StartCase{{10000, 1, 1, 1, 1}, true, {}}));

// ---- layout and flight ----

TEST(CardUtils, onlySeatsOneAndTwoShowTheirBetOnTheLeft) {
  for (int id = -1; id <= 6; ++id) {
    EXPECT_EQ(CardUtils::getIsLeftMoneyView(id), id == 1 || id == 2) << id;
  }
}

struct ArcCase {
  float t;
  platform::Vec2 expected;
};

void PrintTo(const ArcCase& c, std::ostream* os) { *os << "t " << c.t; }

class CardUtilsParabola : public ::testing::TestWithParam<ArcCase> {};

// From (-2, 1) to (6, 5) with height 2: the line runs from y 1 to y 5.
TEST_P(CardUtilsParabola, liesOnTheArc) {
  const platform::Vec2 p = CardUtils::Parabola({-2.0f, 1.0f}, {6.0f, 5.0f}, 2.0f, GetParam().t);
  EXPECT_FLOAT_EQ(p.x, GetParam().expected.x);
  EXPECT_FLOAT_EQ(p.y, GetParam().expected.y);
}

// y is the straight line between the ends plus 4 * 2 * (t - t * t). Beyond 0 and 1 the line stays
// at its end while the added part runs on: at 1.5 it is 5 + 8 * (1.5 - 2.25) = -1, at -0.5 it is 1
// + 8 * (-0.5 - 0.25) = -5.
INSTANTIATE_TEST_SUITE_P(Times, CardUtilsParabola,
                         ::testing::Values(ArcCase{0.0f, {-2.0f, 1.0f}}, ArcCase{1.0f, {6.0f, 5.0f}},
                                           ArcCase{0.5f, {2.0f, 5.0f}},   // middle 3 plus height 2
                                           ArcCase{0.25f, {0.0f, 3.5f}},  // 2 + 4*2*0.25 - 4*2*0.0625
                                           ArcCase{1.5f, {6.0f, -1.0f}},  // x stays at the end, the arc goes on
                                           ArcCase{-0.5f, {-2.0f, -5.0f}}));

}  // namespace
}  // namespace razuzo
