/*
 * Pins the order in which DeckCard deals and how its cards split between cards(), those still
 * left, and usedCards(), those already dealt. A fresh deck's cards() serves as the reference order
 * for the draws, and further tests check that shuffling, moving and concurrent drawing neither
 * lose nor repeat a card.
 */
#include "rules/deck_card.h"

#include <algorithm>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "rules/collection_util.h"
#include "tests/support/hand_text.h"

namespace razuzo {
namespace {

using test::card;

// Stops early when the deck has nothing left, so the result may be shorter than count; callers
// that need a full draw must check the size.
std::vector<Card> drawAll(DeckCard& deck, int count) {
  std::vector<Card> drawn;
  for (int i = 0; i < count; ++i) {
    const auto c = deck.getCard();
    if (!c) break;
    drawn.push_back(*c);
  }
  return drawn;
}

TEST(DeckCard, dealsInConstructionOrderThenNothing) {
  DeckCard deck;
  const std::vector<Card> drawn = drawAll(deck, 52);
  ASSERT_EQ(drawn.size(), 52u);
  const std::vector<Card> firstFive(drawn.begin(), drawn.begin() + 5);
  EXPECT_EQ(firstFive, (std::vector{card("2S"), card("2H"), card("2D"), card("2C"), card("3S")}));
  EXPECT_EQ(drawn[51], card("AC"));
  const Suits suitOrder[] = {Suits::SPADES, Suits::HEARTS, Suits::DIAMONDS, Suits::CLUBS};
  // Four suits per rank, with the ace as rank 14: i = 4 gives rank 3 of spades, and i = 51 gives 2
  // + 12 = 14 with suit 3, the ace of clubs.
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i], Card(2 + static_cast<int>(i / 4), suitOrder[i % 4])) << i;
  }

  EXPECT_EQ(deck.getCard(), std::nullopt);
  EXPECT_TRUE(deck.cards().empty());
  EXPECT_EQ(deck.usedCards(), drawn);
}

class DeckCardAfterDraws : public ::testing::TestWithParam<int> {};

TEST_P(DeckCardAfterDraws, splitsTheCardsBetweenUsedAndLeft) {
  const int k = GetParam();
  const std::vector<Card> full = DeckCard().cards();
  DeckCard deck;
  const std::vector<Card> drawn = drawAll(deck, k);

  EXPECT_EQ(deck.usedCards(), drawn);
  EXPECT_EQ(drawn, std::vector<Card>(full.begin(), full.begin() + k));
  EXPECT_EQ(deck.cards(), std::vector<Card>(full.begin() + k, full.end()));
}

INSTANTIATE_TEST_SUITE_P(Counts, DeckCardAfterDraws, ::testing::Values(0, 1, 2, 7, 51, 52));

TEST(DeckCard, shuffleKeepsEveryCardOnce) {
  CollectionUtil::seed(2024);
  DeckCard deck;
  deck.shuffle();
  std::vector<int> faces;
  for (const Card& c : deck.cards()) faces.push_back(c.convertTo52Number());
  std::sort(faces.begin(), faces.end());
  std::vector<int> expected(52);
  for (int i = 0; i < 52; ++i) expected[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(faces, expected);
  // The fixed seed makes this repeatable; a shuffle is otherwise free to return the starting
  // order.
  EXPECT_NE(deck.cards(), DeckCard().cards());
  EXPECT_TRUE(deck.usedCards().empty());
}

TEST(DeckCard, movingKeepsWhereTheDealStands) {
  const std::vector<Card> full = DeckCard().cards();
  DeckCard source;
  drawAll(source, 3);

  DeckCard moved(std::move(source));
  EXPECT_EQ(moved.usedCards().size(), 3u);
  EXPECT_EQ(moved.getCard(), full[3]);

  DeckCard replaced;
  drawAll(replaced, 10);
  replaced = std::move(moved);
  EXPECT_EQ(replaced.usedCards(), std::vector<Card>(full.begin(), full.begin() + 4));
  EXPECT_EQ(replaced.getCard(), full[4]);

  // A fresh deck replacing a used one starts from the front again.
  replaced = DeckCard();
  EXPECT_EQ(replaced.getCard(), full[0]);
  EXPECT_EQ(replaced.usedCards().size(), 1u);
}

TEST(DeckCard, drawsFromManyThreadsDealEachCardOnce) {
  DeckCard deck;
  std::vector<std::vector<Card>> perThread(4);
  {
    // The jthreads join when this block closes, so the checks below read perThread and the deck
    // only after the last draw. perThread has its full size beforehand, which keeps the captured
    // references valid.
    std::vector<std::jthread> threads;
    for (auto& mine : perThread) {
      threads.emplace_back([&deck, &mine] {
        while (const auto c = deck.getCard()) mine.push_back(*c);
      });
    }
  }
  std::vector<int> faces;
  for (const auto& mine : perThread) {
    for (const Card& c : mine) faces.push_back(c.convertTo52Number());
  }
  std::sort(faces.begin(), faces.end());
  ASSERT_EQ(faces.size(), 52u);
  // Sorting puts equal faces side by side, so no adjacent pair among 52 faces means no card was
  // dealt twice.
  EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end());
  EXPECT_EQ(deck.usedCards().size(), 52u);
}

}  // namespace
}  // namespace razuzo
