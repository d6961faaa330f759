/*
 * Builds, shuffles and deals one deck. getCard moves cards from the front of deck to the end of
 * usedList, so usedList keeps the dealing order. Moves and draws take deckLock, while the shuffles
 * and the list accessors do not, so a shuffle belongs before the first draw.
 */
#include "rules/deck_card.h"

#include <utility>

#include "rules/collection_util.h"
#include "rules/fair_shuffle.h"

namespace razuzo {

namespace {

constexpr int kDeckSize = 52;
constexpr Suits kSuitOrder[] = {Suits::SPADES, Suits::HEARTS, Suits::DIAMONDS, Suits::CLUBS};

}  // namespace

DeckCard::DeckCard() {
  deck.reserve(kDeckSize);
  for (int value = 2; value <= 14; ++value) {
    for (Suits suit : kSuitOrder) {
      deck.emplace_back(value, suit);
    }
  }
}

DeckCard::DeckCard(DeckCard&& other) noexcept {
  const std::lock_guard guard(other.deckLock);
  deck = std::move(other.deck);
  usedList = std::move(other.usedList);
}

DeckCard& DeckCard::operator=(DeckCard&& other) noexcept {
  if (this != &other) {
    // Takes both locks without deadlock when two decks are assigned to each other at once. The
    // self check above keeps one mutex from being locked twice.
    const std::scoped_lock guard(deckLock, other.deckLock);
    deck = std::move(other.deck);
    usedList = std::move(other.usedList);
  }
  return *this;
}

void DeckCard::shuffle() { CollectionUtil::Shuffle(deck); }

void DeckCard::shuffle(const std::array<std::uint8_t, 32>& secret, std::string_view playerSeed, std::int64_t round) {
  // A draw source set in CollectionUtil takes precedence, and the secret, seed and round then go
  // unused.
  if (CollectionUtil::hasDrawSource()) return shuffle();
  deck = FairShuffle::deck(secret, playerSeed, round);
}

std::optional<Card> DeckCard::getCard() {
  const std::lock_guard guard(deckLock);
  if (deck.empty()) return std::nullopt;
  const Card front = deck.front();
  deck.erase(deck.begin());
  usedList.push_back(front);
  return front;
}

void DeckCard::switchCard(int from, int to) {
  std::swap(deck.at(static_cast<std::size_t>(from)), deck.at(static_cast<std::size_t>(to)));
}

}  // namespace razuzo
