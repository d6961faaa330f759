#pragma once
// Reads the whole gold ledger and checks it to the gold piece: each entry starts where the one
// before ended, each moves the user's gold by what it says (a round by its stakes and credits,
// a settled interrupted round by those and its settlement, a grant by its amount), and the last
// ends on the stored gold with no round left in play.

#include <cstdint>
#include <string>

namespace platform {
class SettingsStore;
}

namespace razuzo {

struct LedgerAudit {
  int entries = 0;
  int rounds = 0;     // finished at the table
  int left = 0;       // settled when the user left mid-round
  int recovered = 0;  // settled at a start after the game was killed mid-round
  int grants = 0;
  int outsideChanges = 0;  // the record edited behind the game's back, or reset after damage
  int chainBreaks = 0;
  int unbalanced = 0;              // entries whose change is not what they say
  std::int64_t goldMisplaced = 0;  // the sum of those differences, created or lost
  bool endsOnStoredGold = false;
  bool roundInPlay = false;

  bool sound() const { return chainBreaks == 0 && unbalanced == 0 && endsOnStoredGold && !roundInPlay; }
  // One line: "ledger: 812 entries (790 rounds, ...), chain breaks 0, ..."
  std::string summary() const;

  static LedgerAudit of(platform::SettingsStore& store);
};

}  // namespace razuzo
