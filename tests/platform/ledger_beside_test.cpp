// Settled rounds kept beside the settings file until the database takes them in: every row
// written is read under the id it gets, by the store and by another program, a kill loses
// none and a restart takes none twice.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/sqlite_settings_store.h"
#include "tests/support/killed_store.h"
#include "tests/support/temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr const char* kRound = "round_in_play";

// One round as the game writes it: the stake begins the round in play, a card is news, and
// the settlement writes the record and the ledger row together.
void playRound(SqliteSettingsStore& store, int round) {
  const std::int64_t before = 10000 + 100 * (round - 1);
  store.commit(
      {{{"player.0", std::to_string(before - 100)}, {kRound, "head " + std::to_string(round) + "\n"}}, std::nullopt});
  store.commit({{}, std::nullopt, {{kRound, "card\n"}}});
  store.commit({{{"player.0", std::to_string(before + 100)}, {kRound, std::nullopt}},
                LedgerRow{0, before, before + 100, "round " + std::to_string(round)}});
}

// What each row should be after `rounds` rounds.
std::vector<LedgerRow> expectedRows(int rounds) {
  std::vector<LedgerRow> rows;
  for (int round = 1; round <= rounds; ++round) {
    const std::int64_t before = 10000 + 100 * (round - 1);
    rows.push_back(LedgerRow{round, before, before + 100, "round " + std::to_string(round)});
  }
  return rows;
}

// The ledger as the database alone holds it.
std::vector<LedgerRow> inDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, money_start, money_end, record FROM ledger ORDER BY id", -1, &query, nullptr);
  std::vector<LedgerRow> rows;
  while (sqlite3_step(query) == SQLITE_ROW) {
    rows.push_back(LedgerRow{sqlite3_column_int64(query, 0), sqlite3_column_int64(query, 1),
                             sqlite3_column_int64(query, 2),
                             reinterpret_cast<const char*>(sqlite3_column_text(query, 3))});
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return rows;
}

std::vector<LedgerRow> readByStore(SqliteSettingsStore& store) { return store.ledgerAfter(0, SIZE_MAX); }

// Plays the rounds in a child process that is then killed: no destructor, no last write.
void killedAfterRounds(const std::string& path, int rounds) {
  testing_support::killedAfter(path, [rounds](SqliteSettingsStore& store) {
    for (int round = 1; round <= rounds; ++round) playRound(store, round);
  });
}

class KilledBetweenRounds : public ::testing::TestWithParam<int> {};

// A few rounds, all beside; and more than one take-in's worth, so that some are in the
// database and some beside at the kill.
TEST_P(KilledBetweenRounds, keepsEveryRowUnderItsIdAndTakesNoneTwice) {
  testing_support::TempDir folder;
  const std::string path = folder.file("settings.db");
  const int rounds = GetParam();
  killedAfterRounds(path, rounds);
  const std::vector<LedgerRow> all = expectedRows(rounds);
  const std::size_t taken = rounds / SqliteSettingsStore::TAKE_IN_ROWS * SqliteSettingsStore::TAKE_IN_ROWS;
  EXPECT_EQ(inDatabase(path), std::vector<LedgerRow>(all.begin(), all.begin() + static_cast<long>(taken)));
  EXPECT_EQ(readStoredLedger(path).rows, all) << "another program reads the rows beside as the database's";
  for (int start = 0; start < 2; ++start) {
    Log log;
    SqliteSettingsStore store(path, log);
    ASSERT_TRUE(store.keepAdditionsBeside());
    EXPECT_EQ(readByStore(store), all);
    EXPECT_EQ(inDatabase(path), all) << "taken in at the start";
    EXPECT_EQ(store.getString("player.0", ""), std::to_string(all.back().moneyEnd));
    EXPECT_EQ(store.getString(kRound, "absent"), "absent");
  }
  EXPECT_EQ(readStoredLedger(path).rows, all);
}

INSTANTIATE_TEST_SUITE_P(LedgerBeside, KilledBetweenRounds,
                         ::testing::Values(3, static_cast<int>(SqliteSettingsStore::TAKE_IN_ROWS) + 3));

TEST(LedgerBeside, whileTheStoreIsOpenEveryReaderSeesTheRowsBesideAndTheStoreClosesWithThemTakenIn) {
  testing_support::TempDir folder;
  const std::string path = folder.file("settings.db");
  {
    Log log;
    SqliteSettingsStore store(path, log);
    ASSERT_TRUE(store.keepAdditionsBeside());
    for (int round = 1; round <= 5; ++round) playRound(store, round);
    EXPECT_TRUE(inDatabase(path).empty()) << "nothing has cost a transaction yet";
    const std::vector<LedgerRow> all = expectedRows(5);
    EXPECT_EQ(readByStore(store), all);
    EXPECT_EQ(store.ledgerAfter(3, 1), std::vector<LedgerRow>(all.begin() + 3, all.begin() + 4));
    EXPECT_EQ(store.lastLedgerRow(), all.back());
    EXPECT_EQ(store.savedLedgerEnd(), 5) << "the rows beside are on disk";
    EXPECT_FALSE(store.hasUnsaved());
    EXPECT_EQ(readStoredLedger(path).rows, all);
  }
  EXPECT_EQ(inDatabase(path), expectedRows(5));
  EXPECT_EQ(fs::file_size(path + "-appends"), 0u);
}

TEST(LedgerBeside, aRowCutShortByAKillIsDroppedAndTheWholeOnesBeforeItKept) {
  testing_support::TempDir folder;
  const std::string path = folder.file("settings.db");
  killedAfterRounds(path, 3);
  // The third round's settlement, the last record written, cut in its middle.
  const std::string beside = path + "-appends";
  fs::resize_file(beside, fs::file_size(beside) - 5);
  EXPECT_EQ(readStoredLedger(path).rows, expectedRows(2));
  Log log;
  SqliteSettingsStore store(path, log);
  ASSERT_TRUE(store.keepAdditionsBeside());
  EXPECT_EQ(readByStore(store), expectedRows(2));
  EXPECT_EQ(store.getString("player.0", ""), "10100") << "the stake before the cut settlement is read";
  EXPECT_EQ(store.getString(kRound, ""), "head 3\ncard\n");
}

// A file whose database has rows but no file beside it, as an older game leaves it.
TEST(LedgerBeside, aDatabaseWithoutAFileBesideOpensAsItIs) {
  testing_support::TempDir folder;
  const std::string path = folder.file("settings.db");
  {
    Log log;
    SqliteSettingsStore store(path, log);
    for (int round = 1; round <= 3; ++round) playRound(store, round);
  }
  ASSERT_FALSE(fs::exists(path + "-appends"));
  EXPECT_EQ(readStoredLedger(path).rows, expectedRows(3));
  Log log;
  SqliteSettingsStore store(path, log);
  ASSERT_TRUE(store.keepAdditionsBeside());
  playRound(store, 4);
  EXPECT_EQ(readByStore(store), expectedRows(4));
}

// ---- records stored into the room mapped beside the database ---------------------------

using BesideWrites = SqliteSettingsStore::BesideWrites;

// Whether the file system here keeps room for the records (not one that copies on write).
bool roomCanBeKept(const testing_support::TempDir& folder) {
  Log log;
  SqliteSettingsStore store(folder.file("probe.db"), log);
  return store.keepAdditionsBeside(BesideWrites::Mapped) && store.besideMapped();
}

class KilledWhileMapped : public ::testing::TestWithParam<int> {};

TEST_P(KilledWhileMapped, keepsEveryRowStoredIntoTheRoomAndTakesNothingFromPastIt) {
  testing_support::TempDir folder;
  if (!roomCanBeKept(folder)) GTEST_SKIP() << "no room is kept on this file system";
  const std::string path = folder.file("settings.db");
  const std::string beside = path + "-appends";
  const int rounds = GetParam();
  testing_support::killedAfter(
      path,
      [rounds](SqliteSettingsStore& store) {
        for (int round = 1; round <= rounds; ++round) playRound(store, round);
      },
      BesideWrites::Mapped);
  EXPECT_EQ(fs::file_size(beside), SqliteSettingsStore::BESIDE_ROOM) << "stored into the room, not written";
  const std::vector<LedgerRow> all = expectedRows(rounds);
  EXPECT_EQ(readStoredLedger(path).rows, all);
  {
    // A store that writes its records reads these as its own, as an older game would.
    Log log;
    SqliteSettingsStore store(path, log);
    ASSERT_TRUE(store.keepAdditionsBeside());
    EXPECT_EQ(readByStore(store), all);
    EXPECT_EQ(store.getString(kRound, "absent"), "absent");
  }
  testing_support::killedAfter(
      path, [rounds](SqliteSettingsStore& store) { playRound(store, rounds + 1); }, BesideWrites::Mapped);
  {
    Log log;
    SqliteSettingsStore store(path, log);
    ASSERT_TRUE(store.keepAdditionsBeside(BesideWrites::Mapped));
    EXPECT_EQ(readByStore(store), expectedRows(rounds + 1));
    EXPECT_EQ(store.getString("player.0", ""), std::to_string(expectedRows(rounds + 1).back().moneyEnd));
  }
  EXPECT_EQ(inDatabase(path), expectedRows(rounds + 1));
  EXPECT_EQ(fs::file_size(beside), 0u) << "closed, the file holds only what the database has not taken in";
}

INSTANTIATE_TEST_SUITE_P(LedgerBeside, KilledWhileMapped,
                         ::testing::Values(3, static_cast<int>(SqliteSettingsStore::TAKE_IN_ROWS) + 3));

TEST(LedgerBeside, aRecordWhoseEndWasNotStoredIntoTheRoomIsDroppedAndTheWholeOnesBeforeItKept) {
  testing_support::TempDir folder;
  if (!roomCanBeKept(folder)) GTEST_SKIP() << "no room is kept on this file system";
  const std::string path = folder.file("settings.db");
  testing_support::killedAfter(
      path,
      [](SqliteSettingsStore& store) {
        for (int round = 1; round <= 3; ++round) playRound(store, round);
      },
      BesideWrites::Mapped);
  // The third round's settlement, the last record, with its last bytes still the room's zeros.
  const std::string beside = path + "-appends";
  std::string bytes(fs::file_size(beside), '\0');
  std::ifstream(beside, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::size_t end = bytes.find('\0');
  ASSERT_GT(end, 5u);
  {
    std::fstream file(beside, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(end - 5));
    file.write("\0\0\0\0\0", 5);
  }
  EXPECT_EQ(readStoredLedger(path).rows, expectedRows(2));
  Log log;
  SqliteSettingsStore store(path, log);
  ASSERT_TRUE(store.keepAdditionsBeside(BesideWrites::Mapped));
  EXPECT_EQ(readByStore(store), expectedRows(2));
  EXPECT_EQ(store.getString("player.0", ""), "10100") << "the stake before the cut settlement is read";
  EXPECT_EQ(store.getString(kRound, ""), "head 3\ncard\n");
  playRound(store, 3);
  EXPECT_EQ(readByStore(store), expectedRows(3)) << "the settlement's next try is stored over the piece";
}

TEST(LedgerBeside, theRoomGrowsForLargeChangesAndTheyAreReadBackAfterAKill) {
  testing_support::TempDir folder;
  if (!roomCanBeKept(folder)) GTEST_SKIP() << "no room is kept on this file system";
  const std::string path = folder.file("settings.db");
  const std::string large(SqliteSettingsStore::BESIDE_ROOM / 2, 'x');
  testing_support::killedAfter(
      path,
      [&large](SqliteSettingsStore& store) {
        playRound(store, 1);
        store.commit({{{"notes", large}}, std::nullopt});
        store.commit({{}, std::nullopt, {{"notes", large}}});
        playRound(store, 2);
      },
      BesideWrites::Mapped);
  EXPECT_GT(fs::file_size(path + "-appends"), SqliteSettingsStore::BESIDE_ROOM);
  EXPECT_TRUE(inDatabase(path).empty()) << "all of it beside";
  EXPECT_EQ(readStoredLedger(path).rows, expectedRows(2));
  Log log;
  SqliteSettingsStore store(path, log);
  ASSERT_TRUE(store.keepAdditionsBeside(BesideWrites::Mapped));
  EXPECT_EQ(store.getString("notes", ""), large + large);
  EXPECT_EQ(readByStore(store), expectedRows(2));
}

// Past a file-size limit no room can be reserved: each record is written, as without a mapping.
TEST(LedgerBeside, whereNoRoomCanBeReservedEachRecordIsWritten) {
  testing_support::TempDir folder;
  const std::string path = folder.file("settings.db");
  const std::string told = folder.file("told");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = SqliteSettingsStore::BESIDE_ROOM / 2;
    setrlimit(RLIMIT_FSIZE, &limit);
    Log log;
    SqliteSettingsStore store(path, log);
    if (!store.keepAdditionsBeside(BesideWrites::Mapped)) _exit(1);
    std::ofstream(told) << store.besideMapped();
    for (int round = 1; round <= 3; ++round) playRound(store, round);
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was killed, not ended";
  std::ifstream in(told);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "0");
  EXPECT_LT(fs::file_size(path + "-appends"), SqliteSettingsStore::BESIDE_ROOM / 2);
  EXPECT_TRUE(inDatabase(path).empty());
  EXPECT_EQ(readStoredLedger(path).rows, expectedRows(3));
}

}  // namespace
