/*
 * Turns cards into picture indexes and short text, and reads that text back. The suit letters sit
 * at the positions of the Suits values, so toString and fromString convert by index alone, and the
 * two must change together. An ace may be stored as 1 or 14; both give the same index and text,
 * yet they compare as different cards.
 */
#include "rules/card.h"

namespace razuzo {

namespace {

constexpr int kAce = 14;
constexpr int kLowAce = 1;

constexpr std::string_view kSuitLetters = "?SHDC";

}  // namespace

Card::Card(int newValue, Suits newSuit) : value(newValue), suit(newSuit) {}

void Card::setValue(int newValue) {
  if (newValue >= 0 && newValue <= kAce) {
    value = newValue;
  }
}

bool Card::equals(const Card* other) const { return other != nullptr && *this == *other; }

int Card::compareTo(const Card& o) const {
  if (value < o.value) return -1;
  if (value > o.value) return 1;
  return 0;
}

int Card::convertTo52Number() const {
  if (value == 0) return -1;
  // Ranks run from 0 for a 2 to 12 for an ace. The queen of hearts gives 10 + 26 = 36, the ace of
  // spades 12 + 39 = 51.
  const int rankOffset = (value == kAce || value == kLowAce) ? 12 : value - 2;
  int suitOffset = 0;
  switch (suit) {
    case Suits::SPADES: suitOffset = 39; break;
    case Suits::HEARTS: suitOffset = 26; break;
    case Suits::DIAMONDS: suitOffset = 13; break;
    // Clubs take offset 0, and so does a joker that was given a rank.
    default: break;
  }
  return rankOffset + suitOffset;
}

std::string Card::toString() const {
  std::string text;
  switch (value) {
    case kLowAce:
    case kAce: text = "A"; break;
    case 11: text = "J"; break;
    case 12: text = "Q"; break;
    case 13: text = "K"; break;
    default: text = std::to_string(value); break;
  }
  const int suitIndex = static_cast<int>(suit);
  const bool known = suitIndex >= 1 && suitIndex < static_cast<int>(kSuitLetters.size());
  text += known ? kSuitLetters[static_cast<std::size_t>(suitIndex)] : '?';
  return text;
}

std::optional<Card> Card::fromString(std::string_view text) {
  if (text.size() < 2) return std::nullopt;
  // The search starts at 1 to pass over the '?' placeholder, so "2?" is refused and the index
  // found is already a valid suit.
  const std::size_t suitIndex = kSuitLetters.find(text.back(), 1);
  if (suitIndex == std::string_view::npos) return std::nullopt;
  const std::string_view rank = text.substr(0, text.size() - 1);

  int rankValue = 0;
  if (rank == "J") {
    rankValue = 11;
  } else if (rank == "Q") {
    rankValue = 12;
  } else if (rank == "K") {
    rankValue = 13;
  } else if (rank == "A") {
    // Text always yields the high ace, so a card stored with value 1 comes back as 14 and is no
    // longer equal to the original.
    rankValue = kAce;
  } else if (rank == "10") {
    rankValue = 10;
  } else if (rank.size() == 1 && rank[0] >= '2' && rank[0] <= '9') {
    rankValue = rank[0] - '0';
  } else {
    return std::nullopt;
  }
  return Card(rankValue, static_cast<Suits>(suitIndex));
}

}  // namespace razuzo
