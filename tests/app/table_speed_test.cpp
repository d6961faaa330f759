// The table's speed: at 4x the same rounds take a quarter of the time, in the same order, and
// their hand history is audited like any other.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/app/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

struct Paced {
  double secondsARound = 0.0;
  std::string out;
};

// Each speed gets a data folder of its own, so the second run starts without the first one's
// ledger, while the shared seed keeps the two comparable. The checks are EXPECTs because a fatal
// assertion cannot be used in a function that returns a value.
Paced play(const std::string& speed, const testing_support::TempDir& folder) {
  const auto run = razuzo::testing::runProgram({RAZUZO_PROGRAM, "--headless", "--autoplay", "--rounds", "30", "--seed",
                                                "9", "--no-ads", "--speed", speed, "--audit-ledger", "--data-dir",
                                                folder.file("data-" + speed)});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::smatch found;
  const std::regex line("table speed " + speed + "x: [0-9.]+ s of play for 30 rounds, ([0-9.]+) s a round");
  EXPECT_TRUE(std::regex_search(run.out, found, line)) << run.out;
  // A failed search leaves no groups, so the time becomes 0.0; the caller asserts that the normal
  // time is above zero before dividing by it.
  return {found.size() > 1 ? std::stod(found[1]) : 0.0, run.out};
}

TEST(TableSpeed, fourTimesAsFastTakesAQuarterOfTheTimeAndItsLedgerIsSound) {
  testing_support::TempDir folder;
  const Paced normal = play("1", folder);
  const Paced fast = play("4", folder);
  ASSERT_GT(normal.secondsARound, 0.0);
  // The ratio may lie between 0.23 and 0.27: a round of 8 s at normal speed would have to take
  // 1.84 to 2.16 s.
  EXPECT_NEAR(fast.secondsARound / normal.secondsARound, 0.25, 0.02);
  for (const Paced* run : {&normal, &fast}) {
    EXPECT_NE(
        run->out.find("chain breaks 0, unbalanced entries 0, gold created or lost 0, ends on the stored gold: yes"),
        std::string::npos)
        << run->out;
  }
}

TEST(TableSpeed, onlyTheSpeedsTheTableOffersAreTaken) {
  const auto run = razuzo::testing::runProgram({RAZUZO_PROGRAM, "--headless", "--speed", "3"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--speed expects 1, 2 or 4, not 3"), std::string::npos) << run.err;
}

}  // namespace
