#include "round/round_ledger.h"

#include "platform/component.h"
#include "platform/engine.h"

namespace razuzo {

UserAccount RoundLedger::account() { return UserAccount(owner_.engine().settings(), owner_.engine().log()); }

void RoundLedger::keep(const User& user, const RoundRecord& round, const nlohmann::ordered_json& entry) {
  open_ = true;
  const nlohmann::ordered_json kept{{"round", round.toJson()}, {"entry", entry}};
  account().keepRound(user, kept);
}

void RoundLedger::settle(const User& user, const nlohmann::ordered_json& entry) {
  account().settleRound(user, entry);
  open_ = false;
}

User RoundLedger::storedUser() { return account().load(); }

}  // namespace razuzo
