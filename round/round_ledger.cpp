/*
 * Writes the round in play and the user's record through an account made anew for each call. The
 * first keep after a settle starts a fresh kept round; later ones add a line of news. open_ tells
 * the two apart, and both settles clear it once the entry is handed over.
 */
#include "round/round_ledger.h"

#include "platform/component.h"
#include "platform/engine.h"
#include "round/round_ledger_news.h"

namespace razuzo {

UserAccount RoundLedger::account() { return UserAccount(owner_.engine().settings(), owner_.engine().log()); }

namespace {

bool sameRecord(const User& a, const User& b) {
  return a.money == b.money && a.avatar == b.avatar && a.playerId == b.playerId && a.userName == b.userName;
}

}  // namespace

void RoundLedger::keep(const User& user, const kept_round::RoundMoney& round, RoundJournal& journal) {
  const bool begins = !open_;
  news_.clear();
  if (begins) {
    // The round before must not count as kept, or stakes equal to its own would go unwritten.
    kept_.clear();
    journal.headLineTo(news_);
  }
  journal.takeNewsTo(news_);
  kept_.newsTo(news_, round);
  news_ += '\n';
  open_ = true;
  // Most news is a card: the user's record is written again only when it changed.
  const bool recordChanged = begins || !sameRecord(user, keptUser_);
  account().keepRoundNews(recordChanged ? std::optional<std::string>(user.toJson()) : std::nullopt, news_, begins);
  if (recordChanged) keptUser_ = user;
}

void RoundLedger::settle(const User& user, const nlohmann::ordered_json& entry) {
  account().settleRound(user, entry);
  open_ = false;
}

void RoundLedger::settle(const User& user, const RoundEntry& entry) {
  account().settleRound(user, entry);
  open_ = false;
}

User RoundLedger::storedUser() { return account().load(); }

}  // namespace razuzo
