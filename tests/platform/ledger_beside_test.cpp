// Settled rounds kept beside the settings file until the database takes them in: every row
// written is read under the id it gets, by the store and by another program, a kill loses
// none and a restart takes none twice.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
