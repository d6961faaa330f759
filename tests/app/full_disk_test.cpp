// The program on a disk that fills up during the run: it plays what it was asked to, says the
// gold is not being saved, and does not end as if all were well.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/game_session.h"
#include "tests/app/program_run.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using razuzo::testing::ProgramConditions;
using razuzo::testing::ProgramRun;
using razuzo::testing::runProgram;

namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string quickCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  std::string verdict = "no answer";
  if (sqlite3_step(check) == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  sqlite3_finalize(check);
  sqlite3_close(db);
  return verdict;
}

// Past a file-size limit the system raises a signal that ends a program by default: the game
// takes the refused write as a full disk's either way.
class ProgramOnAFullDisk : public ::testing::TestWithParam<bool> {};

TEST_P(ProgramOnAFullDisk, playsItsRoundsSaysTheGoldIsNotSavedAndEndsWithTheUnsavedStatus) {
  testing_support::TempDir folder;
  const std::string data = folder.file("data");
  const auto play = [&](int rounds, const ProgramConditions& conditions) {
    return runProgram({RAZUZO_PROGRAM, "--headless", "--autoplay", "--rounds", std::to_string(rounds), "--seed", "4",
                       "--data-dir", data},
                      conditions);
  };
  // A first start makes the settings file, as on any machine.
  ASSERT_EQ(play(1, {}).status, 0);

  // Then the disk has room for SQLite's 32 KB shared index and little more: the file beside
  // the settings and the write-ahead log fill within the first rounds, and every write after
  // is refused.
  ProgramConditions full;
  full.fileSizeLimit = 32 * 1024;
  full.fileSizeSignalIgnored = GetParam();
  const ProgramRun run = play(30, full);
  EXPECT_EQ(run.status, razuzo::GameSession::UNSAVED_STATUS) << run.out << run.err;
  EXPECT_NE(run.out.find("rounds 30 |"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("razuzo: gold is not saved"), std::string::npos) << run.out;
  EXPECT_EQ(occurrences(run.err, "razuzo: gold is not being saved: "), 1u) << run.err;
  std::ostringstream log;
  log << std::ifstream(fs::path(data) / "razuzo.log").rdbuf();
  EXPECT_EQ(occurrences(log.str(), "stored settings: cannot write to "), 1u) << log.str();

  // What was written before the disk filled is whole, and the next start goes on from it.
  EXPECT_EQ(quickCheck(fs::path(data) / "settings.db"), "ok");
  const ProgramRun next = play(1, {});
  EXPECT_EQ(next.status, 0) << next.out << next.err;
  EXPECT_EQ(next.err, "");
}

INSTANTIATE_TEST_SUITE_P(FileSizeSignal, ProgramOnAFullDisk, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "alreadyIgnored" : "leftToEndTheProgram"; });

}  // namespace
