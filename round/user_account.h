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

struct RoundEntry;

class UserAccount {
 public:
  static constexpr const char* KEY_ROUND_IN_PLAY = "round_in_play";
  // A message for the lobby to show once (the settlement of an interrupted round).
  static constexpr const char* KEY_LOBBY_NOTICE = "lobby_notice";
  static constexpr const char* SET_ASIDE_NOTICE =
      "Your last round could not be read, so it was set aside: your gold is as it was before it.";

  // What became of a round the game was stopped in.
  struct Interrupted {
    std::int64_t credit = 0;  // added to the stored gold by the settlement
    bool setAside = false;    // it made no sense: kept aside, the gold back where the round began
  };

  UserAccount(platform::SettingsStore& store, platform::Log& log) : store_(store), log_(log) {}

  // The user's record. A missing one is created with the default gold (its first ledger
  // entry); one without readable money is kept under a key of its own, said in one log line
  // and in the lobby's notice, and rebuilt with the gold the ledger's last entry ends on (the
  // default record where there is no ledger). A name too long is cut, with one log line.
  User load();

  // The round in play changed (a stake, a card, a credit): the record and the round's state
  // are written together, so a game killed now is settled from it at the next start.
  // Here the round in play is the whole round as one object, the form earlier versions kept.
  void keepRound(const User& user, const nlohmann::ordered_json& roundInPlay);
  // The same with the round kept as its news (round_ledger_news.h): `begins` starts it anew,
  // otherwise the news is added to what is kept. The record's text (User::toJson) goes with
  // it when it changed since the last write.
  void keepRoundNews(const std::optional<std::string>& record, const std::string& news, bool begins);
  // The round is over: the record, its ledger entry (from the chain's end to the user's gold)
  // and the end of the round in play, in one write.
  void settleRound(const User& user, const nlohmann::ordered_json& entry);
  // The same for a round's entry as the journal keeps it, its text written straight from it.
  void settleRound(const User& user, const RoundEntry& entry);
  // The user picked another portrait: the stored record takes it, its gold untouched, so
  // no ledger entry. Gives the record as now stored.
  User choosePortrait(int avatar);
  // Gold given outside a round (a rewarded video): `user` already holds it.
  void grant(const User& user, std::int64_t amount, const std::string& kind);

  // A round that was in play when the game last stopped is settled by the rules: a stake
  // taken before the deal comes back, hands in play stand and the dealer plays out from the
  // stored deck, decided results are paid. Only a round that agrees with the ledger is paid:
  // its stake must be what the chain's end and the stored gold show was taken. One that
  // cannot be read or does not agree is kept under a key of its own, with one log line, and
  // the gold goes back to where the ledger says the round began. Nothing when no round was in
  // play. The lobby is left a notice saying which.
  std::optional<Interrupted> settleInterruptedRound();

  // The gold the ledger's last entry ends on, or `fallback` for a ledger with no entries.
  std::int64_t chainEnd(std::int64_t fallback);

 private:
  // A free key to keep an unreadable value under: each gets its own, never covering another.
  std::string asideKey(const std::string& key);
  // The notice for the lobby, after any it has not shown yet.
  std::string withNotice(const std::string& text);
  Interrupted setAside(const std::string& text, User user, const std::string& why);
  // Commits a change that carries a ledger row, and counts it for the store's readers.
  void record(platform::StoreChange change);

  platform::SettingsStore& store_;
  platform::Log& log_;
};

}  // namespace razuzo
