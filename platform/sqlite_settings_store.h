#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Log;

// One key-value table and the gold ledger in an SQLite file. Every write is a committed
// transaction (or a whole record in the file beside it, see keepAdditionsBeside), so a
// process killed at any moment leaves the old or the new value, and two running copies of the
// game cannot corrupt the file.
//
// A write the disk refuses (a lock another program holds, a full disk) is held in memory:
// reads see it, and it is written, with everything else held, before the next write and by
// retryUnsaved(). Nothing held is ever shown in place of a newer value.
class SqliteSettingsStore : public SettingsStore {
 public:
  // How long a write waits for a lock another program holds. Once writes fail, each retry
  // waits only briefly, so that retrying never stalls the game.
  static constexpr int LOCK_WAIT_MS = 1000;
  static constexpr int LOCK_WAIT_WHILE_FAILING_MS = 5;

  // Throws std::runtime_error, with the reason in one line, when the file cannot be used: not
  // a database, damaged, read-only, a folder in its place. Nothing in such a file is changed.
  //
  // A file larger than CHECKED_AT_START is checked on a thread of its own, so that a long
  // ledger never keeps the first frame waiting: reads go on meanwhile, and writes are held
  // until the check has passed. A file found damaged then is never written to, and the
  // trouble is told as a refused write is.
  static constexpr std::uintmax_t CHECKED_AT_START = 32u * 1024 * 1024;
  SqliteSettingsStore(const std::string& path, Log& log, int lockWaitMs = LOCK_WAIT_MS);
  // Makes a last try at writing what is held.
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  std::string getString(const std::string& key, const std::string& defaultValue) override;
  void setString(const std::string& key, const std::string& value) override;
  int getInt(const std::string& key, int defaultValue) override;
  void setInt(const std::string& key, int value) override;
  std::optional<std::int64_t> getInt64(const std::string& key, std::int64_t defaultValue) override;
  void setInt64(const std::string& key, std::int64_t value) override;
  bool hasKey(const std::string& key) override;
  int getIntKept(const std::string& key, int defaultValue) override;
  std::string getStringKept(const std::string& key, const std::string& defaultValue) override;
  StoredText readText(const std::string& key) override;
  bool commit(const StoreChange& change) override;
  std::vector<LedgerRow> ledgerAfter(std::int64_t afterId, std::size_t limit) override;
  std::optional<LedgerRow> lastLedgerRow() override;
  bool retryUnsaved() override { return flush(); }
  bool saveBeforeExit() override;
  bool hasUnsaved() const override { return !held_.empty() || !heldLedger_.empty() || !heldAppends_.empty(); }
  std::int64_t savedLedgerEnd() override {
    return storedLastLedgerId() + static_cast<std::int64_t>(besideLedger_.size());
  }

  // A change without a ledger row (text that a caller keeps adding to, news by news) is
  // written to a file of its own beside the database, "<file>-appends", in one write, rather
  // than costing a transaction: each of its items names the value it follows (by a hash), so
  // that it is taken only onto that value, and the change is taken whole or not at all. What
  // is beside joins the database with the next transaction (a ledger row, or a setting set);
  // a game killed first finds it there at its next start. It relies on nothing else writing
  // the file while the store is open (one program at a time holds the data folder). Without
  // this, every change is a transaction of its own. False (said in the log) when the file
  // cannot be used; the store then goes on as before.
  //
  // How the records reach the file: written, one write each; or mapped, where room for them is
  // reserved on the disk once and mapped into memory, and a record is stored into it without a
  // call to the system. A killed process's stores into the mapping are in the system's cache
  // as a write's would be, and the reserved room means a full disk never refuses one. The file
  // then runs past its last record (zeros, or records that no longer check) until the store
  // closes. Where room cannot be reserved, or the file system may need new room to overwrite
  // (any but ext4 and tmpfs), the records are written.
  enum class BesideWrites { Written, Mapped };
  bool keepAdditionsBeside(BesideWrites writes = BesideWrites::Written);
  // The room reserved for records at first, and the most it grows to: a record past it is written.
  static constexpr std::size_t BESIDE_ROOM = 256u * 1024;
  static constexpr std::size_t BESIDE_ROOM_MOST = 2u * 1024 * 1024;
  // Whether records are stored into a mapping now (for tests).
  bool besideMapped() const { return besideMap_ != nullptr; }
  // The store's own count of the transactions that took in what was beside the file.
  static constexpr const char* KEY_BESIDE_GENERATION = "settings.beside_generation";
  // A change with a ledger row goes beside too, once it is kept there: a round's settlement
  // then costs one write, not a transaction. The rows beside are read as the database's own,
  // under the ids they get there, and the database takes them in, with all that is beside, in
  // one transaction once this many rows or bytes are beside, when the store closes, and when
  // it opens on rows a killed game left.
  static constexpr std::size_t TAKE_IN_ROWS = 64;
  static constexpr std::uintmax_t TAKE_IN_BYTES = 512u * 1024;

 private:
  using Value = std::variant<std::string, std::int64_t>;
  // A key's value as the getters need it, from memory or from the file.
  struct Found {
    enum class Kind { Absent, Text, Integer, Other };
    Kind kind = Kind::Absent;
    std::string text;  // a text, or a value of another kind as SQLite renders it
    std::int64_t number = 0;
  };

  Found find(const std::string& key);
  // The value kept for the key, read and kept now if it is not yet; `unkept` holds it when the
  // file could not be read (it is not kept then).
  const Found& findKept(const std::string& key, Found& unkept);
  static int intOf(const Found& found, int defaultValue);
  Found findStored(const std::string& key);
  void set(const std::string& key, Value value);
  // Writes everything held in one transaction; true when nothing is left held.
  bool flush();
  // The reason the write failed, or nothing when it landed.
  std::optional<std::string> writeHeld();
  void startFailing(const std::string& reason);
  void readFailed(int rc);
  std::int64_t storedLastLedgerId();
  // The ledger's last row on disk, read once and then kept as this store writes rows: while
  // the store is open nobody else writes its ledger (one program at a time holds the data
  // folder), and reading it back cost two file locks for every row written.
  const std::optional<LedgerRow>& storedLastRow();
  static LedgerRow ledgerRow(sqlite3_stmt* row);
  void exec(const char* sql);
  void prepare(const char* sql, sqlite3_stmt*& statement);
  // The check's verdict, or nothing for a file that is whole; throws what SQLite said.
  static std::optional<std::string> damage(sqlite3* db);
  void startCheck();
  // Takes the verdict of a check that has ended (waiting for it if asked): true once writes
  // may go to the file.
  bool checked(bool wait);
  void close();
  // What the file beside holds, taken onto the values it follows; a tail that follows none is
  // cut off.
  void readBeside();
  // A key's value as reads see it, and its hash, where it is text or nothing.
  struct View {
    // The text, when there is a value; when there is none its room is kept for the next, so
    // that a round in play begun again each round costs no new buffer.
    std::string text;
    bool present = false;
    std::uint64_t hash = 0;
    void set(const std::optional<std::string>& text);
    void add(std::string_view tail);
  };
  // How a reader of the file beside learns a key's value before the records change it: false
  // when the database cannot be read; `view` left empty for a value that is not followed
  // beside (a number).
  using ViewLookup = std::function<bool(const std::string& key, std::optional<View>& view)>;
  struct Accepted {
    std::map<std::string, View> views;  // each key the records changed, as they leave it
    std::vector<LedgerRow> rows;        // the ledger rows they add, with their ids
    std::size_t bytes = 0;              // the whole records that follow what the database holds
    bool unreadable = false;            // the lookup failed: nothing is known
  };
  // The records at the start of `bytes` that follow the database (its values, its ledger's last
  // id) and each other, up to the first that does not.
  static Accepted acceptBeside(std::string_view bytes, std::int64_t generation, std::int64_t lastLedgerId,
                               const ViewLookup& lookup);
  // The records beside the database, whole, for a reader that only reads (another program).
  friend StoredLedger readStoredLedger(const std::string& path);
  // Writes the change beside; false when any of it could not be written (none of it counts
  // then) or it touches a key holding something other than text.
  bool writeBeside(const StoreChange& change);
  // What is beside goes with the next transaction, as held changes.
  void takeInBeside();
  bool anythingBeside() const { return !beside_.empty() || !besideLedger_.empty(); }
  // Enough is beside, or it holds ledger rows the database should have before the store
  // closes: it is taken in now.
  bool takeInDue() const { return besideLedger_.size() >= TAKE_IN_ROWS || besideBytes_ >= TAKE_IN_BYTES; }
  // The rows after the ledger's last on disk, beside or held, under the ids they are read by.
  std::vector<LedgerRow> pendingRows(std::int64_t afterId, std::size_t limit);
  View* viewOf(const std::string& key);
  void noteWritten(const std::string& key, const std::optional<Value>& value);
  void noteAdded(const std::string& key, const std::string& tail);

  Log& log_;
  std::string path_;
  int lockWaitMs_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* appendText_ = nullptr;
  sqlite3_stmt* appendLedger_ = nullptr;
  sqlite3_stmt* readLedger_ = nullptr;
  sqlite3_stmt* lastLedger_ = nullptr;

  // What the disk has refused, as the file will hold it once written: each key's newest value
  // (nothing: removed) and the ledger rows in order. Writing these in one transaction lands
  // every refused change whole and in order, since a later change to a key covers an earlier.
  std::map<std::string, std::optional<Value>> held_;
  std::vector<LedgerRow> heldLedger_;
  // Text to add to the end of a key whose value is on disk (a key in held_ takes its
  // additions in place).
  std::map<std::string, std::string> heldAppends_;
  // Values read through getIntKept, as they were read; a write of the key drops its own.
  // A handful of keys, read many times a frame: a list searched by each key's length and last
  // bytes (the keys share their first) is quicker than a tree of strings.
  struct Kept {
    std::string key;
    std::uint64_t tail;  // the key's last eight bytes, or all of a shorter key
    Found found;
  };
  std::vector<Kept> kept_;
  void forgetKept(std::string_view key);
  // The file beside: open (-1: not used), the size of what it holds that the database does
  // not yet, each key's value as that leaves it, and whether the transaction being written
  // takes that in.
  int besideFd_ = -1;
  std::string besidePath_;
  // The reserved room mapped (none: records are written), and its size.
  char* besideMap_ = nullptr;
  std::size_t besideRoom_ = 0;
  bool mapBeside(std::size_t room);
  void unmapBeside();
  // Stores the record at the end of what is beside; false when it could not be (none of it
  // counts then).
  bool storeBeside(std::string_view record);
  std::uintmax_t besideBytes_ = 0;
  std::set<std::string, std::less<>> beside_;
  // The ledger rows beside, under the ids they get in the database (nothing is held while
  // they are there).
  std::vector<LedgerRow> besideLedger_;
  // A record made in a buffer kept from one change to the next (small changes come often),
  // and each key's hash as the change goes along, with the value it belongs to.
  std::string besideRecord_;
  struct KeyHash {
    std::string_view key;
    std::uint64_t hash;
    View* view;
  };
  std::vector<KeyHash> besideHashes_;
  // The seed of the records' check, for the count it was worked out for.
  std::uint64_t besideSeed_ = 0;
  std::optional<std::int64_t> besideSeedGeneration_;
  bool besideTaken_ = false;
  std::int64_t besideGeneration_ = 0;
  // Each key's value as reads see it, where it is known.
  std::map<std::string, View, std::less<>> view_;
  // The ledger's last row on disk (none: an empty ledger), once read.
  std::optional<std::optional<LedgerRow>> lastRow_;
  bool failing_ = false;
  // Set when the file could not be read: from then on nothing is written to it, since a value
  // the game took for absent might be written over one that is there.
  std::string readFailure_;

  // The check of a large file: running, then its verdict (empty: whole), read once it is done.
  enum class Check { None, Running, Done };
  std::thread checker_;
  std::atomic<bool> checkDone_{false};
  std::string checkVerdict_;
  Check check_ = Check::None;
};

}  // namespace platform
