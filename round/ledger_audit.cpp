/*
 * Walks the ledger from its first row to its last and compares two accounts of the same gold: the
 * start and end kept with each row, and the change that the row's record declares. Differences are
 * added up by size, so a gain in one entry cannot hide a loss in another. After the walk, the last
 * end is compared with the gold in the user's stored record. Figures too large to subtract count
 * as the largest possible difference instead of wrapping round.
 */
#include "round/ledger_audit.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/settings_store.h"
#include "round/ledger_text.h"
#include "round/user_account.h"
#include "rules/const.h"
#include "rules/user.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;

// A missing or non-integer figure reads as 0, so a round that lost its figures shows as unbalanced
// if its gold moved.
std::int64_t number(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

std::string kindOf(const Json& entry) {
  const auto found = entry.find("kind");
  return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The user is the first seat; the result points into the entry and is good as long as the entry
// is.
const Json* userSeat(const Json& entry) {
  const auto seats = entry.find("seats");
  if (seats == entry.end() || !seats->is_array() || seats->empty() || !(*seats)[0].is_object()) return nullptr;
  return &(*seats)[0];
}

// What an entry says the user's gold moved by, or nothing for an entry that sets it afresh.
std::optional<std::int64_t> declaredChange(const Json& entry) {
  const std::string kind = kindOf(entry);
  if (kind == "new_player" || kind == "record_reset" || kind == "outside_change") return std::nullopt;
  if (kind == "opening") return 0;
  // An amount decides before the seats are looked at, whatever the kind.
  if (entry.contains("amount")) return number(entry, "amount");
  const Json* user = userSeat(entry);
  // A settled interrupted round adds its settlement to what the round had already done.
  const std::int64_t settled = kind == "recovered" ? number(entry, "credited") : 0;
  if (!user) return settled;
  std::int64_t change = 0;
  // Credited 250 on a stake of 100 is a change of 150; a recovered entry with 40 credited on top
  // declares 190. An overflow gives nothing, which the caller counts against a round.
  if (__builtin_sub_overflow(number(*user, "credited"), number(*user, "staked"), &change) ||
      __builtin_add_overflow(change, settled, &change)) {
    return std::nullopt;
  }
  return change;
}

// A round settled after a kill pays at most what the rules pay for the stake its journal
// recorded: a blackjack's one and a half with the stake back, an insurance's two with the
// stake back. What it paid past that is gold made from nothing.
std::int64_t paidPastTheStake(const Json& entry) {
  const Json* user = userSeat(entry);
  const std::int64_t staked = user ? std::max<std::int64_t>(number(*user, "staked"), 0) : 0;
  const std::int64_t paid = number(entry, "credited");
  std::int64_t most = 0;
  // With 100 staked the most is 300, so 350 credited is 50 too much. A stake too large to triple
  // sets no limit that a 64-bit credit could pass.
  if (__builtin_mul_overflow(staked, 3, &most)) return 0;
  return paid > most ? paid - most : 0;
}

}  // namespace

LedgerAudit LedgerAudit::of(platform::SettingsStore& store) {
  LedgerAudit audit;
  std::optional<std::int64_t> lastEnd;
  std::int64_t after = 0;
  // Each batch starts after the last id of the one before, and an empty batch ends the walk.
  for (std::vector<platform::LedgerRow> rows; !(rows = store.ledgerAfter(after, 4096)).empty();) {
    for (const platform::LedgerRow& row : rows) {
      after = row.id;
      ++audit.entries;
      // The first row has no predecessor to match. After a break the chain goes on from this row's
      // own end, so one gap is counted once.
      if (lastEnd && row.moneyStart != *lastEnd) ++audit.chainBreaks;
      lastEnd = row.moneyEnd;
      const Json entry = ledger_text::expanded(row.record);
      const std::string kind = kindOf(entry);
      // An entry without a kind is a finished round; each comparison adds 0 or 1.
      audit.rounds += kind.empty();
      audit.left += kind == "left";
      audit.recovered += kind == "recovered";
      audit.grants += entry.contains("amount");
      audit.outsideChanges += kind == "outside_change" || kind == "record_reset";
      std::int64_t off = 0;
      // A row from 1000 to 1150 moved 150; if its record declares 100, it is off by 50.
      if (const std::optional<std::int64_t> change = declaredChange(entry)) {
        std::int64_t moved = 0;
        if (__builtin_sub_overflow(row.moneyEnd, row.moneyStart, &moved) ||
            __builtin_sub_overflow(moved, *change, &off)) {
          off = std::numeric_limits<std::int64_t>::max();
        }
      } else if (kind.empty() || kind == "recovered" || kind == "left") {
        off = std::numeric_limits<std::int64_t>::max();  // a round whose figures cannot be read
      }
      // A recovered entry can balance and still have paid too much, since its start, end and
      // credit then agree. The limit is checked only when nothing else is off, so no difference is
      // counted twice.
      if (kind == "recovered" && off == 0) off = paidPastTheStake(entry);
      if (off != 0) {
        ++audit.unbalanced;
        // The lowest 64-bit number has no positive counterpart, so it is replaced before its size
        // is taken.
        const std::int64_t size = off == std::numeric_limits<std::int64_t>::min()
                                      ? std::numeric_limits<std::int64_t>::max()
                                      : std::llabs(off);
        // The overflowing sum has already been stored wrapped, so it is set to the largest value
        // and stays there or is set to it again.
        if (__builtin_add_overflow(audit.goldMisplaced, size, &audit.goldMisplaced)) {
          audit.goldMisplaced = std::numeric_limits<std::int64_t>::max();
        }
      }
    }
  }
  const std::optional<User> user = User::fromStoredText(store.getString(Const::keyPlayer(0), ""));
  // An empty ledger or an unreadable user record leaves this false, and the audit is then not
  // sound.
  audit.endsOnStoredGold = user && lastEnd && *lastEnd == user->money;
  audit.roundInPlay = store.hasKey(UserAccount::KEY_ROUND_IN_PLAY);
  return audit;
}

std::string LedgerAudit::summary() const {
  return fmt::format(
      "ledger: {} entries ({} rounds, {} left mid-round, {} settled after a kill, {} grants, {} changes made outside "
      "the game), chain breaks {}, unbalanced entries {}, gold created or lost {}, ends on the stored gold: {}{}",
      entries, rounds, left, recovered, grants, outsideChanges, chainBreaks, unbalanced, goldMisplaced,
      endsOnStoredGold ? "yes" : "no", roundInPlay ? ", a round still in play" : "");
}

}  // namespace razuzo
