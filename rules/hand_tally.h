#pragma once
// What the rules need to know of a hand, counted once: its low value (every ace 1), how many
// aces and how many cards it holds. The hand rules of the table and the fast simulation and
// odds code all judge a hand through these few functions, so there is one set of rules.

namespace razuzo {

struct HandTally {
  int low = 0;
  int aces = 0;
  int cards = 0;

  // point: 1 for an ace, 10 for a ten-valued card, else the card's value.
  constexpr void add(int point) {
    low += point;
    aces += point == 1 ? 1 : 0;
    ++cards;
  }
  constexpr HandTally plus(int point) const {
    HandTally next = *this;
    next.add(point);
    return next;
  }

  // Every ace counted 11.
  constexpr int high() const { return low + 10 * aces; }
  // The high value when it is 21 or less, else the low value: the last of the hand's totals.
  constexpr int best() const { return aces > 0 && high() <= 21 ? high() : low; }
  // Two cards, an ace and a ten-valued card (the only two-card hands of low value 11 with one ace).
  constexpr bool blackjack() const { return cards == 2 && low == 11 && aces == 1; }
  constexpr bool bust() const { return low > 21; }
  // Eleven slots bound a hand.
  constexpr bool full() const { return cards >= 11; }
  // The dealer's own rule: draw below 17, an ace counting 11 where it can; never on a blackjack.
  constexpr bool dealerDraws() const { return !blackjack() && best() < 17; }
  // The bots stand when one of the hand's totals lies in 17 to 21.
  constexpr bool botStands() const { return (low >= 17 && low <= 21) || (aces > 0 && high() >= 17 && high() <= 21); }
};

// How one seat's bet ends against the dealer's hand.
enum class SeatOutcome { LOSE, PUSH, WIN, BLACKJACK_WIN };

// The showdown's order of rules: a blackjack first, then a bust seat, then a dealer
// blackjack, then a bust dealer, then the best values.
constexpr SeatOutcome seatOutcome(const HandTally& seat, const HandTally& dealer) {
  const bool dealerBlackjack = dealer.blackjack();
  if (seat.blackjack()) return dealerBlackjack ? SeatOutcome::PUSH : SeatOutcome::BLACKJACK_WIN;
  if (seat.bust() || dealerBlackjack) return SeatOutcome::LOSE;
  if (dealer.bust()) return SeatOutcome::WIN;
  if (seat.best() > dealer.best()) return SeatOutcome::WIN;
  if (seat.best() < dealer.best()) return SeatOutcome::LOSE;
  return SeatOutcome::PUSH;
}

// What a bet of 1 brings back on top of itself (the game pays a blackjack 3 to 2).
constexpr double seatReturn(SeatOutcome outcome) {
  switch (outcome) {
    case SeatOutcome::LOSE: return -1.0;
    case SeatOutcome::PUSH: return 0.0;
    case SeatOutcome::WIN: return 1.0;
    case SeatOutcome::BLACKJACK_WIN: return 1.5;
  }
  return 0.0;
}

}  // namespace razuzo
