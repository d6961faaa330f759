// The commands that read the ledger, run as a user would run them on the ledger of a
// thousand autoplayed rounds: razuzo verify and --export-csv.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "round/ledger_text.h"
#include "tests/app/program_run.h"
#include "tests/support/temp_dir.h"

using razuzo::testing::ProgramRun;
using razuzo::testing::runProgram;

namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character after the last match, so overlapping matches count too: "aa"
  // is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The thousand rounds are played once and shared by the tests, which therefore must leave that
// ledger as it is: the one that needs a changed card works on a copy.
class LedgerCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder has to exist before data() is called, as data() reads through this pointer.
    folder = std::make_unique<testing_support::TempDir>();
    const ProgramRun run = runProgram(
        {RAZUZO_PROGRAM, "--headless", "--autoplay", "--rounds", "1000", "--seed", "12", "--data-dir", data()},
        {.timeoutSeconds = 240});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
  }
  static void TearDownTestSuite() { folder.reset(); }
  static std::string data() { return folder->file("data"); }

  // A copy of the ledger with one card of one round changed, as a doctored file would have it.
  static std::string copyWithOneCardChanged(int round, int seat, const std::string& card) {
    const std::string copy = folder->file("doctored.db");
    // VACUUM INTO refuses a target that already has content, so a copy left from an earlier call
    // is removed first.
    std::remove(copy.c_str());
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open((data() + "/settings.db").c_str(), &db), SQLITE_OK);
    // Copying through SQLite also takes in commits still in the write-ahead log, which a plain
    // copy of settings.db would miss, and leaves one self-contained file.
    EXPECT_EQ(sqlite3_exec(db, ("VACUUM INTO '" + copy + "'").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, record FROM ledger", -1, &read, nullptr);
    // Stays -1 when no round matches. The UPDATE would then change no row and still return
    // SQLITE_DONE, so only the check on id at the end notices.
    std::int64_t id = -1;
    std::string record;
    while (sqlite3_step(read) == SQLITE_ROW) {
      auto entry = razuzo::ledger_text::expanded(reinterpret_cast<const char*>(sqlite3_column_text(read, 1)));
      // An entry without a round number reads as -1 and is passed over, as is one with a kind,
      // which is not a round.
      if (entry.value("round", -1) != round || entry.contains("kind")) continue;
      EXPECT_NE(entry["seats"][seat]["cards"][0], card) << "pick a card the seat was not dealt";
      // Only the seat's card is replaced; the rest of the record stays, so it no longer agrees
      // with its own shuffle.
      entry["seats"][seat]["cards"][0] = card;
      id = sqlite3_column_int64(read, 0);
      record = razuzo::ledger_text::compact(entry);
    }
    sqlite3_finalize(read);
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, "UPDATE ledger SET record = ?1 WHERE id = ?2", -1, &write, nullptr);
    sqlite3_bind_text(write, 1, record.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(write, 2, id);
    EXPECT_EQ(sqlite3_step(write), SQLITE_DONE);
    sqlite3_finalize(write);
    sqlite3_close(db);
    EXPECT_GT(id, 0) << "round " << round << " is in the ledger";
    return copy;
  }

  static inline std::unique_ptr<testing_support::TempDir> folder;
};

TEST_F(LedgerCommands, verifyConfirmsEveryRoundOfTheRun) {
  const ProgramRun run = runProgram({RAZUZO_PROGRAM, "verify", "--ledger", data()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("verify: 1000 rounds, 1000 dealt as committed, 0 not, 0 without a checkable shuffle"),
            std::string::npos)
      << run.out.substr(run.out.size() > 400 ? run.out.size() - 400 : 0);
  // Counts the line of each round, so the total in the summary is not taken on its word alone.
  EXPECT_EQ(occurrences(run.out, "matches its commitment"), 1000u);
}

TEST_F(LedgerCommands, verifyReportsTheOneCardChangedInACopyOfTheLedger) {
  std::string copy = copyWithOneCardChanged(500, 2, "QS");
  // Here --ledger is given a database file, where the test above gives it the data folder.
  const ProgramRun run = runProgram({RAZUZO_PROGRAM, "verify", "--ledger", copy});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(occurrences(run.out, "NOT AS COMMITTED"), 1u);
  const std::size_t line = run.out.find("round 500 ");
  ASSERT_NE(line, std::string::npos);
  // The search starts at round 500's own line. Seats are numbered from 0 and cards from 1 in the
  // message, so cards[0] of seats[2] is "seat 2's card 1".
  EXPECT_NE(run.out.find("NOT AS COMMITTED: seat 2's card 1 is QS, but the shuffle dealt", line), std::string::npos)
      << run.out.substr(line, 200);
  EXPECT_NE(run.out.find("1000 rounds, 999 dealt as committed, 1 not"), std::string::npos);
}

TEST_F(LedgerCommands, theLedgerExportsAsOneCsvRowPerEntry) {
  const std::string csv = folder->file("ledger.csv");
  const ProgramRun run = runProgram({RAZUZO_PROGRAM, "--export-csv", csv, "--data-dir", data()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream in(csv);
  std::string header;
  std::getline(in, header);
  // Rows end in CRLF: getline takes off the line feed and leaves the carriage return, which is why
  // it is expected here and cut from each row below.
  EXPECT_EQ(header, "entry,kind,time,gold_before,gold_after,stake,cards,dealer_cards,result\r");
  int rounds = 0;
  int rows = 0;
  for (std::string line; std::getline(in, line); ++rows) {
    std::vector<std::string> fields;
    std::stringstream cells(line.substr(0, line.size() - 1));
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    // getline yields no field after a final comma, so a row with an empty result would split into
    // 8 fields; the ninth is added by hand.
    if (line.ends_with(",\r")) fields.emplace_back();
    ASSERT_EQ(fields.size(), 9u) << line;
    if (fields[1] != "round") continue;
    ++rounds;
    EXPECT_TRUE(fields[8] == "win" || fields[8] == "lose" || fields[8] == "draw") << line;
    // Two cards of two characters, such as QS, and one separator make 5.
    EXPECT_GE(fields[6].size(), 5u) << "two cards at least: " << line;
    // The form YYYY-MM-DDThh:mm:ssZ is 20 characters long.
    EXPECT_EQ(fields[2].size(), 20u) << "a UTC time: " << line;
    EXPECT_GT(std::stoll(fields[5]), 0) << "a round has a stake: " << line;
  }
  EXPECT_EQ(rounds, 1000);
  EXPECT_GT(rows, rounds) << "the opening and any grants are rows too";
  EXPECT_NE(run.out.find(std::to_string(rows) + " entries written"), std::string::npos) << run.out;
}

}  // namespace
