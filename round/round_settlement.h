#pragma once
// What a round still owes the seats if it ends where it stands: the table closed mid-round,
// or a game that was killed and is settled later from its kept round data. Plain data and
// rules only, no views.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/card.h"

namespace razuzo {

// A round as far as its money goes.
struct RoundRecord {
  // The largest stake a stored round may hold: well past any table's, and small enough that
  // the rules' payouts (a blackjack's one and a half, an insurance's two) cannot overflow.
  static constexpr std::int64_t MAX_STAKE = std::int64_t{1} << 60;
  std::map<int, std::int64_t> bets;        // seat id to final bet (doubled in place)
  std::map<int, std::int64_t> insurances;  // seat id to insurance stake
  std::vector<int> insured;                // seats in the order they insured
  CardMap hands;                           // empty until the deal
  std::vector<Card> deck;                  // cards not yet dealt, front first
  bool dealerDone = false;                 // the dealer has finished drawing
  std::set<int> paidBets;                  // bets already settled, won or drawn or lost
  std::set<int> paidInsurances;            // insurances already settled
  friend bool operator==(const RoundRecord&, const RoundRecord&) = default;

  // As kept in the stored settings while the round is in play. fromJson gives nothing for a
  // value the game could not have written: another shape (a card that is not one, a seat
  // that is not a number, a list that is not a list), a stake below 0 or past MAX_STAKE, or
  // a round that does not hold together (a card held twice, an insured seat without an
  // insurance stake, more than eleven cards in a hand).
  nlohmann::ordered_json toJson() const;
  static std::optional<RoundRecord> fromJson(const nlohmann::ordered_json& value);
};

class RoundSettlement {
 public:
  // Money still owed to each seat, for seats owed more than nothing. Before the deal every
  // stake comes back. After it every hand in play stands, the dealer draws as the rules say
  // from the remaining deck, and each bet and insurance not yet settled is paid by the
  // showdown's rules: a win its stake and winnings, a draw its stake, a loss nothing.
  static std::map<int, std::int64_t> owed(const RoundRecord& round);
  // The hands as they end: the dealer's drawn to the end from the record's deck.
  static CardMap finalHands(const RoundRecord& round);
  // Every seat 0 to 4 and the dealer hold a hand.
  static bool isDealt(const RoundRecord& round);
};

}  // namespace razuzo
