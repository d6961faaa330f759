/*
 * Values hands by summing card points over all slots, once with aces as 1 and once with aces as
 * 11. The low sum decides a bust, while blackjack is judged on a HandTally built from the same
 * points. The table-wide checks apply that blackjack test to the seats or the dealer in a CardMap.
 * Nothing is stored between calls.
 */
#include "rules/card_hand_ranking.h"

#include "rules/const.h"
#include "rules/player_ids.h"

namespace razuzo {

namespace {

bool isTenValued(const std::optional<Card>& card) { return card && card->getValue() >= 10 && card->getValue() <= 13; }

}  // namespace

int CardHandRanking::cardToValue(const std::optional<Card>& card) {
  if (!card) return 0;
  // Aces go first because a stored 14 would otherwise fall through and count as 14.
  if (isCardA(card)) return 1;
  if (isTenValued(card)) return 10;
  return card->getValue();
}

int CardHandRanking::cardToValueAis11(const std::optional<Card>& card) {
  return isCardA(card) ? 11 : cardToValue(card);
}

bool CardHandRanking::isCardA(const std::optional<Card>& card) {
  return card && (card->getValue() == 14 || card->getValue() == 1);
}

int CardHandRanking::calculateValueCards(const Hand& handPlayer) {
  int total = 0;
  for (const auto& card : handPlayer) total += cardToValue(card);
  return total;
}

int CardHandRanking::calculateValueCardsMin(const Hand& handPlayer) { return calculateValueCards(handPlayer); }

// Raises every ace, not just one: ace and 5 give 16, but two aces give 22.
int CardHandRanking::calculateValueCardsMax(const Hand& handPlayer) {
  int total = 0;
  for (const auto& card : handPlayer) total += cardToValueAis11(card);
  return total;
}

bool CardHandRanking::isConstantA(const Hand& handPlayer) {
  for (const auto& card : handPlayer) {
    if (isCardA(card)) return true;
  }
  return false;
}

std::vector<int> CardHandRanking::calculateValueCardsToList(const Hand& handPlayer) {
  std::vector<int> totals{calculateValueCards(handPlayer)};
  if (!isConstantA(handPlayer)) return totals;
  const int high = calculateValueCardsMax(handPlayer);
  // Ace and 6 give [7, 17]. Two aces and a 9 give only [11], since the high sum is 31; the 21 that
  // one raised ace would make is not listed.
  if (high <= 21) totals.push_back(high);
  return totals;
}

int CardHandRanking::totalNumberHandCards(const Hand& handPlayer) {
  int count = 0;
  for (const auto& card : handPlayer) {
    if (card) ++count;
  }
  return count;
}

bool CardHandRanking::isBlackjackCardHand(const Hand& handPlayer) { return tally(handPlayer).blackjack(); }

HandTally CardHandRanking::tally(const Hand& handPlayer) {
  HandTally counted;
  for (const auto& card : handPlayer) {
    // Aces enter the tally as 1, and empty slots are skipped rather than added as zero-point
    // cards.
    if (card) counted.add(cardToValue(card));
  }
  return counted;
}

// With every ace already at 1 the sum cannot be lowered, so anything above 21 is final.
bool CardHandRanking::isBustCard(const Hand& handPlayer) { return calculateValueCards(handPlayer) > 21; }

int CardHandRanking::getTypeCard(const Hand& handPlayer) {
  if (isBlackjackCardHand(handPlayer)) return Const::TYPE_CARD_BLACKJACK;
  if (calculateValueCards(handPlayer) >= 22) return Const::TYPE_CARD_BUST;
  return Const::TYPE_CARD_NORMAL;
}

int CardHandRanking::totalPlayerBlackjack(const CardMap& mapCardHand) {
  int count = 0;
  for (int id = 0; id < kSeatCount; ++id) {
    // at() throws std::out_of_range when a seat has no entry, so even a seat without cards needs
    // an empty hand in the map.
    if (isBlackjackCardHand(mapCardHand.at(id))) ++count;
  }
  return count;
}

bool CardHandRanking::isDealerBlackjack(const CardMap& mapCardHand) {
  return isBlackjackCardHand(mapCardHand.at(kDealerId));
}

}  // namespace razuzo
