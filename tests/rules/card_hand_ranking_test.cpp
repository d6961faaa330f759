/*
 * Checks how hands are valued: the totals with aces as 1 and as 11, the list of usable totals, and
 * the blackjack, bust and type answers. Hands written as text go through handOf into one shared
 * test body, single cards through another. A sweep over hands of two and three cards then checks
 * that the type code agrees with the blackjack and bust tests. The last tests count over a
 * CardMap, where keys 0 to 4 are seats and 5 is the dealer.
 */
#include "rules/card_hand_ranking.h"

#include <gtest/gtest.h>

#include "rules/const.h"
#include "tests/support/hand_text.h"

namespace razuzo {
namespace {

using test::handOf;

// low counts every ace as 1 and high every ace as 11, with no mix in between. totals holds low,
// and high after it when that differs and is at most 21: AS AH gives 2 and 22, so only 2 is listed
// and never 12.
struct HandCase {
  const char* hand;
  int low;
  int high;
  std::vector<int> totals;
  bool blackjack;
  bool bust;
  int type;
};

// GoogleTest finds PrintTo by the argument's type and shows this text in failure messages in place
// of the struct's bytes.
void PrintTo(const HandCase& c, std::ostream* os) { *os << '"' << c.hand << '"'; }

class CardHandRankingHands : public ::testing::TestWithParam<HandCase> {};

TEST_P(CardHandRankingHands, valuesTheHand) {
  const HandCase& c = GetParam();
  const Hand hand = handOf(c.hand);
  EXPECT_EQ(CardHandRanking::calculateValueCards(hand), c.low);
  EXPECT_EQ(CardHandRanking::calculateValueCardsMin(hand), c.low);
  EXPECT_EQ(CardHandRanking::calculateValueCardsMax(hand), c.high);
  EXPECT_EQ(CardHandRanking::calculateValueCardsToList(hand), c.totals);
  EXPECT_EQ(CardHandRanking::isBlackjackCardHand(hand), c.blackjack);
  EXPECT_EQ(CardHandRanking::isBustCard(hand), c.bust);
  EXPECT_EQ(CardHandRanking::getTypeCard(hand), c.type);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedHands, CardHandRankingHands,
    ::testing::Values(
        HandCase{"AS KH", 11, 21, {11, 21}, true, false, 1}, HandCase{"10D AC", 11, 21, {11, 21}, true, false, 1},
        HandCase{"5S 6H", 11, 11, {11}, false, false, 0}, HandCase{"AS AH", 2, 22, {2}, false, false, 0},
        HandCase{"AS 6H", 7, 17, {7, 17}, false, false, 0}, HandCase{"AS 5H 5D", 11, 21, {11, 21}, false, false, 0},
        HandCase{"AS 6H KD", 17, 27, {17}, false, false, 0}, HandCase{"AS AH 9D", 11, 31, {11}, false, false, 0},
        HandCase{"KS QH AD", 21, 31, {21}, false, false, 0}, HandCase{"10S JH", 20, 20, {20}, false, false, 0},
        HandCase{"KS QH 2D", 22, 22, {22}, false, true, 2}, HandCase{"9S 8H 7D", 24, 24, {24}, false, true, 2}));

// The underscore is an empty slot, which must neither end the count nor spoil a blackjack. The
// hand of eleven cards fills every slot: four aces, four twos and three threes give 4 + 8 + 9 = 21
// low and 44 + 17 = 61 high.
INSTANTIATE_TEST_SUITE_P(EdgeHands, CardHandRankingHands,
                         ::testing::Values(HandCase{"", 0, 0, {0}, false, false, 0},
                                           HandCase{"AS _ KH", 11, 21, {11, 21}, true, false, 1},
                                           HandCase{"KH AS", 11, 21, {11, 21}, true, false, 1},
                                           HandCase{"QD AH", 11, 21, {11, 21}, true, false, 1},
                                           HandCase{"JC AD", 11, 21, {11, 21}, true, false, 1},
                                           HandCase{"AS AH AD AC 2S 2H 2D 2C 3S 3H 3D", 21, 61, {21}, false, false, 0},
                                           HandCase{"10S 10H", 20, 20, {20}, false, false, 0},
                                           HandCase{"KS QH 9D", 29, 29, {29}, false, true, 2},
                                           HandCase{"10S JH AD", 21, 31, {21}, false, false, 0}));

struct PointCase {
  std::optional<Card> card;
  int low;
  int high;
  bool ace;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << (c.card ? c.card->toString() : "empty"); }

class CardHandRankingPoints : public ::testing::TestWithParam<PointCase> {};

TEST_P(CardHandRankingPoints, pointsOfOneCard) {
  const PointCase& c = GetParam();
  EXPECT_EQ(CardHandRanking::cardToValue(c.card), c.low);
  EXPECT_EQ(CardHandRanking::cardToValueAis11(c.card), c.high);
  EXPECT_EQ(CardHandRanking::isCardA(c.card), c.ace);
}

INSTANTIATE_TEST_SUITE_P(Cards, CardHandRankingPoints,
                         ::testing::Values(PointCase{Card(14, Suits::SPADES), 1, 11, true},
                                           PointCase{Card(1, Suits::HEARTS), 1, 11, true},
                                           PointCase{Card(13, Suits::CLUBS), 10, 10, false},
                                           PointCase{Card(12, Suits::CLUBS), 10, 10, false},
                                           PointCase{Card(11, Suits::CLUBS), 10, 10, false},
                                           PointCase{Card(10, Suits::CLUBS), 10, 10, false},
                                           PointCase{Card(9, Suits::DIAMONDS), 9, 9, false},
                                           PointCase{Card(2, Suits::DIAMONDS), 2, 2, false},
                                           PointCase{std::nullopt, 0, 0, false}));

// An ace may be stored as 1 as well as 14. With a king both must give 11 or 21 and a blackjack.
TEST(CardHandRanking, aceOfValueOneCountsInHands) {
  Hand hand{};
  hand[0] = Card(1, Suits::CLUBS);
  hand[1] = Card(13, Suits::HEARTS);
  EXPECT_TRUE(CardHandRanking::isBlackjackCardHand(hand));
  EXPECT_TRUE(CardHandRanking::isConstantA(hand));
  EXPECT_EQ(CardHandRanking::calculateValueCardsToList(hand), (std::vector{11, 21}));
}

// Every hand of two and three cards: bust exactly at a low value of 22 or more, and the type
// code agrees with the blackjack and bust tests.
TEST(CardHandRanking, typeCodeAgreesWithBlackjackAndBust) {
  // One suit for each position, so a hand with equal ranks still holds different cards.
  const Suits suits[] = {Suits::SPADES, Suits::HEARTS, Suits::DIAMONDS};
  for (int a = 2; a <= 14; ++a) {
    for (int b = 2; b <= 14; ++b) {
      // c = 1 stands for no third card, so the loops cover 13 * 13 hands of two cards and 13 * 13
      // * 13 of three.
      for (int c = 1; c <= 14; ++c) {
        Hand hand{};
        hand[0] = Card(a, suits[0]);
        hand[1] = Card(b, suits[1]);
        if (c >= 2) hand[2] = Card(c, suits[2]);
        const int low = CardHandRanking::calculateValueCards(hand);
        const bool bust = CardHandRanking::isBustCard(hand);
        const bool blackjack = CardHandRanking::isBlackjackCardHand(hand);
        const int type = CardHandRanking::getTypeCard(hand);
        ASSERT_EQ(bust, low >= 22) << a << ' ' << b << ' ' << c;
        ASSERT_EQ(type == Const::TYPE_CARD_BUST, bust);
        ASSERT_EQ(type == Const::TYPE_CARD_BLACKJACK, blackjack);
        // a and b start at 2, so an ace here is 14 and ten to king are 10 to 13. A third card
        // rules out a blackjack whatever the total.
        const bool aceAndTen = (a == 14 && b >= 10 && b <= 13) || (b == 14 && a >= 10 && a <= 13);
        ASSERT_EQ(blackjack, c < 2 && aceAndTen) << a << ' ' << b << ' ' << c;
      }
    }
  }
}

TEST(CardHandRanking, countsBlackjacksOfSeatsAndDealerApart) {
  CardMap hands{{0, handOf("AS KH")}, {1, handOf("10D AC")},   {2, handOf("5S 6H")},
                {3, handOf("AS AH")}, {4, handOf("KS QH AD")}, {5, handOf("AD JS")}};
  // Seats 0 and 1 count. Seat 4 reaches 21 with three cards, which is no blackjack, and the
  // dealer's blackjack under key 5 is left out.
  EXPECT_EQ(CardHandRanking::totalPlayerBlackjack(hands), 2);
  EXPECT_TRUE(CardHandRanking::isDealerBlackjack(hands));

  hands[5] = handOf("AD 9S");
  hands[2] = handOf("QC AH");
  EXPECT_EQ(CardHandRanking::totalPlayerBlackjack(hands), 3);
  EXPECT_FALSE(CardHandRanking::isDealerBlackjack(hands));
}

TEST(CardHandRanking, mapCountsNeedEveryKey) {
  // A missing key throws; it is not read as a hand without a blackjack. Callers must fill in the
  // hands before counting.
  const CardMap noDealer{
      {0, handOf("AS KH")}, {1, handOf("2S 3S")}, {2, handOf("2S 3S")}, {3, handOf("2S 3S")}, {4, handOf("2S 3S")}};
  EXPECT_THROW(CardHandRanking::isDealerBlackjack(noDealer), std::out_of_range);
  const CardMap noSeatFour{{0, handOf("AS KH")}, {5, handOf("2S 3S")}};
  EXPECT_THROW(CardHandRanking::totalPlayerBlackjack(noSeatFour), std::out_of_range);
}

}  // namespace
}  // namespace razuzo
