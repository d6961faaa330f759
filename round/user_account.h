#pragma once
// The user's gold as stored: the record, the ledger of every change of it, and the round in
// play. Every write of the user's record goes through here and lands in one transaction with
// what explains it, so the ledger's chain of entries always ends on the stored gold (or, while
// a round is in play, on the gold the round started from).

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "rules/user.h"

namespace platform {
class Log;
class SettingsStore;
struct StoreChange;
}  // namespace platform

namespace razuzo {

class UserAccount {
 public:
  static constexpr const char* KEY_ROUND_IN_PLAY = "round_in_play";
  // A message for the lobby to show once (the settlement of an interrupted round).
  static constexpr const char* KEY_LOBBY_NOTICE = "lobby_notice";

  UserAccount(platform::SettingsStore& store, platform::Log& log) : store_(store), log_(log) {}

  // The user's record. A missing one is created with the default gold (its first ledger
  // entry); one without readable money is kept under a key of its own, said in one log line,
  // and the default takes its place. A name too long is cut, with one log line.
  User load();

  // The round in play changed (a stake, a card, a credit): the record and the round's state
  // are written together, so a game killed now is settled from it at the next start.
  void keepRound(const User& user, const nlohmann::ordered_json& roundInPlay);
  // The round is over: the record, its ledger entry (from the chain's end to the user's gold)
  // and the end of the round in play, in one write.
  void settleRound(const User& user, const nlohmann::ordered_json& entry);
  // Gold given outside a round (a rewarded video): `user` already holds it.
  void grant(const User& user, std::int64_t amount, const std::string& kind);

  // A round that was in play when the game last stopped is settled by the rules: a stake
  // taken before the deal comes back, hands in play stand and the dealer plays out from the
  // stored deck, decided results are paid. Returns the gold this adds to the stored gold, or
  // nothing when no round was in play. The lobby is left a notice saying so.
  std::optional<std::int64_t> settleInterruptedRound();

  // The gold the ledger's last entry ends on, or `fallback` for a ledger with no entries.
  std::int64_t chainEnd(std::int64_t fallback);

 private:
  // One log line: "<key>: stored <what> unreadable, kept as "<aside key>"<then>".
  void keepAside(const std::string& key, const std::string& text, const std::string& what, const std::string& then);
  // Commits a change that carries a ledger row, and counts it for the store's readers.
  void record(platform::StoreChange change);

  platform::SettingsStore& store_;
  platform::Log& log_;
};

}  // namespace razuzo
