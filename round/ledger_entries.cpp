/*
 * Brings ledger rows from a live store, a database file or a hand history into one entry form, so
 * that later code need not know where they came from. A named file is told apart by its first
 * bytes, not by its extension. Database rows carry their id and gold beside the record, while a
 * history line carries them inside, and its reader moves them out.
 */
#include "round/ledger_entries.h"

#include <filesystem>
#include <fstream>

#include "platform/settings_store.h"
#include "round/ledger_text.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;

// A stored row in its short form or an older plain one; a hand-history line as it stands.
Json parsed(const std::string& text) { return ledger_text::expanded(text); }

// Read-only, so that naming a file never makes or changes one; what the game keeps beside
// the file is read as its own.
LedgerFile readDatabase(const std::string& path) {
  platform::StoredLedger stored = platform::readStoredLedger(path);
  LedgerFile file;
  // Entries are still copied when there is a failure text, so a caller must look at both.
  file.failure = std::move(stored.failure);
  for (const platform::LedgerRow& row : stored.rows) {
    file.entries.push_back(LedgerEntry{row.id, row.moneyStart, row.moneyEnd, parsed(row.record)});
  }
  return file;
}

LedgerFile readHandHistory(const std::string& path) {
  LedgerFile file;
  std::ifstream in(path);
  std::string line;
  // Blank lines are skipped but counted, so the number in a failure is the line's place in the
  // file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    Json record = parsed(line);
    // The first line without an entry number ends the reading; entries from the lines before it
    // stay in the result.
    if (!record.contains("entry")) {
      file.failure = path + " line " + std::to_string(number) + " is not a ledger entry";
      return file;
    }
    LedgerEntry entry{record.value("entry", std::int64_t{0}), record.value("goldBefore", std::int64_t{0}),
                      record.value("goldAfter", std::int64_t{0}), Json::object()};
    // The three fields now held by the entry itself are left out, so the record has the same shape
    // as one from a database.
    for (auto& [key, value] : record.items()) {
      if (key != "entry" && key != "goldBefore" && key != "goldAfter") entry.record[key] = value;
    }
    file.entries.push_back(std::move(entry));
  }
  return file;
}

}  // namespace

bool LedgerEntry::isRound() const {
  const std::string name = kind();
  return name == "round" || name == "left" || name == "recovered";
}

std::string LedgerEntry::kind() const {
  // Finished rounds are stored without a kind and are known by their seats. A kind that is not
  // text gives "unknown", even with seats.
  if (!record.contains("kind")) return record.contains("seats") ? "round" : "unknown";
  return record["kind"].is_string() ? record["kind"].get<std::string>() : "unknown";
}

std::vector<LedgerEntry> readLedger(platform::SettingsStore& store, std::int64_t afterId) {
  std::vector<LedgerEntry> entries;
  // The parameter serves as the cursor: it moves to each row's id, and the next batch starts
  // behind it.
  for (std::vector<platform::LedgerRow> rows; !(rows = store.ledgerAfter(afterId, 4096)).empty();) {
    for (platform::LedgerRow& row : rows) {
      afterId = row.id;
      entries.push_back(LedgerEntry{row.id, row.moneyStart, row.moneyEnd, parsed(row.record)});
    }
  }
  return entries;
}

LedgerFile readLedgerFile(const std::string& path) {
  // Passing an error code makes a failed file check answer false instead of throwing, so it ends
  // in the "no ledger" message.
  std::error_code error;
  std::filesystem::path file = path;
  if (std::filesystem::is_directory(file, error)) file /= "settings.db";
  if (!std::filesystem::is_regular_file(file, error)) return LedgerFile{{}, "no ledger at " + file.string()};
  std::ifstream in(file, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  // Just the bytes really read are compared, so a file shorter than the header is taken as a hand
  // history. Finding the text at position 0 means the file starts with it.
  if (std::string(header, static_cast<std::size_t>(in.gcount())).rfind("SQLite format 3", 0) == 0) {
    return readDatabase(file.string());
  }
  return readHandHistory(file.string());
}

}  // namespace razuzo
