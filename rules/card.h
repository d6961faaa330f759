#pragma once
// A playing card, and the hand and card map that hold cards at the table.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace razuzo {

enum class Suits : int { JOKER = 0, SPADES = 1, HEARTS = 2, DIAMONDS = 3, CLUBS = 4 };

class Card {
 public:
  // A card with no rank: value 0, suit JOKER. The deck never holds one.
  Card() = default;
  // Stored as given, without any check.
  Card(int newValue, Suits newSuit);

  int getValue() const { return value; }
  // Keeps the old value unless the new one is 0 to 14.
  void setValue(int newValue);
  Suits getSuit() const { return suit; }
  void setSuit(Suits newSuit) { suit = newSuit; }

  // False when there is no other card; otherwise suit and value both match.
  bool equals(const Card* other) const;
  // Orders by value alone: -1, 0 or 1.
  int compareTo(const Card& o) const;
  // Index 0 to 51 of the face picture (clubs first, 2 up to the ace); -1 for a card with no rank.
  int convertTo52Number() const;

  // Rank then suit letter, as logs and tests write cards: "2S", "10H", "JC", "AD".
  std::string toString() const;
  // The inverse of toString for the deck's cards (ranks 2-10, J, Q, K, A; suits S, H, D, C).
  static std::optional<Card> fromString(std::string_view text);

  friend bool operator==(const Card&, const Card&) = default;

 private:
  int value = 0;
  Suits suit = Suits::JOKER;
};

// A hand has eleven slots filled from slot 0 upward; an empty optional is an empty slot.
inline constexpr int HAND_SLOTS = 11;
using Hand = std::array<std::optional<Card>, HAND_SLOTS>;
// Player id to hand: 0 the user, 1 to 4 the bots, 5 the dealer.
using CardMap = std::map<int, Hand>;

}  // namespace razuzo
