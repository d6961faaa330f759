#include "app/hand_history.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/settings_store.h"
#include "round/ledger_text.h"
#include "round/round_entry.h"
#include "round/round_journal.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;

const Json& parsedEntry(const std::string& record, Json& expandedHere) {
  return ledger_text::recentOrExpanded(record, expandedHere);
}

// The ledger entry the file's last whole line holds, after taking off a last line that a kill
// cut short; nothing for an empty file or a line that names no entry.
std::optional<std::int64_t> lastWrittenEntry(int fd) {
  const off_t size = lseek(fd, 0, SEEK_END);
  if (size <= 0) return std::nullopt;
  // Back from the end, a block at a time, until the last whole line is in hand.
  std::string tail;
  off_t from = size;
  std::size_t lastBreak = std::string::npos;
  std::size_t secondBreak = std::string::npos;
  while (from > 0) {
    const off_t block = std::min<off_t>(from, 64 * 1024);
    from -= block;
    std::string read(static_cast<std::size_t>(block), '\0');
    if (pread(fd, read.data(), read.size(), from) != static_cast<ssize_t>(read.size())) return std::nullopt;
    tail = read + tail;
    lastBreak = tail.rfind('\n');
    if (lastBreak == std::string::npos) continue;
    secondBreak = lastBreak == 0 ? std::string::npos : tail.rfind('\n', lastBreak - 1);
    if (secondBreak != std::string::npos) break;
  }
  const off_t whole = lastBreak == std::string::npos ? 0 : from + static_cast<off_t>(lastBreak) + 1;
  if (whole < size && ftruncate(fd, whole) != 0) return std::nullopt;
  if (lastBreak == std::string::npos) return std::nullopt;
  const std::size_t start = secondBreak == std::string::npos ? 0 : secondBreak + 1;
  const Json line = Json::parse(tail.substr(start, lastBreak - start), nullptr, false);
  const auto entry = line.is_object() ? line.find("entry") : line.end();
  if (!line.is_object() || entry == line.end() || !entry->is_number_integer()) return std::nullopt;
  return entry->get<std::int64_t>();
}

}  // namespace

HandHistory::~HandHistory() {
  if (fd_ >= 0) ::close(fd_);
}

bool HandHistory::writeLine(const platform::LedgerRow& row, const Json& entry) {
  // The ledger's own figures first: the user's gold before and after the entry.
  Json line{{"entry", row.id}, {"goldBefore", row.moneyStart}, {"goldAfter", row.moneyEnd}};
  for (auto& [key, value] : entry.items()) line[key] = value;
  return writeText(line.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n');
}

bool HandHistory::writeLine(const platform::LedgerRow& row, const RoundEntry& entry) {
  // As the line above would print it: the figures, then the entry's members after its "{".
  std::string text = "{\"entry\":" + std::to_string(row.id) + ",\"goldBefore\":" + std::to_string(row.moneyStart) +
                     ",\"goldAfter\":" + std::to_string(row.moneyEnd) + ",";
  const std::size_t members = text.size();
  entry.dumpTo(text);
  text.erase(members, 1);
  text += '\n';
  return writeText(text);
}

bool HandHistory::writeText(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd_, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool HandHistory::writeSaved(platform::SettingsStore& store) {
  if (fd_ < 0 || writeFailed_) return !writeFailed_;
  // An entry still held in memory (a full disk, a settings file still being checked) may
  // never land: it is written once it is on disk, under the id it then has.
  const std::int64_t saved = store.savedLedgerEnd();
  while (writtenId_ < saved) {
    const std::vector<platform::LedgerRow> rows = store.ledgerAfter(writtenId_, 4096);
    if (rows.empty()) break;
    for (const platform::LedgerRow& row : rows) {
      if (row.id > saved) return true;
      Json expandedHere;
      const RoundEntry* round = RoundEntry::recent(row.record);
      if (round ? !writeLine(row, *round) : !writeLine(row, parsedEntry(row.record, expandedHere))) {
        writeFailed_ = true;
        return false;
      }
      writtenId_ = row.id;
    }
  }
  return true;
}

bool HandHistory::open(const std::string& path, platform::SettingsStore& store) {
  const std::optional<platform::LedgerRow> last = store.lastLedgerRow();
  if (last) {
    lastId_ = last->id;
    lastEnd_ = last->moneyEnd;
  }
  seenCommits_ = store.ledgerCommits;
  path_ = path;
  if (path.empty()) return true;
  do {
    fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return false;
  // Entries the last run committed but did not live to write follow the file's last one; a
  // new file begins with this run.
  const std::optional<std::int64_t> written = lastWrittenEntry(fd_);
  writtenId_ = written && *written < lastId_ ? *written : lastId_;
  return writeSaved(store);
}

bool HandHistory::readNew(platform::SettingsStore& store) {
  seenCommits_ = store.ledgerCommits;
  for (const platform::LedgerRow& row : store.ledgerAfter(lastId_, SIZE_MAX)) {
    lastId_ = row.id;
    ++entries_;
    if (lastEnd_ && row.moneyStart != *lastEnd_) ++chainBreaks_;
    lastEnd_ = row.moneyEnd;
    if (const RoundEntry* written = RoundEntry::recent(row.record); written && !written->kind) {
      // The round this thread just wrote: read from its fields, its tree made only for a listener.
      if (!written->balances()) ++auditFailures_;
      ++rounds_;
      if (onRound) onRound(written->toJson());
      continue;
    }
    Json expandedHere;
    const Json& entry = parsedEntry(row.record, expandedHere);
    if (!RoundJournal::balances(entry)) ++auditFailures_;
    const bool round = !entry.contains("kind");
    if (round) ++rounds_;
    if (round && onRound) {
      // A row edited in the store may have a round's name but not its shape: it is written
      // and audited above, just not shown.
      try {
        onRound(entry);
      } catch (const nlohmann::ordered_json::exception&) {
      }
    }
  }
  return writeSaved(store);
}

}  // namespace razuzo
