/*
 * Checks a single card: its face number, its comparison, the range its value accepts and its text
 * form. Two of the tests walk a full DeckCard, so they cover each card of the deck and not just
 * samples. Text and card convert both ways for deck cards, but the text of a joker is not read
 * back.
 */
#include "rules/card.h"

#include <gtest/gtest.h>

#include "rules/deck_card.h"
#include "tests/support/hand_text.h"

namespace razuzo {
namespace {

using test::card;

struct FaceCase {
  Card card;
  int index;
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.card.toString(); }

class CardFaceIndex : public ::testing::TestWithParam<FaceCase> {};

TEST_P(CardFaceIndex, matchesTheFaceTable) {
  EXPECT_EQ(GetParam().card.convertTo52Number(), GetParam().index) << GetParam().card.toString();
}

// Thirteen faces per suit run from two to ace, with the suits in the order clubs, diamonds,
// hearts, spades: 10D is 13 + 8 = 21. An ace stored as 1 shares the number of the one stored as
// 14, 13 + 12 = 25. An empty card gives -1, and the joker suit counts like clubs, so a 5 gives 3.
INSTANTIATE_TEST_SUITE_P(Faces, CardFaceIndex,
                         ::testing::Values(FaceCase{card("2C"), 0}, FaceCase{card("AC"), 12}, FaceCase{card("2D"), 13},
                                           FaceCase{card("10D"), 21}, FaceCase{card("2H"), 26},
                                           FaceCase{card("JH"), 35}, FaceCase{card("KH"), 37}, FaceCase{card("2S"), 39},
                                           FaceCase{card("QS"), 49}, FaceCase{card("AS"), 51},
                                           FaceCase{Card(1, Suits::DIAMONDS), 25}, FaceCase{Card(), -1},
                                           FaceCase{Card(5, Suits::JOKER), 3}));

TEST(Card, everyDeckCardHasItsOwnFace) {
  std::vector<bool> seen(52, false);
  const DeckCard deck;
  for (const Card& c : deck.cards()) {
    const int index = c.convertTo52Number();
    // Both bounds are ASSERTs because the index is used on seen right after, where a bad one would
    // reach outside the vector.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 52);
    EXPECT_FALSE(seen[static_cast<std::size_t>(index)]) << c.toString();
    seen[static_cast<std::size_t>(index)] = true;
  }
}

// A compareTo of 0 means equal rank only, so it cannot stand in for equality.
TEST(Card, compareToIgnoresTheSuitButEqualsDoesNot) {
  const Card sevenSpades = card("7S");
  const Card sevenHearts = card("7H");
  EXPECT_EQ(sevenSpades.compareTo(sevenHearts), 0);
  EXPECT_EQ(sevenHearts.compareTo(sevenSpades), 0);
  EXPECT_FALSE(sevenSpades.equals(&sevenHearts));
  EXPECT_FALSE(sevenSpades == sevenHearts);

  const Card otherSevenSpades = card("7S");
  EXPECT_TRUE(sevenSpades.equals(&otherSevenSpades));
  EXPECT_FALSE(sevenSpades.equals(nullptr));

  EXPECT_EQ(card("2S").compareTo(card("AS")), -1);
  EXPECT_EQ(card("AS").compareTo(card("KH")), 1);
}

struct SetValueCase {
  int given;
  int kept;
};

void PrintTo(const SetValueCase& c, std::ostream* os) { *os << c.given; }

class CardSetValue : public ::testing::TestWithParam<SetValueCase> {};

TEST_P(CardSetValue, storesOnlyZeroToFourteen) {
  // Starts at 7 so that a refused value is visible: 15 and -1 leave the 7 in place.
  Card c(7, Suits::CLUBS);
  c.setValue(GetParam().given);
  EXPECT_EQ(c.getValue(), GetParam().kept);
  EXPECT_EQ(c.getSuit(), Suits::CLUBS);
}

INSTANTIATE_TEST_SUITE_P(Bounds, CardSetValue,
                         ::testing::Values(SetValueCase{15, 7}, SetValueCase{-1, 7}, SetValueCase{0, 0},
                                           SetValueCase{1, 1}, SetValueCase{14, 14}));

struct TextCase {
  Card card;
  std::string text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.text; }

class CardText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CardText, writesRankThenSuit) { EXPECT_EQ(GetParam().card.toString(), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Texts, CardText,
    ::testing::Values(TextCase{Card(2, Suits::SPADES), "2S"}, TextCase{Card(10, Suits::HEARTS), "10H"},
                      TextCase{Card(11, Suits::CLUBS), "JC"}, TextCase{Card(12, Suits::DIAMONDS), "QD"},
                      TextCase{Card(13, Suits::SPADES), "KS"}, TextCase{Card(14, Suits::CLUBS), "AC"},
                      TextCase{Card(1, Suits::HEARTS), "AH"}, TextCase{Card(5, Suits::JOKER), "5?"}));

TEST(Card, fromStringReadsBackEveryDeckCard) {
  const DeckCard deck;
  for (const Card& c : deck.cards()) {
    EXPECT_EQ(Card::fromString(c.toString()), c) << c.toString();
  }
}

// Reading is exact: 1S is refused although a card may hold the value 1, and so are spaces, lower
// case and the 5? that toString writes for a joker.
TEST(Card, fromStringRejectsOtherTexts) {
  for (const char* text : {"", "A", "S", "1S", "11S", "0S", "AX", "10", "ZS", "AS ", " AS", "as", "5?"}) {
    EXPECT_EQ(Card::fromString(text), std::nullopt) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace razuzo
