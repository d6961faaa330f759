#include "round/ledger_entries.h"

#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "platform/settings_store.h"
#include "round/ledger_text.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;

// A stored row in its short form or an older plain one; a hand-history line as it stands.
Json parsed(const std::string& text) { return ledger_text::expanded(text); }

// Read-only, so that naming a file never makes or changes one.
LedgerFile readDatabase(const std::string& path) {
  LedgerFile file;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    file.failure = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return file;
  }
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id, money_start, money_end, record FROM ledger ORDER BY id", -1, &query,
                         nullptr) != SQLITE_OK) {
    file.failure = path + " holds no gold ledger: " + sqlite3_errmsg(db);
  } else {
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, 3));
      file.entries.push_back(LedgerEntry{sqlite3_column_int64(query, 0), sqlite3_column_int64(query, 1),
                                         sqlite3_column_int64(query, 2), parsed(text ? text : "")});
    }
    if (rc != SQLITE_DONE) file.failure = "cannot read the ledger in " + path + ": " + sqlite3_errmsg(db);
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return file;
}

LedgerFile readHandHistory(const std::string& path) {
  LedgerFile file;
  std::ifstream in(path);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    Json record = parsed(line);
    if (!record.contains("entry")) {
      file.failure = path + " line " + std::to_string(number) + " is not a ledger entry";
      return file;
    }
    LedgerEntry entry{record.value("entry", std::int64_t{0}), record.value("goldBefore", std::int64_t{0}),
                      record.value("goldAfter", std::int64_t{0}), Json::object()};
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
  if (!record.contains("kind")) return record.contains("seats") ? "round" : "unknown";
  return record["kind"].is_string() ? record["kind"].get<std::string>() : "unknown";
}

std::vector<LedgerEntry> readLedger(platform::SettingsStore& store, std::int64_t afterId) {
  std::vector<LedgerEntry> entries;
  for (std::vector<platform::LedgerRow> rows; !(rows = store.ledgerAfter(afterId, 4096)).empty();) {
    for (platform::LedgerRow& row : rows) {
      afterId = row.id;
      entries.push_back(LedgerEntry{row.id, row.moneyStart, row.moneyEnd, parsed(row.record)});
    }
  }
  return entries;
}

LedgerFile readLedgerFile(const std::string& path) {
  std::error_code error;
  std::filesystem::path file = path;
  if (std::filesystem::is_directory(file, error)) file /= "settings.db";
  if (!std::filesystem::is_regular_file(file, error)) return LedgerFile{{}, "no ledger at " + file.string()};
  std::ifstream in(file, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  if (std::string(header, static_cast<std::size_t>(in.gcount())).rfind("SQLite format 3", 0) == 0) {
    return readDatabase(file.string());
  }
  return readHandHistory(file.string());
}

}  // namespace razuzo
