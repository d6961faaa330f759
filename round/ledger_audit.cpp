#include "round/ledger_audit.h"

#include <cstdlib>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/settings_store.h"
#include "round/user_account.h"
#include "rules/const.h"
#include "rules/user.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;

std::int64_t number(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

// What an entry says the user's gold moved by, or nothing for an entry that sets it afresh.
std::optional<std::int64_t> declaredChange(const Json& entry) {
  const std::string kind = entry.value("kind", "");
  if (kind == "new_player" || kind == "record_reset" || kind == "outside_change") return std::nullopt;
  if (kind == "opening") return 0;
  if (entry.contains("amount")) return number(entry, "amount");
  const auto seats = entry.find("seats");
  if (seats == entry.end() || !seats->is_array() || seats->empty()) return 0;
  const Json& user = (*seats)[0];
  // A settled interrupted round adds its settlement to what the round had already done.
  return number(user, "credited") - number(user, "staked") + (kind == "recovered" ? number(entry, "credited") : 0);
}

}  // namespace

LedgerAudit LedgerAudit::of(platform::SettingsStore& store) {
  LedgerAudit audit;
  std::optional<std::int64_t> lastEnd;
  std::int64_t after = 0;
  for (std::vector<platform::LedgerRow> rows; !(rows = store.ledgerAfter(after, 4096)).empty();) {
    for (const platform::LedgerRow& row : rows) {
      after = row.id;
      ++audit.entries;
      if (lastEnd && row.moneyStart != *lastEnd) ++audit.chainBreaks;
      lastEnd = row.moneyEnd;
      Json entry = Json::parse(row.record, nullptr, false);
      if (!entry.is_object()) entry = Json::object();
      const std::string kind = entry.value("kind", "");
      audit.rounds += kind.empty();
      audit.left += kind == "left";
      audit.recovered += kind == "recovered";
      audit.grants += entry.contains("amount");
      audit.outsideChanges += kind == "outside_change" || kind == "record_reset";
      if (const std::optional<std::int64_t> change = declaredChange(entry)) {
        const std::int64_t off = row.moneyEnd - row.moneyStart - *change;
        if (off != 0) {
          ++audit.unbalanced;
          audit.goldMisplaced += std::llabs(off);
        }
      }
    }
  }
  const std::optional<User> user = User::fromStoredText(store.getString(Const::keyPlayer(0), ""));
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
