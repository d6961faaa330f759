#pragma once
// Makes the next shuffle put chosen cards at the front of the deck (the rest follow in
// construction order), by deciding the shuffle's draws.

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "rules/card.h"
#include "rules/collection_util.h"
#include "rules/deck_card.h"

namespace testing_support {

inline void arrangeNextShuffle(const std::vector<razuzo::Card>& front) {
  razuzo::DeckCard fresh;
  std::vector<razuzo::Card> current = fresh.cards();
  std::vector<razuzo::Card> target = front;
  for (const razuzo::Card& card : current) {
    if (std::find(front.begin(), front.end(), card) == front.end()) target.push_back(card);
  }
  // The shuffle swaps position n-1 with a drawn k for n = 52 down to 2.
  auto draws = std::make_shared<std::vector<int>>();
  for (int n = static_cast<int>(current.size()); n > 1; --n) {
    const auto at = std::find(current.begin(), current.begin() + n, target[static_cast<std::size_t>(n - 1)]);
    const int k = static_cast<int>(at - current.begin());
    draws->push_back(k);
    std::swap(current[static_cast<std::size_t>(k)], current[static_cast<std::size_t>(n - 1)]);
  }
  auto next = std::make_shared<std::size_t>(0);
  auto later = std::make_shared<std::mt19937_64>(draws->size());
  razuzo::CollectionUtil::setDrawSource([draws, next, later](int bound) {
    if (*next >= draws->size()) return razuzo::CollectionUtil::drawBelow(*later, bound);  // later rounds: random
    return (*draws)[(*next)++];
  });
}

// Cards written as "AS", "10H", "KD".
inline std::vector<razuzo::Card> cards(std::initializer_list<const char*> texts) {
  std::vector<razuzo::Card> result;
  for (const char* text : texts) result.push_back(*razuzo::Card::fromString(text));
  return result;
}

}  // namespace testing_support
