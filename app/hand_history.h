#pragma once
// The hand history: every entry of the gold ledger written in this run (a finished round, a
// round settled after the table closed or the game was killed, a grant), one JSON line each,
// appended to a file. It also audits the run's money as it reads: every seat of every round
// adds up, and each entry starts where the one before it ended.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/settings_store.h"

namespace razuzo {

struct RoundEntry;

class HandHistory {
 public:
  HandHistory() = default;
  ~HandHistory();
  HandHistory(const HandHistory&) = delete;
  HandHistory& operator=(const HandHistory&) = delete;

  // Empty path: entries are counted and audited, nothing is written. Entries already in the
  // ledger belong to earlier runs and are neither counted nor audited; but a file that holds
  // the history up to some entry goes on from it, so that entries a killed run had no time
  // to write are written now, and a line a kill cut short is taken off first. Each entry is
  // written once, whole, in the ledger's order.
  bool open(const std::string& path, platform::SettingsStore& store);
  // Reads the entries written since the last call. False once a line could not be written.
  // Called every frame, and most frames there is nothing new: that is told here, in place.
  bool catchUp(platform::SettingsStore& store) {
    if (store.ledgerCommits == seenCommits_ && (fd_ < 0 || writtenId_ >= lastId_)) return !writeFailed_;
    return readNew(store);
  }

  int roundsEnded() const { return rounds_; }
  int entries() const { return entries_; }
  // Rounds whose money did not add up, and entries that did not start where the one before
  // them ended.
  int auditFailures() const { return auditFailures_; }
  int chainBreaks() const { return chainBreaks_; }
  bool writeFailed() const { return writeFailed_; }
  // Called with each finished round's entry.
  std::function<void(const nlohmann::ordered_json&)> onRound;

 private:
  // Appends one line in a single write, so that a kill leaves whole lines or one cut short.
  bool writeLine(const platform::LedgerRow& row, const nlohmann::ordered_json& entry);
  bool writeLine(const platform::LedgerRow& row, const RoundEntry& entry);
  bool writeText(const std::string& text);
  bool readNew(platform::SettingsStore& store);
  // Writes the entries on disk after the file's last one, in order.
  bool writeSaved(platform::SettingsStore& store);

  std::string path_;
  int fd_ = -1;
  std::int64_t lastId_ = 0;     // the last entry read: counted and audited
  std::int64_t writtenId_ = 0;  // the last entry in the file: only those on disk are written
  std::uint64_t seenCommits_ = 0;
  std::optional<std::int64_t> lastEnd_;
  int rounds_ = 0;
  int entries_ = 0;
  int auditFailures_ = 0;
  int chainBreaks_ = 0;
  bool writeFailed_ = false;
};

}  // namespace razuzo
