#pragma once
// The 52-card deck of one round: built in a fixed order, shuffled once, dealt from the front.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "rules/card.h"

namespace razuzo {

class DeckCard {
 public:
  // Values 2 up to the ace, each in the order spades, hearts, diamonds, clubs.
  DeckCard();
  // The round engine replaces its deck every round; the lock stays with each object.
  DeckCard(DeckCard&& other) noexcept;
  DeckCard& operator=(DeckCard&& other) noexcept;
  DeckCard(const DeckCard&) = delete;
  DeckCard& operator=(const DeckCard&) = delete;
  ~DeckCard() = default;

  void shuffle();
  // The round's checkable shuffle (FairShuffle); a test that decides the draws still does.
  void shuffle(const std::array<std::uint8_t, 32>& secret, std::string_view playerSeed, std::int64_t round);
  // The front card, or none once the deck is empty.
  std::optional<Card> getCard();

  // Cards not yet dealt, front first.
  const std::vector<Card>& cards() const { return deck; }
  // Cards dealt so far, in dealing order.
  const std::vector<Card>& usedCards() const { return usedList; }

 private:
  void switchCard(int from, int to);

  std::vector<Card> deck;
  std::vector<Card> usedList;
  // Makes the check, take, remove and record of a draw one step.
  std::mutex deckLock;
};

}  // namespace razuzo
