// Changes without a ledger row (the round in play's news), kept in the file beside the
// settings: a game killed at any moment finds every change that was written whole, once, on
// the value it followed, and none that a full disk cut short.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/sqlite_settings_store.h"
#include "tests/support/killed_store.h"
#include "tests/support/temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;
using testing_support::killedAfter;

namespace {

constexpr const char* kKey = "round_in_play";

// The key's text as the database alone holds it, without what is beside it.
std::string inDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &query, nullptr);
  // The key has static storage, so SQLite may use it in place instead of copying it.
  sqlite3_bind_text(query, 1, kKey, -1, SQLITE_STATIC);
  // The same word that readBack gives for a missing key, so both can be compared with one table of
  // expectations.
  std::string value = "absent";
  // Copied at once, because SQLite's pointer dies with the statement.
  if (sqlite3_step(query) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
  sqlite3_finalize(query);
  sqlite3_close(db);
  return value;
}

// A change has three parts: values to set, an optional ledger row, and text to append to a key's
// value. This one only appends.
StoreChange added(const std::string& text) { return {{}, std::nullopt, {{kKey, text}}}; }
// Sets the whole value, replacing what was there, and appends nothing; later additions follow it.
StoreChange begun(const std::string& text) { return {{{kKey, text}}, std::nullopt}; }

// Acts as the next start of the game: opens the file, takes in what lies beside it and reads the
// key. The store closes on return, so calling this twice makes two starts.
std::string readBack(const std::string& path) {
  Log log;
  SqliteSettingsStore store(path, log);
  // EXPECT rather than ASSERT, which gtest allows only in functions that return void.
  EXPECT_TRUE(store.keepAdditionsBeside());
  return store.getString(kKey, "absent");
}

struct KillCase {
  const char* name;
  // Run on an open store by killedAfter; what these calls left on disk is all the checks have to
  // go by.
  std::function<void(SqliteSettingsStore&)> writes;
  std::string database;  // what the database alone holds at the kill
  std::string value;     // what the next start reads
};

// Names the case in gtest's messages, which would otherwise show the struct's raw bytes.
void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class KilledWithAdditions : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledWithAdditions, readsEveryWholeChangeOnceOnTheValueItFollowed) {
  testing_support::TempDir folder;
  const std::string path = folder.file("settings.db");
  killedAfter(path, GetParam().writes);
  // Has to come before readBack: this looks at the file as the kill left it, before a store opens
  // it again and takes the additions in.
  EXPECT_EQ(inDatabase(path), GetParam().database);
  EXPECT_EQ(readBack(path), GetParam().value);
  // Read again: what the first start took in is not taken twice.
  EXPECT_EQ(readBack(path), GetParam().value);
}

// Each case pairs what the database holds by itself with what a start makes of both files. Where
// the two differ, the difference is the text that was still beside the database at the kill.
INSTANTIATE_TEST_SUITE_P(
    SettingsAdditions, KilledWithAdditions,
    ::testing::Values(KillCase{"changesAlone",
                               [](SqliteSettingsStore& store) {
                                 // Neither the first value nor the three additions carry a ledger
                                 // row, so the database still has no row for the key at the kill.
                                 store.commit(begun("head\n"));
                                 for (const char* news : {"a\n", "b\n", "c\n"}) store.commit(added(news));
                               },
                               "absent", "head\na\nb\nc\n"},
                      KillCase{"changesTheDatabaseTookIn",
                               [](SqliteSettingsStore& store) {
                                 store.commit(begun("head\n"));
                                 store.commit(added("a\n"));
                                 store.commit(added("b\n"));
                                 // An ordinary write goes to the database and carries along what
                                 // was waiting beside it, so the database then holds both
                                 // additions and a start must not append them again.
                                 store.setString("player.0", "record");
                               },
                               "head\na\nb\n", "head\na\nb\n"},
                      KillCase{"aShortChangeWrittenOverLongerOnes",
                               [](SqliteSettingsStore& store) {
                                 store.commit(begun("head\n"));
                                 store.commit(added("a long line of news\n"));
                                 store.commit(added("another long line\n"));
                                 store.setString("player.0", "record");
                                 // The two long lines are in the database by now and this short
                                 // one is beside it. The value must end in one "c", with neither
                                 // long line repeated from the earlier records.
                                 store.commit(added("c\n"));
                               },
                               "head\na long line of news\nanother long line\n",
                               "head\na long line of news\nanother long line\nc\n"},
                      KillCase{"aNewValueCoversTheAdditionsBeforeIt",
                               [](SqliteSettingsStore& store) {
                                 store.commit(begun("head\n"));
                                 store.commit(added("a\n"));
                                 store.setString("player.0", "record");
                                 // A whole new value beside the database wins over the older text
                                 // inside it, and "b" follows the new value: "next\nb\n", although
                                 // the database still says "head\na\n".
                                 store.commit(begun("next\n"));
                                 store.commit(added("b\n"));
                               },
                               "head\na\n", "next\nb\n"},
                      KillCase{"aRemovedValueTakesNoAdditions",
                               [](SqliteSettingsStore& store) {
                                 store.commit(begun("head\n"));
                                 store.commit(added("a\n"));
                                 store.setString("player.0", "record");
                                 // An empty optional as the value removes the key. The removal is
                                 // itself kept beside, so the database still shows the old text
                                 // while a start reads the key as absent.
                                 store.commit({{{kKey, std::nullopt}}, std::nullopt});
                               },
                               "head\na\n", "absent"},
                      KillCase{"aChangeOfSeveralKeysTakenWhole",
                               [](SqliteSettingsStore& store) {
                                 store.commit({{{"player.0", "9500"}, {kKey, "head\n"}}, std::nullopt});
                                 // One change may set one key and append to another. The case
                                 // checks the appended half: "credit" follows the "head" set by
                                 // the change before.
                                 store.commit({{{"player.0", "10500"}}, std::nullopt, {{kKey, "credit\n"}}});
                               },
                               "absent", "head\ncredit\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A round that ends level leaves the record as it was before its stake, so the stake's change
// beside would follow the record again: once the database has taken a change in, the change
// is never read back, even when a kill comes before anything new is written beside.
TEST(SettingsAdditions, aChangeTheDatabaseTookInIsNotReadAgainWhenItsValuesComeBack) {
  testing_support::TempDir folder;
  const std::string path = folder.file("settings.db");
  killedAfter(path, [](SqliteSettingsStore& store) {
    store.setString("player.0", "10000");
    store.commit({{{"player.0", "9500"}, {kKey, "head\n"}}, std::nullopt});
    store.commit(added("card\n"));
    // The ledger row sends this change to the database. It puts back 10000 and removes the key,
    // which is the very state the stake's change was first written on.
    store.commit({{{"player.0", "10000"}, {kKey, std::nullopt}}, LedgerRow{0, 10000, 10000, "{}"}});
  });
  Log log;
  SqliteSettingsStore store(path, log);
  ASSERT_TRUE(store.keepAdditionsBeside());
  // Taking the old changes in again would show here as "head\ncard\n", and below as 9500.
  EXPECT_EQ(store.getString(kKey, "absent"), "absent");
  EXPECT_EQ(store.getString("player.0", ""), "10000");
}

TEST(SettingsAdditions, aChangeCutShortOrSpoiltIsDroppedAndTheWholeOnesBeforeItKept) {
  testing_support::TempDir folder;
  const std::string path = folder.file("settings.db");
  killedAfter(path, [](SqliteSettingsStore& store) {
    store.commit(begun("head\n"));
    store.commit(added("a\n"));
  });
  const std::string beside = path + "-appends";
  // Length with both changes written whole. It serves as the size expected after the cut and as
  // the base for the offset used further down.
  const auto whole = fs::file_size(beside);
  {
    // The first half of a record that would follow.
    std::ofstream out(beside, std::ios::app | std::ios::binary);
    // Stops inside the key's name. The enclosing block closes the stream, so these bytes are in
    // the file before the store opens it.
    out << "+0123456789abcdef 40\na0123456789abcdef 13 2\nround_in";
  }
  EXPECT_EQ(readBack(path), "head\na\n");
  EXPECT_EQ(fs::file_size(beside), whole) << "the piece is cut off";
  {
    // A whole record spoilt in its middle, as a disk returning other bytes would leave it.
    std::fstream file(beside, std::ios::in | std::ios::out | std::ios::binary);
    // Three bytes before the end lies inside the last record, the one that added "a". The cast
    // makes the offset signed before the subtraction.
    file.seekp(static_cast<std::streamoff>(whole) - 3);
    file.put('X');
  }
  EXPECT_EQ(readBack(path), "head\n") << "the change whose record does not add up is dropped";
}

// Past a size limit the system refuses writes as a full disk does. The limit cuts the change's
// record in its middle: the change lands whole or not at all.
TEST(SettingsAdditions, aChangeTheDiskRefusesIsToldAndNoneOfItIsReadAsLanded) {
  testing_support::TempDir folder;
  const std::string path = folder.file("settings.db");
  // The outcome travels through a file, because the process that sees it is killed before it could
  // report to the test.
  const std::string told = folder.file("told");
  killedAfter(path, [&told, &path](SqliteSettingsStore& store) {
    store.commit(begun("head\n"));
    // Gives the second key a value of its own, so the last check can tell an untouched value from
    // one that took half of the refused change.
    store.commit({{{"second", "other\n"}}, std::nullopt});
    const auto besideBytes = fs::file_size(path + "-appends");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises this signal, which ends the process by default. Ignored, the
    // write fails with an error that the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the copied hard limit stays, so the process may raise the
    // soft one again afterwards.
    rlimit limit = saved;
    limit.rlim_cur = besideBytes + 40;  // the record takes some 80 bytes
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool landed = store.commit({{}, std::nullopt, {{kKey, "refused\n"}, {"second", "cut short\n"}}});
    const bool held = store.hasUnsaved();
    const std::string shown = store.getString(kKey, "");
    // The limit applies to the whole process, so it is lifted before the outcome is written.
    setrlimit(RLIMIT_FSIZE, &saved);
    // The two flags print as digits: 0 for not landed, 1 for held. The temporary stream closes at
    // the end of the statement, ahead of the kill.
    std::ofstream(told) << landed << held << shown;
  });
  std::ifstream in(told);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(said, "01head\nrefused\n") << "refused, held in memory and read back";
  EXPECT_EQ(readBack(path), "head\n") << "the killed game had saved nothing of it";
  Log log;
  SqliteSettingsStore store(path, log);
  ASSERT_TRUE(store.keepAdditionsBeside());
  // The second key was named in the refused change too, and it must come back exactly as it was
  // before.
  EXPECT_EQ(store.getString("second", ""), "other\n");
}

TEST(SettingsAdditions, changesHeldBehindALockLandInTheDatabaseInOrder) {
  testing_support::TempDir folder;
  const std::string path = folder.file("settings.db");
  {
    Log log;
    // A short wait, so that each write refused by the lock below fails in about 10 ms.
    SqliteSettingsStore store(path, log, /*lockWaitMs=*/10);
    ASSERT_TRUE(store.keepAdditionsBeside());
    ASSERT_TRUE(store.commit(begun("head\n")));
    ASSERT_TRUE(store.commit(added("a\n")));
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    // A second connection takes the write lock and keeps it, so the store can still read but its
    // writes to the database are refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Goes to the database and meets the lock, which leaves the store with a held write. That is
    // the state the next two commits are about.
    store.setString("player.0", "v2");
    EXPECT_TRUE(store.hasUnsaved());
    EXPECT_FALSE(store.commit({{{"player.0", "v3"}}, std::nullopt, {{kKey, "b\n"}}}))
        << "nothing goes beside while writes are held";
    EXPECT_FALSE(store.commit(added("c\n")));
    // Reads join the saved text with what is held, in the order it was committed, although neither
    // "b" nor "c" has landed.
    EXPECT_EQ(store.getString(kKey, ""), "head\na\nb\nc\n");
    // Releases the lock; retryUnsaved could not succeed before this.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.retryUnsaved());
    // "a" was beside the database and "b" and "c" were in memory; the retry brings them together
    // there in order.
    EXPECT_EQ(inDatabase(path), "head\na\nb\nc\n");
    ASSERT_TRUE(store.commit(added("d\n")));
    EXPECT_EQ(inDatabase(path), "head\na\nb\nc\n") << "beside again once nothing is held";
  }
  // The start joins the database's "a" to "c" with the "d" left beside it.
  EXPECT_EQ(readBack(path), "head\na\nb\nc\nd\n");
}

}  // namespace

namespace {

// Runs one or more statements on a connection of its own, as another program would. The error text
// is null on success, hence the check before it is printed; freeing null does nothing.
void exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST(SettingsAdditions, aSettingsFileThatCannotBeReadLeavesTheChangesBesideItAsTheyAre) {
  testing_support::TempDir folder;
  const std::string path = folder.file("settings.db");
  killedAfter(path, [](SqliteSettingsStore& store) {
    store.setString("player.0", "record");
    // This value and the addition after it stay beside the database, while the record above is in
    // it.
    store.commit(begun("head\n"));
    store.commit(added("a\n"));
  });
  const std::string beside = path + "-appends";
  // Measured before the damage, to show that a start which could not read the settings neither cut
  // nor emptied the file.
  const auto bytes = fs::file_size(beside);
  {
    Log log;
    SqliteSettingsStore store(path, log);
    // Opened, the settings table now points at a page the file does not have.
    exec(path,
         "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET rootpage = 9999 WHERE tbl_name = 'settings'; "
         "PRAGMA schema_version = 100");
    EXPECT_FALSE(store.keepAdditionsBeside());
    EXPECT_EQ(store.getString(kKey, "absent"), "absent");
    EXPECT_FALSE(store.commit(added("b\n"))) << "nothing lands while the file cannot be read";
  }
  EXPECT_EQ(fs::file_size(beside), bytes);
  // Points the table and its index back at pages 2 and 3, so this relies on them being the first
  // that the store creates. The new schema version tells connections to read the schema again.
  exec(path,
       "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET rootpage = 2 WHERE name = 'settings'; UPDATE sqlite_schema "
       "SET rootpage = 3 WHERE "
       "name = 'sqlite_autoindex_settings_1'; PRAGMA schema_version = 101; PRAGMA writable_schema=OFF");
  EXPECT_EQ(readBack(path), "head\na\n") << "once the file is mended, the next start takes them";
}

}  // namespace
