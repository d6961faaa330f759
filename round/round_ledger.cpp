#include "round/round_ledger.h"

#include "platform/component.h"
#include "platform/engine.h"
#include "round/round_ledger_news.h"

namespace razuzo {

UserAccount RoundLedger::account() { return UserAccount(owner_.engine().settings(), owner_.engine().log()); }

void RoundLedger::keep(const User& user, const RoundRecord& round, RoundJournal& journal) {
  const bool begins = !open_;
  std::string news;
  if (begins) {
    kept_ = RoundRecord{};
    news = kept_round::headLine(journal.head());
  }
  news += journal.takeNews();
  news += kept_round::recordNews(kept_, round);
  news += '\n';
  kept_ = round;
  open_ = true;
  // Most news is a card: the user's record is written again only when it changed.
  std::string record = user.toJson();
  const bool recordChanged = begins || record != keptRecord_;
  account().keepRoundNews(recordChanged ? std::optional<std::string>(record) : std::nullopt, news, begins);
  keptRecord_ = std::move(record);
}

void RoundLedger::settle(const User& user, const nlohmann::ordered_json& entry) {
  account().settleRound(user, entry);
  open_ = false;
}

User RoundLedger::storedUser() { return account().load(); }

}  // namespace razuzo
