// Writes the disk refuses: held in memory whole, read back, written in order once the disk
// takes them, and never shown in place of a newer value.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/sqlite_settings_store.h"
#include "tests/support/temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct Folder : testing_support::TempDir {
  std::string db() const { return file("settings.db"); }
};

// A second program on the same file, as the sqlite3 shell or a backup tool would be.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~OtherProgram() { sqlite3_close(db_); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  void exec(const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << error;
  }
  // The value's type and text as the file holds it; "absent" for no row.
  std::string value(const std::string& key) {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db_, "SELECT typeof(value), value FROM settings WHERE key = ?1", -1, &query, nullptr);
    sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string result = "absent";
    if (sqlite3_step(query) == SQLITE_ROW) {
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
      result = std::string(type) + ":" + (text ? text : "");
    }
    sqlite3_finalize(query);
    return result;
  }
  std::vector<LedgerRow> ledger() {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db_, "SELECT id, money_start, money_end, record FROM ledger ORDER BY id", -1, &query, nullptr);
    std::vector<LedgerRow> rows;
    while (sqlite3_step(query) == SQLITE_ROW) {
      rows.push_back({sqlite3_column_int64(query, 0), sqlite3_column_int64(query, 1), sqlite3_column_int64(query, 2),
                      reinterpret_cast<const char*>(sqlite3_column_text(query, 3))});
    }
    sqlite3_finalize(query);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

LedgerRow row(std::int64_t start, std::int64_t end, const std::string& record) { return {0, start, end, record}; }

// The store under test with a short wait for locks, and the reasons it gave for failing.
struct Fixture {
  Folder folder;
  Log log;
  SqliteSettingsStore store{folder.db(), log, /*lockWaitMs=*/10};
  std::vector<std::string> failures;
  Fixture() {
    log.startCapture();
    store.onWritesFailing = [this](const std::string& reason) { failures.push_back(reason); };
  }
};

TEST(UnsavedSettings, aWriteRefusedByALockIsHeldReadBackAndLandsInOrderWithTheNextWrite) {
  Fixture f;
  f.store.setString("player.0", "v1");
  f.store.setString("lobby_notice", "settled");
  ASSERT_TRUE(f.store.commit({{{"player.0", "v2"}}, row(10000, 9500, "round 1")}));
  OtherProgram other(f.folder.db());

  other.exec("BEGIN EXCLUSIVE");
  f.store.setString("player.0", "v3");
  EXPECT_TRUE(f.store.hasUnsaved());
  ASSERT_EQ(f.failures.size(), 1u);
  EXPECT_EQ(f.failures[0], "database is locked");
  EXPECT_FALSE(f.store.commit({{{"player.0", "v4"}, {"lobby_notice", std::nullopt}}, row(9500, 9800, "round 2")}));
  f.store.setInt("Music", 0);
  f.store.setInt64("wide", (1LL << 32) + 500);
  EXPECT_EQ(f.failures.size(), 1u) << "told once while writes keep failing";

  // Reads see what is held, a removal included, each with its own type.
  EXPECT_EQ(f.store.getString("player.0", ""), "v4");
  EXPECT_FALSE(f.store.hasKey("lobby_notice")) << "a held removal must not show the stored value";
  EXPECT_EQ(f.store.readText("lobby_notice").state, StoredText::State::Absent);
  EXPECT_EQ(f.store.getInt("Music", 1), 0);
  EXPECT_EQ(f.store.getString("Music", "none"), "none");
  EXPECT_EQ(f.store.getInt64("wide", 0), (1LL << 32) + 500);
  const std::vector<LedgerRow> shown = f.store.ledgerAfter(0, 10);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], (LedgerRow{2, 9500, 9800, "round 2"})) << "a held row follows the stored ones";
  EXPECT_EQ(f.store.lastLedgerRow(), shown[1]);
  EXPECT_EQ(f.store.ledgerAfter(1, 10), std::vector<LedgerRow>{shown[1]});
  EXPECT_TRUE(f.store.ledgerAfter(1, 0).empty());
  // The file holds none of it.
  EXPECT_EQ(other.value("player.0"), "text:v2");
  EXPECT_EQ(other.value("lobby_notice"), "text:settled");
  other.exec("COMMIT");

  // The next write lands everything held with it, in one go and in order.
  f.store.setString("key_background_setting", "2");
  EXPECT_FALSE(f.store.hasUnsaved());
  EXPECT_EQ(other.value("player.0"), "text:v4");
  EXPECT_EQ(other.value("lobby_notice"), "absent");
  EXPECT_EQ(other.value("Music"), "integer:0");
  EXPECT_EQ(other.value("wide"), "integer:4294967796");
  EXPECT_EQ(other.value("key_background_setting"), "text:2");
  EXPECT_EQ(other.ledger(), (std::vector<LedgerRow>{{1, 10000, 9500, "round 1"}, {2, 9500, 9800, "round 2"}}));
  EXPECT_TRUE(f.log.contains("stored settings: " + f.folder.db() + " is written again; nothing is left unsaved"));

  // From now on reads come from the file: nothing held is pinned.
  other.exec("UPDATE settings SET value = 'edited' WHERE key = 'player.0'");
  EXPECT_EQ(f.store.getString("player.0", ""), "edited");

  // A second spell of refusals is told again, and retrying alone catches up once the lock goes.
  other.exec("BEGIN EXCLUSIVE");
  EXPECT_FALSE(f.store.commit({{{"player.0", "v5"}}, row(9800, 9900, "round 3")}));
  EXPECT_EQ(f.failures.size(), 2u);
  EXPECT_FALSE(f.store.retryUnsaved());
  other.exec("COMMIT");
  EXPECT_TRUE(f.store.retryUnsaved());
  EXPECT_FALSE(f.store.hasUnsaved());
  EXPECT_EQ(other.value("player.0"), "text:v5");
  EXPECT_EQ(other.ledger().back(), (LedgerRow{3, 9800, 9900, "round 3"}));
}

TEST(UnsavedSettings, aFileLockedAtTheStartIsReadAndWrittenOnceTheLockGoes) {
  Folder folder;
  Log log;
  SqliteSettingsStore(folder.db(), log).setString("player.0", "stored");
  OtherProgram other(folder.db());
  other.exec("BEGIN EXCLUSIVE");
  SqliteSettingsStore store(folder.db(), log, 10);
  EXPECT_EQ(store.getString("player.0", ""), "stored");
  store.setString("player.0", "played");
  EXPECT_TRUE(store.hasUnsaved());
  other.exec("COMMIT");
  EXPECT_TRUE(store.retryUnsaved());
  EXPECT_EQ(other.value("player.0"), "text:played");
}

TEST(UnsavedSettings, aFileThatCannotBeReadIsNeverWrittenOverAgain) {
  Fixture f;
  f.store.setString("player.0", "4321 gold");
  OtherProgram other(f.folder.db());
  // The settings table (and its key index) now point at a page the file does not have.
  other.exec("PRAGMA writable_schema=ON");
  other.exec("UPDATE sqlite_schema SET rootpage = 9999 WHERE tbl_name = 'settings'");
  other.exec("PRAGMA schema_version = 100");

  EXPECT_EQ(f.store.readText("player.0").state, StoredText::State::Absent);
  ASSERT_EQ(f.failures, std::vector<std::string>{"cannot read the settings: database disk image is malformed"});
  // What the game does with a record it takes for missing: it writes a new one.
  f.store.setString("player.0", "a new player");
  EXPECT_EQ(f.store.getString("player.0", ""), "a new player");

  other.exec("UPDATE sqlite_schema SET rootpage = 2 WHERE name = 'settings'");
  other.exec("UPDATE sqlite_schema SET rootpage = 3 WHERE name = 'sqlite_autoindex_settings_1'");
  other.exec("PRAGMA schema_version = 101");
  other.exec("PRAGMA writable_schema=OFF");
  EXPECT_EQ(other.value("player.0"), "text:4321 gold");
  EXPECT_FALSE(f.store.retryUnsaved());
  EXPECT_TRUE(f.store.hasUnsaved());
  EXPECT_EQ(other.value("player.0"), "text:4321 gold") << "the gold the game could not read is still there";
}

TEST(UnsavedSettings, aChangeWithAPartTheFileRefusesLeavesNoneOfItsPartsOnDisk) {
  Fixture f;
  ASSERT_TRUE(f.store.commit({{{"player.0", "before"}, {"round_in_play", "stake 500"}}, std::nullopt}));
  OtherProgram other(f.folder.db());
  other.exec("CREATE TRIGGER refuse BEFORE INSERT ON ledger BEGIN SELECT RAISE(ABORT, 'ledger refused'); END");

  EXPECT_FALSE(f.store.commit({{{"player.0", "after"}, {"round_in_play", std::nullopt}}, row(10000, 10500, "won")}));
  ASSERT_EQ(f.failures, std::vector<std::string>{"ledger refused"});
  EXPECT_EQ(other.value("player.0"), "text:before");
  EXPECT_EQ(other.value("round_in_play"), "text:stake 500");
  EXPECT_TRUE(other.ledger().empty());
  EXPECT_EQ(f.store.getString("player.0", ""), "after");
  EXPECT_FALSE(f.store.hasKey("round_in_play"));

  other.exec("DROP TRIGGER refuse");
  EXPECT_TRUE(f.store.retryUnsaved());
  EXPECT_EQ(other.value("player.0"), "text:after");
  EXPECT_EQ(other.value("round_in_play"), "absent");
  EXPECT_EQ(other.ledger(), std::vector<LedgerRow>{(LedgerRow{1, 10000, 10500, "won"})});
}

// Text added to the end of a key (the round in play's news) lands as written, in order,
// also when it was held while the file was locked, and is covered by a later whole value.
TEST(UnsavedSettings, textAddedToAKeyLandsInOrderAlsoAfterALock) {
  Fixture f;
  platform::StoreChange begin{{{"round_in_play", "head\n"}}, std::nullopt};
  ASSERT_TRUE(f.store.commit(begin));
  ASSERT_TRUE(f.store.commit({{}, std::nullopt, {{"round_in_play", "a\n"}}}));
  OtherProgram other(f.folder.db());
  EXPECT_EQ(other.value("round_in_play"), "text:head\na\n");

  other.exec("BEGIN EXCLUSIVE");
  EXPECT_FALSE(f.store.commit({{{"player.0", "v2"}}, std::nullopt, {{"round_in_play", "b\n"}}}));
  EXPECT_FALSE(f.store.commit({{}, std::nullopt, {{"round_in_play", "c\n"}, {"fresh", "x"}}}));
  EXPECT_EQ(f.store.getString("round_in_play", ""), "head\na\nb\nc\n") << "reads see what is held";
  EXPECT_EQ(f.store.getString("fresh", ""), "x");
  other.exec("COMMIT");
  EXPECT_TRUE(f.store.retryUnsaved());
  EXPECT_EQ(other.value("round_in_play"), "text:head\na\nb\nc\n");
  EXPECT_EQ(other.value("fresh"), "text:x");

  // A new round's head replaces the old text, and a later addition follows it.
  other.exec("BEGIN EXCLUSIVE");
  EXPECT_FALSE(f.store.commit({{{"round_in_play", "next\n"}}, std::nullopt, {{"round_in_play", "d\n"}}}));
  other.exec("COMMIT");
  EXPECT_TRUE(f.store.retryUnsaved());
  EXPECT_EQ(other.value("round_in_play"), "text:next\nd\n");
}

TEST(UnsavedSettings, readTextTellsTextFromOtherTypesAndGivesTheirBytes) {
  Fixture f;
  OtherProgram other(f.folder.db());
  other.exec(
      "INSERT INTO settings VALUES ('text', 'a\"b'), ('int', -42), ('real', 1.5), "
      "('blob', x'00ff7b'), ('null', NULL)");
  struct Case {
    const char* key;
    StoredText::State state;
    std::string text;
  };
  const std::vector<Case> cases{
      {"text", StoredText::State::Text, "a\"b"},     {"int", StoredText::State::WrongType, "-42"},
      {"real", StoredText::State::WrongType, "1.5"}, {"blob", StoredText::State::WrongType, std::string("\0\xff{", 3)},
      {"null", StoredText::State::WrongType, ""},    {"absent", StoredText::State::Absent, ""}};
  for (const Case& c : cases) {
    const StoredText read = f.store.readText(c.key);
    EXPECT_EQ(read.state, c.state) << c.key;
    EXPECT_EQ(read.text, c.text) << c.key;
    EXPECT_EQ(f.store.hasKey(c.key), c.state != StoredText::State::Absent) << c.key;
  }
  // Only a whole number reads as one; the rest are told apart from absence.
  EXPECT_EQ(f.store.getInt64("int", 0), -42);
  for (const char* key : {"text", "real", "blob", "null"}) EXPECT_EQ(f.store.getInt64(key, 7), std::nullopt) << key;
  EXPECT_EQ(f.store.getString("blob", "default"), "default");
}

// Writes past a size limit fail as they would on a full disk; the limit is lifted again after.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  void lift() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

TEST(UnsavedSettings, aFullDiskHoldsTheWritesAndAFreedOneTakesThemOnRetry) {
  Fixture f;
  f.store.setString("player.0", "10000");
  {
    FileSizeLimit full(0);
    f.store.setString("player.0", "9500");
    EXPECT_FALSE(f.store.commit({{{"round_in_play", std::nullopt}}, row(10000, 9500, "lost")}));
    EXPECT_TRUE(f.store.hasUnsaved());
    EXPECT_EQ(f.failures.size(), 1u);
    EXPECT_EQ(f.store.getString("player.0", ""), "9500");
    EXPECT_FALSE(f.store.retryUnsaved());
    full.lift();
    EXPECT_TRUE(f.store.retryUnsaved());
  }
  Log log;
  SqliteSettingsStore reopened(f.folder.db(), log);
  EXPECT_EQ(reopened.getString("player.0", ""), "9500");
  EXPECT_EQ(reopened.lastLedgerRow(), (LedgerRow{1, 10000, 9500, "lost"}));
}

TEST(UnsavedSettings, closingMakesALastTryAndSaysWhatCouldNotBeWritten) {
  Folder folder;
  Log log;
  log.startCapture();
  auto store = std::make_unique<SqliteSettingsStore>(folder.db(), log, 10);
  OtherProgram other(folder.db());
  other.exec("BEGIN EXCLUSIVE");
  store->setString("player.0", "lost to the lock");
  store.reset();
  EXPECT_TRUE(log.contains("stored settings: closed with changes that could not be written to " + folder.db()));
  other.exec("COMMIT");

  store = std::make_unique<SqliteSettingsStore>(folder.db(), log, 10);
  other.exec("BEGIN EXCLUSIVE");
  store->setString("player.0", "kept");
  other.exec("COMMIT");
  store.reset();
  EXPECT_EQ(other.value("player.0"), "text:kept");
}

}  // namespace
