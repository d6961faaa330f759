/*
 * Checks the settings store from opening a folder to leaving a damaged file alone. Values are
 * mostly proved by opening the same path again, since a read from the store that wrote them could
 * come from memory. A raw SQLite connection stands in for another program where a test has to
 * notice, make or spoil writes behind the store's back. The large files near the end pass the size
 * checked at opening, so there writes are held until the check has an answer.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/memory_settings_store.h"
#include "platform/sqlite_settings_store.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/razuzo-settings-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ignored;
    // Access is given back first, as a folder without it could not be emptied. The error-code
    // overloads keep the destructor from throwing.
    fs::permissions(path, fs::perms::owner_all, ignored);
    fs::remove_all(path, ignored);
  }
};

TEST(SettingsStore, readsDefaultsAndKeepsValuesAcrossReopening) {
  TempDir dir;
  Log log;
  {
    auto store = openSettingsStore(dir.path.string(), log);
    EXPECT_EQ(store->getString("player.0", ""), "");
    EXPECT_EQ(store->getInt("key_money_req", 500), 500);
    store->setString("player.0", R"({"money":"1"})");
    store->setInt("Music", 0);
    EXPECT_EQ(store->getInt("player.0", 7), 7) << "a string is not an int";
  }
  auto reopened = openSettingsStore(dir.path.string(), log);
  EXPECT_EQ(reopened->getString("player.0", ""), R"({"money":"1"})");
  EXPECT_EQ(reopened->getInt("Music", 1), 0);
  EXPECT_TRUE(reopened->hasKey("Music"));
  EXPECT_FALSE(reopened->hasKey("key_dealer_id"));
}

TEST(SettingsStore, aFolderThatCannotBeWrittenFallsBackToMemoryWithOneLogLine) {
  TempDir dir;
  const fs::path blocker = dir.path / "file";
  { std::ofstream(blocker) << "x"; }
  Log log;
  log.startCapture();
  // A folder cannot be made below a plain file, whatever rights the user running the test has.
  auto store = openSettingsStore((blocker / "data").string(), log);
  // ASSERT, because the next line indexes into the list.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("in memory"), std::string::npos);
  store->setInt("Music", 0);
  EXPECT_EQ(store->getInt("Music", 1), 0);
}

TEST(SettingsStore, aKilledWriterLeavesTheOldOrTheNewValue) {
  TempDir dir;
  const std::string dataDir = dir.path.string();
  // The rounds share one folder, so from the second on the child opens a file that a killed writer
  // left. The kill comes after 20 ms in the first round and 48 ms in the last.
  for (int round = 0; round < 5; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log childLog;
      SqliteSettingsStore store((dir.path / "settings.db").string(), childLog);
      // Has no end, so the child does not return into gtest's code. The 200 extra characters make
      // a shortened value show by its size.
      for (int i = 0;; ++i) store.setString("player.0", "record-" + std::to_string(i) + std::string(200, 'x'));
    }
    usleep(20000 + round * 7000);
    // Cannot be caught, so the child runs no destructor and flushes nothing.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, and its file locks with it, before the file is opened
    // again.
    waitpid(child, &status, 0);
    Log log;
    log.startCapture();
    auto store = openSettingsStore(dataDir, log);
    EXPECT_TRUE(log.lines().empty());
    const std::string value = store->getString("player.0", "absent");
    // "absent" is a fair result in a round whose child was killed before its first write landed.
    EXPECT_TRUE(value == "absent" || (value.rfind("record-", 0) == 0 && value.size() > 200)) << value;
  }
}

// Another connection's count of the changes others committed to the file.
int dataVersion(sqlite3* db) {
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &query, nullptr);
  const int version = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : -1;
  sqlite3_finalize(query);
  return version;
}

TEST(SettingsStore, aSettingSetToWhatTheFileHoldsCostsNoTransaction) {
  TempDir dir;
  const std::string path = (dir.path / "settings.db").string();
  Log log;
  SqliteSettingsStore store(path, log);
  store.setInt("key_background_setting", 2);
  store.setString("player.0", "record");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // The number has meaning only when compared on the same connection, so both readings use this
  // one.
  const int before = dataVersion(other);
  store.setInt("key_background_setting", 2);
  store.setString("player.0", "record");
  EXPECT_EQ(dataVersion(other), before) << "nothing was written";
  // The same digits as text, or a value another program put there since, are changes.
  store.setString("key_background_setting", "2");
  EXPECT_NE(dataVersion(other), before);
  // The value is text now, so reading it as a number gives the default, 9.
  EXPECT_EQ(store.getInt("key_background_setting", 9), 9);
  sqlite3_exec(other, "UPDATE settings SET value = 'edited' WHERE key = 'player.0'", nullptr, nullptr, nullptr);
  // The store itself last wrote "record", so comparing with its own memory would find nothing to
  // do. The file says "edited", and the write has to go through.
  store.setString("player.0", "record");
  EXPECT_EQ(store.getString("player.0", ""), "record");
  sqlite3_close(other);
  SqliteSettingsStore reopened(path, log);
  EXPECT_EQ(reopened.getString("player.0", ""), "record");
  EXPECT_EQ(reopened.getString("key_background_setting", ""), "2");
}

// Keys kept side by side that differ only in their first bytes, or only in length, and a
// key short enough to fit in the bytes compared first.
TEST(SettingsStore, eachKeptSettingReadsItsOwnValueUntilItIsWritten) {
  TempDir dir;
  Log log;
  SqliteSettingsStore store((dir.path / "settings.db").string(), log);
  const std::vector<std::pair<std::string, int>> keys = {{"key_reduced_motion", 1},
                                                         {"xey_reduced_motion", 2},
                                                         {"key_reduced_motio_", 3},
                                                         {"ey_reduced_motion", 4},
                                                         {"speed", 5},
                                                         {"speeD", 6},
                                                         {"", 7}};
  for (const auto& [key, value] : keys) store.setInt(key, value);
  // The second pass asks again for what the first has already read, so a kept answer given to the
  // wrong key would show.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [key, value] : keys) EXPECT_EQ(store.getIntKept(key, 0), value) << key;
  }
  store.setInt("xey_reduced_motion", 20);
  store.setString("speeD", "text");
  EXPECT_EQ(store.getIntKept("xey_reduced_motion", 0), 20);
  // Now text, so the number kept for it before must not be returned; the default is.
  EXPECT_EQ(store.getIntKept("speeD", 0), 0);
  EXPECT_EQ(store.getStringKept("speeD", ""), "text");
  EXPECT_EQ(store.getIntKept("key_reduced_motion", 0), 1);
  EXPECT_EQ(store.getIntKept("speed", 0), 5);
}

TEST(SettingsStore, memoryStoreKeepsTypesApart) {
  MemorySettingsStore store;
  store.setInt("a", 3);
  EXPECT_EQ(store.getString("a", "d"), "d");
  store.setString("a", "x");
  // One key holds one value: writing the string replaced the 3 instead of standing beside it.
  EXPECT_EQ(store.getInt("a", 9), 9);
  EXPECT_EQ(store.getString("a", "d"), "x");
}

// A file past the size checked at start, made quickly in one transaction: the ledger of some
// 34,000 rounds.
std::string largeSettingsFile(const fs::path& folder) {
  const std::string path = (folder / "settings.db").string();
  {
    Log log;
    SqliteSettingsStore store(path, log);
    // The store makes the tables here, so the raw inserts below have a ledger to go into.
    store.setString("player.0", R"({"user_name":"vipPlayer","player_id":"0","money":"4321","avatar":"0"})");
  }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO ledger (money_start, money_end, record) VALUES (4321, 4321, ?1)", -1, &row,
                     nullptr);
  const std::string record(1000, 'r');
  // Rows not yet in the main file sit in the write-ahead log, so both sizes are added. The extra
  // megabyte puts the finished file clearly past the limit.
  while (fs::file_size(path) + (fs::exists(path + "-wal") ? fs::file_size(path + "-wal") : 0) <=
         SqliteSettingsStore::CHECKED_AT_START + 1024 * 1024) {
    // A thousand rows of 1000 bytes add about 1 MB between two looks at the sizes.
    for (int i = 0; i < 1000; ++i) {
      sqlite3_bind_text(row, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
      sqlite3_step(row);
      sqlite3_reset(row);
    }
  }
  // Comes before the close, which SQLite refuses while a statement is still open.
  sqlite3_finalize(row);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  // Moves the log into the main file and empties it, so that file alone has the full size and the
  // damage done to it is what a reader meets.
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SettingsStore, aDamagedFilePastTheSizeCheckedAtStartIsNeverWrittenOver) {
  TempDir dir;
  const std::string path = largeSettingsFile(dir.path);
  ASSERT_GT(fs::file_size(path), SqliteSettingsStore::CHECKED_AT_START);
  {
    // A page of zeros in the middle of the ledger.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // Dividing and multiplying by 4096 rounds down to a multiple of it: for 10,000,000 bytes, half
    // is 5,000,000 and the offset 4,997,120.
    file.seekp(static_cast<std::streamoff>(fs::file_size(path) / 2 / 4096 * 4096));
    file << std::string(4096, '\0');
  }
  // Taken after the damage and before the store opens the file, so any byte the store writes
  // counts as a difference.
  const std::string before = bytesOf(path);
  Log log;
  log.startCapture();
  std::string told;
  {
    // Opening does not wait for the check: the first frame is not held up by it.
    SqliteSettingsStore store(path, log);
    store.onWritesFailing = [&told](const std::string& reason) { told = reason; };
    EXPECT_EQ(store.getString("player.0", "").find("4321") != std::string::npos, true);
    store.commit({{{"player.0", "changed"}}, LedgerRow{0, 4321, 5000, "{}"}});
    EXPECT_EQ(store.getString("player.0", ""), "changed") << "held, and read as held";
    // The answer is no: the check found the damage, so the held change stays in memory and does
    // not reach the file.
    EXPECT_FALSE(store.saveBeforeExit());
    EXPECT_TRUE(store.hasUnsaved());
  }
  EXPECT_NE(told.find("damaged"), std::string::npos) << told;
  // Compared once the store has closed, so closing is covered too. A plain true or false keeps
  // gtest from printing megabytes on failure.
  EXPECT_TRUE(bytesOf(path) == before) << "the damaged file is left as it was";
}

TEST(SettingsStore, aWholeFilePastTheSizeCheckedAtStartTakesTheWritesHeldWhileItWasChecked) {
  TempDir dir;
  const std::string path = largeSettingsFile(dir.path);
  Log log;
  {
    SqliteSettingsStore store(path, log);
    store.setString("Music", "held");
    // Has to wait for the check to end; the file is whole, so the held value is then written.
    EXPECT_TRUE(store.saveBeforeExit());
    EXPECT_FALSE(store.hasUnsaved());
  }
  SqliteSettingsStore reopened(path, log);
  EXPECT_EQ(reopened.getString("Music", ""), "held");
}

}  // namespace
