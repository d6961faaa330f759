#include "app/hand_history.h"

#include "platform/settings_store.h"
#include "round/round_journal.h"

namespace razuzo {

bool HandHistory::open(const std::string& path, platform::SettingsStore& store) {
  if (const std::optional<platform::LedgerRow> last = store.lastLedgerRow()) {
    lastId_ = last->id;
    lastEnd_ = last->moneyEnd;
  }
  seenCommits_ = store.ledgerCommits;
  path_ = path;
  if (path.empty()) return true;
  file_.open(path, std::ios::app);
  return file_.is_open();
}

bool HandHistory::catchUp(platform::SettingsStore& store) {
  if (store.ledgerCommits == seenCommits_) return !writeFailed_;
  seenCommits_ = store.ledgerCommits;
  for (const platform::LedgerRow& row : store.ledgerAfter(lastId_, SIZE_MAX)) {
    lastId_ = row.id;
    ++entries_;
    if (lastEnd_ && row.moneyStart != *lastEnd_) ++chainBreaks_;
    lastEnd_ = row.moneyEnd;
    nlohmann::ordered_json entry = nlohmann::ordered_json::parse(row.record, nullptr, false);
    if (!entry.is_object()) entry = nlohmann::ordered_json::object();
    if (!RoundJournal::balances(entry)) ++auditFailures_;
    const bool round = !entry.contains("kind");
    if (round) ++rounds_;
    if (file_.is_open() && !writeFailed_) {
      // The ledger's own figures first: the user's gold before and after the entry.
      nlohmann::ordered_json line{{"entry", row.id}, {"goldBefore", row.moneyStart}, {"goldAfter", row.moneyEnd}};
      for (auto& [key, value] : entry.items()) line[key] = value;
      file_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
      file_.flush();
      writeFailed_ = !file_;
    }
    if (round && onRound) {
      // A row edited in the store may have a round's name but not its shape: it is written
      // and audited above, just not shown.
      try {
        onRound(entry);
      } catch (const nlohmann::ordered_json::exception&) {
      }
    }
  }
  return !writeFailed_;
}

}  // namespace razuzo
