#pragma once
// Hears what happens in a round, in the order it happens: the hand history and tests use it.

#include <cstdint>
#include <optional>
#include <vector>

#include "rules/card.h"
#include "rules/card_utils.h"

namespace razuzo {

class RoundObserver {
 public:
  virtual ~RoundObserver() = default;
  // PLAYER_BET begins; the seats' money is as it was before any bet.
  virtual void onBettingOpened() {}
  // The quick bets offered to the user's panel (id 0) or drawn from by a bot.
  virtual void onQuickBets(int /*playerId*/, const std::vector<std::int64_t>& /*amounts*/) {}
  // `amount` is the money actually taken; `forced` for the minimum bet of a seat that did not bet.
  virtual void onBet(int /*playerId*/, std::int64_t /*amount*/, bool /*forced*/) {}
  // The deck right after this round's shuffle, before any card is dealt.
  virtual void onShuffled(const std::vector<Card>& /*deck*/) {}
  virtual void onHit(int /*playerId*/, const std::optional<Card>& /*card*/) {}
  virtual void onStand(int /*playerId*/) {}
  virtual void onDouble(int /*playerId*/, std::int64_t /*amount*/, const std::optional<Card>& /*card*/) {}
  virtual void onInsurance(int /*playerId*/, std::int64_t /*amount*/) {}
  // The dealer's face-down card is turned.
  virtual void onReveal() {}
  virtual void onDealerDraw(const std::optional<Card>& /*card*/) {}
  // The showdown credits a seat (stake back plus winnings, or an insurance payout).
  virtual void onCredit(int /*playerId*/, std::int64_t /*amount*/) {}
  // Every bet and insurance of the round has been credited.
  virtual void onSettled(const CardUtils::ResultMap& /*bets*/, const CardUtils::ResultMap& /*insurances*/) {}
};

}  // namespace razuzo
