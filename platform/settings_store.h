#pragma once
// Stored settings: strings and ints by key, read with a default.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Log;

// What a key holds when it is read as text.
struct StoredText {
  enum class State { Absent, Text, WrongType };
  State state = State::Absent;
  // The text; for a value of another type (a number, a blob) the value as text, so it can be
  // kept aside before anything replaces it.
  std::string text;
};

// One row of the gold ledger: the user's gold before and after one change, and the entry
// that explains it (JSON). Ids grow by one from 1 in the order the rows were written.
struct LedgerRow {
  std::int64_t id = 0;
  std::int64_t moneyStart = 0;
  std::int64_t moneyEnd = 0;
  std::string record;
  friend bool operator==(const LedgerRow&, const LedgerRow&) = default;
};

// Writes that land together or not at all: texts set (a value) or removed (nothing), and a
// ledger row appended when there is one (its id is given by the store). Then texts added to
// the end of a key's text (the key made when absent), so that a record that only grows is
// written as its news, never again whole.
struct StoreChange {
  std::vector<std::pair<std::string, std::optional<std::string>>> texts;
  std::optional<LedgerRow> ledger;
  std::vector<std::pair<std::string, std::string>> appends = {};
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string getString(const std::string& key, const std::string& defaultValue) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  virtual int getInt(const std::string& key, int defaultValue) = 0;
  virtual void setInt(const std::string& key, int value) = 0;
  // A whole number of any size up to 64 bits: the default when the key is absent, nothing
  // when it holds something else (text, a fraction), so the caller can tell the two apart.
  // getInt gives its default for a number beyond an int rather than a cut one.
  virtual std::optional<std::int64_t> getInt64(const std::string& key, std::int64_t defaultValue) = 0;
  virtual void setInt64(const std::string& key, std::int64_t value) = 0;
  virtual bool hasKey(const std::string& key) = 0;
  // For a setting read often (many times a frame, or each frame) that only this program changes
  // while it runs: read once, then kept until it is written through this store.
  virtual int getIntKept(const std::string& key, int defaultValue) { return getInt(key, defaultValue); }
  virtual std::string getStringKept(const std::string& key, const std::string& defaultValue) {
    return getString(key, defaultValue);
  }

  // Absent, text, or a value of another type, told apart.
  virtual StoredText readText(const std::string& key) = 0;
  // Writes the change whole, in one transaction (or, for a store that keeps changes beside
  // its file, in one record there): true once it is on disk. False when the disk refused it:
  // the change is then held in memory (reads see it), retried before each later write and by
  // retryUnsaved(), and dropped from memory once it is written.
  virtual bool commit(const StoreChange& change) = 0;
  // Ledger rows with an id above `afterId`, oldest first, at most `limit` of them.
  virtual std::vector<LedgerRow> ledgerAfter(std::int64_t afterId, std::size_t limit) = 0;
  virtual std::optional<LedgerRow> lastLedgerRow() = 0;
  // The id of the last ledger row that is on disk: rows after it are held in memory, and a
  // kill now would take them. 0 for none.
  virtual std::int64_t savedLedgerEnd() {
    const std::optional<LedgerRow> last = lastLedgerRow();
    return last ? last->id : 0;
  }
  // Writes what is held in memory; true when nothing is left unsaved. A file that could not be
  // read is not written again in the run (a value taken for absent might cover a stored one):
  // what is held then stays unsaved.
  virtual bool retryUnsaved() { return true; }
  // The last try before the program ends: like retryUnsaved, but it may wait for work the
  // store still has running (a check of a large file) before it decides.
  virtual bool saveBeforeExit() { return retryUnsaved(); }
  virtual bool hasUnsaved() const { return false; }

  // Called once when writes start failing (and again only after a write succeeded in
  // between): the game tells the user that gold is not being saved.
  std::function<void(const std::string& reason)> onWritesFailing;
  // Ledger rows committed through this store in this run, counted by the one who writes them,
  // so a reader can tell cheaply when there is something new to read.
  std::uint64_t ledgerCommits = 0;
};

// "settings.db" in dataDir (the folder is made when missing), or why it cannot be used. A
// file that cannot be opened (not a database, damaged, read-only, a folder in its place) is
// left exactly as it is: nothing unreadable is ever overwritten or deleted.
struct OpenedSettings {
  std::unique_ptr<SettingsStore> store;  // none when the file cannot be used
  std::string path;
  std::string failure;  // why, in one line
};
OpenedSettings openSettingsFile(const std::string& dataDir, Log& log);

// The gold ledger of a settings file as the program that writes it reads it, for another
// program that only reads: nothing is written, made or changed, and it may be read while the
// game plays.
struct StoredLedger {
  std::vector<LedgerRow> rows;  // oldest first
  std::string failure;          // why it cannot be read, in one line; empty when it was
};
StoredLedger readStoredLedger(const std::string& path);

// As openSettingsFile, but a file that cannot be used keeps the game running on settings held
// in memory, said in one log line.
std::unique_ptr<SettingsStore> openSettingsStore(const std::string& dataDir, Log& log);

}  // namespace platform
