#pragma once
// Checks the shuffle of every round in the ledger: the kept secret hashes to the commitment
// shown before the bets, and every card dealt is the card the secret's deck held at that
// place (the two first cards of seats 0 to 4 and the dealer in turn, then each drawn card in
// the order drawn).

#include <string>
#include <vector>

#include "round/ledger_entries.h"

namespace razuzo {

struct RoundCheck {
  std::int64_t entry = 0;
  std::int64_t round = 0;
  enum class Outcome { Matches, Fails, Unchecked } outcome = Outcome::Unchecked;
  int cards = 0;       // cards dealt and checked
  std::string detail;  // what did not match, or why it could not be checked
  // One line: "round 12 (entry 14): deck 3f2a9c1b07de matches, 15 cards dealt as shuffled".
  std::string line() const;
};

struct LedgerVerification {
  std::vector<RoundCheck> rounds;
  int matching() const;
  int failing() const;
  int unchecked() const;
  // "verify: 1000 rounds, 1000 dealt as committed, 0 not, 0 without a checkable shuffle"
  std::string summary() const;

  static RoundCheck check(const LedgerEntry& entry);
  static LedgerVerification of(const std::vector<LedgerEntry>& entries);
};

}  // namespace razuzo
