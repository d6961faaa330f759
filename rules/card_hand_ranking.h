#pragma once
// Hand values: every ace counts 1 in the low value and 11 in the high value.

#include <optional>
#include <vector>

#include "rules/card.h"
#include "rules/hand_tally.h"

namespace razuzo {

class CardHandRanking {
 public:
  // Point of one card: an ace (14 or 1) is 1, a ten-valued card 10, others their value;
  // 0 for an empty slot.
  static int cardToValue(const std::optional<Card>& card);
  // As cardToValue, with an ace as 11.
  static int cardToValueAis11(const std::optional<Card>& card);
  static bool isCardA(const std::optional<Card>& card);

  // Empty slots count nothing, wherever they are.
  static int calculateValueCards(const Hand& handPlayer);
  static int calculateValueCardsMin(const Hand& handPlayer);
  static int calculateValueCardsMax(const Hand& handPlayer);
  static bool isConstantA(const Hand& handPlayer);
  // [low], or [low, high] when the hand holds an ace and the high value is 21 or less.
  static std::vector<int> calculateValueCardsToList(const Hand& handPlayer);
  static int totalNumberHandCards(const Hand& handPlayer);
  // Exactly two cards: one ace and one ten-valued card.
  static bool isBlackjackCardHand(const Hand& handPlayer);
  // Low value above 21.
  static bool isBustCard(const Hand& handPlayer);
  // TYPE_CARD_BLACKJACK, TYPE_CARD_BUST or TYPE_CARD_NORMAL of Const.
  static int getTypeCard(const Hand& handPlayer);
  // The hand counted for the rules of hand_tally.h.
  static HandTally tally(const Hand& handPlayer);

  // Blackjacks among the seats 0 to 4; every one of those keys must be present.
  static int totalPlayerBlackjack(const CardMap& mapCardHand);
  // The dealer's hand (key 5, which must be present) is a blackjack.
  static bool isDealerBlackjack(const CardMap& mapCardHand);
};

}  // namespace razuzo
