// The round kept in play, read from any text at the start after a kill: it is settled or set
// aside without a fault, and either way the ledger stays sound, nothing is paid past what the
// rules pay for the stake the ledger shows was taken, and a round set aside is kept as it was.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_check.h"
#include "platform/log.h"
#include "platform/memory_settings_store.h"
#include "round/ledger_audit.h"
#include "round/ledger_text.h"
#include "round/round_journal.h"
#include "round/user_account.h"
#include "rules/user.h"

namespace {

using razuzo::UserAccount;
using razuzo_fuzz::require;

constexpr std::int64_t kGold = 10000;  // where the ledger's chain ends: the gold before the round
constexpr std::int64_t kTaken = 1000;  // what the stored record shows the round took

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::MemorySettingsStore store;
  platform::Log log;  // no file and no echo: its lines go nowhere
  UserAccount account(store, log);
  razuzo::User user = account.load();
  require(user.money == kGold, "a new player does not start with the default gold");
  user.money = kGold - kTaken;
  store.commit({{{"player.0", user.toJson()}, {UserAccount::KEY_ROUND_IN_PLAY, text}}, std::nullopt});

  const std::optional<UserAccount::Interrupted> settled = account.settleInterruptedRound();
  require(settled.has_value(), "a kept round is not seen");
  require(!store.hasKey(UserAccount::KEY_ROUND_IN_PLAY), "the round stays in play");
  const std::optional<razuzo::User> stored = razuzo::User::fromStoredText(store.getString("player.0", ""));
  require(stored.has_value(), "the record cannot be read after the settlement");
  if (settled->setAside) {
    require(stored->money == kGold, "a round set aside does not give back what the ledger shows it took");
    require(store.getString(std::string(UserAccount::KEY_ROUND_IN_PLAY) + ".unreadable", "") == text,
            "a round set aside is not kept as it was");
  } else {
    require(settled->credit >= 0, "a settlement takes gold");
    require(stored->money == kGold - kTaken + settled->credit, "the stored gold is not what the settlement paid");
  }
  const razuzo::LedgerAudit audit = razuzo::LedgerAudit::of(store);
  require(audit.sound(), "the ledger is not sound after the settlement");
  for (const platform::LedgerRow& row : store.ledgerAfter(0, 100)) {
    const nlohmann::ordered_json entry = razuzo::ledger_text::expanded(row.record);
    require(entry.is_object(), "a ledger entry written is not an object");
    (void)razuzo::RoundJournal::balances(entry);
  }
  require(!account.settleInterruptedRound().has_value(), "a round is settled twice");
  return 0;
}
