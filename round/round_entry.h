#pragma once
// A round's ledger entry as the journal keeps it: plain fields, not a JSON tree. Its stored
// text (ledger_text.h) and its JSON line are written straight from them, each the same to the
// byte as the tree the entry stands for (toJson) would give: a round is written once and read
// back at once by the hand history, and building the tree cost more than the rest of it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/card.h"

namespace razuzo {

struct RoundEntry {
  struct Event {
    enum class Type { Bet, Hit, Stand, Double, Insurance, Reveal, DealerDraw };
    Type type = Type::Stand;
    int playerId = 0;
    std::int64_t amount = 0;
    bool forced = false;
    std::optional<Card> card;
  };
  // The checkable shuffle's fields, the secret once it may be shown.
  struct Shuffle {
    std::string commitment;
    std::string playerSeed;
    std::int64_t round = 0;
    std::optional<std::string> secret;  // in hex
    // The deck this secret, seed and round deal, when already made: not made again to tell
    // whether the entry's deck is the one dealt.
    std::optional<std::vector<Card>> dealt;
    // The commitment is known to be this secret's (the shuffle sealed it with it): not worked
    // out again to tell.
    bool sealsSecret = false;
  };
  struct Seat {
    std::string name;
    std::int64_t moneyStart = 0;
    std::vector<std::int64_t> quickBets;
    std::int64_t bet = 0;
    std::int64_t insurance = 0;
    std::vector<Card> cards;
    // Once settled: the bet's and the insurance's result and pay, none for a seat without one.
    std::optional<int> result;
    std::optional<std::int64_t> pay;
    std::optional<int> insuranceResult;
    std::optional<std::int64_t> insurancePay;
    std::int64_t staked = 0;
    std::int64_t credited = 0;
    std::int64_t granted = 0;         // shown only when not 0
    std::int64_t lostToMistakes = 0;  // shown only when not 0
    std::int64_t moneyEnd = 0;
  };

  int round = 0;
  int visit = 0;
  std::int64_t moneyReq = 0;
  std::vector<Card> deck;
  std::optional<Shuffle> shuffle;
  // A shuffle read back from a kept round in a shape the game does not write: kept as it was.
  std::optional<nlohmann::ordered_json> shuffleAsRead;
  std::vector<Event> events;
  bool settled = false;     // the seats carry their results
  std::vector<Seat> seats;  // all five, or none when the round had no table
  std::vector<Card> dealerCards;
  std::string time;
  std::optional<std::string> kind;  // "left": the table closed under the round

  // The entry as a JSON object, members in the order the ledger has always kept them.
  nlohmann::ordered_json toJson() const;
  // The ledger row's text: ledger_text::compact(toJson()), to the byte. Kept as this thread's
  // last row, for the reader that follows the writer (recent).
  std::string ledgerRow() const;
  // toJson().dump(), to the byte, added to `out`.
  void dumpTo(std::string& out) const;
  // True when every seat's money adds up, as RoundJournal::balances tells of toJson().
  bool balances() const;

  // The entry this thread last wrote as `text` with ledgerRow; none for any other text. Good
  // until this thread writes its next row.
  static const RoundEntry* recent(const std::string& text);
};

}  // namespace razuzo
