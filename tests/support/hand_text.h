#pragma once
// Hands written as text in the tests: "AS KH" fills slots 0 and 1, "_" leaves a slot empty.

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "rules/card.h"

namespace razuzo::test {

inline Card card(std::string_view text) {
  const auto parsed = Card::fromString(text);
  if (!parsed) throw std::invalid_argument("bad card text: " + std::string(text));
  return *parsed;
}

inline Hand handOf(std::string_view text) {
  Hand hand{};
  std::istringstream words{std::string(text)};
  std::string word;
  std::size_t slot = 0;
  while (words >> word) {
    if (slot == hand.size()) throw std::invalid_argument("more than eleven cards");
    if (word != "_") hand[slot] = card(word);
    ++slot;
  }
  return hand;
}

}  // namespace razuzo::test
