#pragma once
// The gold ledger's entries, each with the gold before and after it and its record parsed,
// read from the stored settings, from a settings file or data folder given by name, or from a
// hand history (one JSON line an entry, as --round-log writes it).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class SettingsStore;
}

namespace razuzo {

struct LedgerEntry {
  std::int64_t id = 0;
  std::int64_t goldBefore = 0;
  std::int64_t goldAfter = 0;
  nlohmann::ordered_json record;  // an object; empty when the row's text was not one

  // A round of the user's: finished at the table, left mid-round or settled after a kill.
  bool isRound() const;
  // "round", "left", "recovered", or the entry's own kind ("video_reward", "opening", ...).
  std::string kind() const;
};

std::vector<LedgerEntry> readLedger(platform::SettingsStore& store, std::int64_t afterId = 0);

struct LedgerFile {
  std::vector<LedgerEntry> entries;
  std::string failure;  // why nothing could be read, in one line; empty when all is well
};
// A data folder (its settings.db), a settings file, or a hand history. Nothing is written.
LedgerFile readLedgerFile(const std::string& path);

}  // namespace razuzo
