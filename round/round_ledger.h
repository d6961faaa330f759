#pragma once
// The ledger writes of one round. From the user's first stake on, the round in play is kept
// with the user's record in one write, so that a game killed mid-round is settled by the
// rules at the next start: the first write begins it, each later one adds only what changed
// since (round_ledger_news.h). When the round ends, or the table closes under it, its ledger
// entry is written with the record and the round is no longer in play.

#include <nlohmann/json.hpp>

#include "round/round_journal.h"
#include "round/round_ledger_news.h"
#include "round/round_settlement.h"
#include "round/user_account.h"
#include "rules/user.h"

namespace platform {
class Component;
}

namespace razuzo {

class RoundLedger {
 public:
  // Writes go to the owner's stored settings and log.
  explicit RoundLedger(platform::Component& owner) : owner_(owner) {}

  // The user's stake is in this round: the record and the round's news since the last write
  // are written together.
  void keep(const User& user, const kept_round::RoundMoney& round, RoundJournal& journal);
  // The round's entry is written with the user's record, and the round is no longer in play.
  void settle(const User& user, const nlohmann::ordered_json& entry);
  void settle(const User& user, const RoundEntry& entry);
  // A stake of the user's is in the round and its entry not yet written.
  bool open() const { return open_; }
  // The user's record as stored, for a round settled after the seats went.
  User storedUser();

 private:
  UserAccount account();

  platform::Component& owner_;
  bool open_ = false;
  // The round's money as last kept, which the next write adds to.
  kept_round::KeptMoney kept_;
  // The text of a write, its room kept from one to the next.
  std::string news_;
  // The user as this round's last write left the record.
  User keptUser_;
};

}  // namespace razuzo
