// The statistics of a ledger of ten thousand autoplayed rounds, against a count this test
// makes on its own from the ledger's rows.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "round/ledger_entries.h"
#include "round/ledger_statistics.h"
#include "round/ledger_text.h"
#include "tests/app/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;

struct Count {
  int rounds = 0, wins = 0, losses = 0, draws = 0, blackjacks = 0, busts = 0, doubles = 0, insurances = 0;
  int dealt = 0, dealerBlackjacks = 0, dealerBusts = 0, longestWins = 0, longestLosses = 0;
  std::int64_t net = 0, biggestWin = 0, biggestLoss = 0;
  std::vector<std::int64_t> gold;
};

int rankValue(const std::string& card) {
  const std::string rank = card.substr(0, card.size() - 1);
  if (rank == "A") return 1;
  if (rank == "J" || rank == "Q" || rank == "K") return 10;
  return std::stoi(rank);
}

bool natural(const Json& cards) {
  if (cards.size() < 2) return false;
  const int a = rankValue(cards[0]), b = rankValue(cards[1]);
  return (a == 1 && b == 10) || (a == 10 && b == 1);
}

bool bust(const Json& cards) {
  int total = 0;
  for (const Json& card : cards) total += rankValue(card);
  return total > 21;
}

Count countLedger(const std::string& file) {
  Count count;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(db, "SELECT money_start, money_end, record FROM ledger ORDER BY id", -1, &rows, nullptr);
  int wins = 0, losses = 0;
  while (sqlite3_step(rows) == SQLITE_ROW) {
    // The stored text in its short form, read back as the entry the game wrote.
    const Json record = razuzo::ledger_text::expanded(reinterpret_cast<const char*>(sqlite3_column_text(rows, 2)));
    const std::string kind = record.value("kind", "round");
    if (kind != "round" && kind != "left" && kind != "recovered") continue;
    const Json& user = record["seats"][0];
    const std::int64_t change = sqlite3_column_int64(rows, 1) - sqlite3_column_int64(rows, 0);
    ++count.rounds;
    count.net += change;
    count.biggestWin = std::max(count.biggestWin, change);
    count.biggestLoss = std::max(count.biggestLoss, -change);
    count.gold.push_back(sqlite3_column_int64(rows, 1));
    const int result = user["result"].is_number() ? user["result"].get<int>() : 2;
    count.wins += result == 1;
    count.losses += result == -1;
    count.draws += result == 0;
    wins = result == 1 ? wins + 1 : 0;
    losses = result == -1 ? losses + 1 : 0;
    count.longestWins = std::max(count.longestWins, wins);
    count.longestLosses = std::max(count.longestLosses, losses);
    for (const Json& event : record["events"]) {
      if (event["playerId"] != 0) continue;
      count.doubles += event["type"] == "double";
      count.insurances += event["type"] == "insurance";
    }
    if (user["cards"].size() < 2) continue;
    ++count.dealt;
    count.blackjacks += natural(user["cards"]);
    count.busts += bust(user["cards"]);
    count.dealerBlackjacks += natural(record["dealer"]["cards"]);
    count.dealerBusts += bust(record["dealer"]["cards"]);
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return count;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAZUZO_UNDER_SANITIZERS 1
#endif
#endif

#ifdef RAZUZO_UNDER_SANITIZERS
constexpr int kRounds = 2000;  // several times slower there; the plain build plays ten thousand
#else
constexpr int kRounds = 10000;
#endif

// Four standard errors of a rate p measured over the run's rounds.
double fourErrors(double p) { return 4.0 * std::sqrt(p * (1.0 - p) / kRounds); }

TEST(LedgerStatistics, tenThousandRoundsMatchAnIndependentCountAndTheRatesOfAFairDeck) {
  testing_support::TempDir folder;
  const std::string data = folder.file("data");
  // Long frames and no ads: the same rounds, played in a fraction of the time.
  const auto run =
      razuzo::testing::runProgram({RAZUZO_PROGRAM, "--headless", "--autoplay", "--rounds", std::to_string(kRounds),
                                   "--seed", "21", "--frame-step", "0.25", "--no-ads", "--data-dir", data},
                                  {.timeoutSeconds = 400});
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  const Count count = countLedger(data + "/settings.db");
  const razuzo::LedgerFile ledger = razuzo::readLedgerFile(data);
  ASSERT_TRUE(ledger.failure.empty()) << ledger.failure;
  const razuzo::LedgerStatistics stats = razuzo::LedgerStatistics::of(ledger.entries);
  EXPECT_EQ(stats.rounds, kRounds);
  EXPECT_EQ(stats.rounds, count.rounds);
  EXPECT_EQ(stats.wins, count.wins);
  EXPECT_EQ(stats.losses, count.losses);
  EXPECT_EQ(stats.draws, count.draws);
  EXPECT_EQ(stats.blackjacks, count.blackjacks);
  EXPECT_EQ(stats.busts, count.busts);
  EXPECT_EQ(stats.doubles, count.doubles);
  EXPECT_EQ(stats.insurances, count.insurances);
  EXPECT_EQ(stats.net, count.net);
  EXPECT_EQ(stats.biggestWin, count.biggestWin);
  EXPECT_EQ(stats.biggestLoss, count.biggestLoss);
  EXPECT_EQ(stats.longestWinningRun, count.longestWins);
  EXPECT_EQ(stats.longestLosingRun, count.longestLosses);
  EXPECT_EQ(stats.dealtRounds, count.dealt);
  EXPECT_EQ(stats.dealerBlackjacks, count.dealerBlackjacks);
  EXPECT_EQ(stats.dealerBusts, count.dealerBusts);
  EXPECT_EQ(stats.goldAfterRound, count.gold);
  // Four standard errors around the rates one fair deck gives: over ten thousand rounds about
  // 0.9 points for a blackjack and 1.8 for the dealer's bust.
  using razuzo::LedgerStatistics;
  EXPECT_NEAR(stats.dealerBlackjackRate(), LedgerStatistics::EXPECTED_BLACKJACK,
              fourErrors(LedgerStatistics::EXPECTED_BLACKJACK));
  EXPECT_NEAR(stats.blackjackRate(), LedgerStatistics::EXPECTED_BLACKJACK,
              fourErrors(LedgerStatistics::EXPECTED_BLACKJACK));
  EXPECT_NEAR(stats.dealerBustRate(), LedgerStatistics::EXPECTED_DEALER_BUST,
              fourErrors(LedgerStatistics::EXPECTED_DEALER_BUST));
  // This run's figures are the entries after the mark; a mark at the last entry leaves none.
  EXPECT_EQ(razuzo::LedgerStatistics::of(ledger.entries, ledger.entries.back().id).rounds, 0);
}

}  // namespace

namespace {

razuzo::LedgerEntry roundEntry(std::int64_t id, const char* kind, std::int64_t before, std::int64_t after,
                               std::optional<int> result) {
  razuzo::LedgerEntry entry;
  entry.id = id;
  entry.goldBefore = before;
  entry.goldAfter = after;
  entry.record = {{"kind", kind}, {"seats", nlohmann::ordered_json::array({nlohmann::ordered_json::object()})}};
  if (result) entry.record["seats"][0]["result"] = *result;
  return entry;
}

}  // namespace

// A round settled after a kill, or left mid-round, has no result of its own: its gold tells
// what became of it, and the rounds add up to the won, the lost and the drawn.
TEST(LedgerStatistics, aRoundSettledWithoutTheTableIsCountedByWhatItDidToTheGold) {
  const std::vector<razuzo::LedgerEntry> entries{
      roundEntry(1, "round", 10'000, 5'000, -1), roundEntry(2, "recovered", 5'000, 4'000, std::nullopt),
      roundEntry(3, "left", 4'000, 5'000, std::nullopt), roundEntry(4, "recovered", 5'000, 5'000, std::nullopt),
      roundEntry(5, "left", 5'000, 6'500, std::nullopt)};
  const razuzo::LedgerStatistics stats = razuzo::LedgerStatistics::of(entries);
  EXPECT_EQ(stats.rounds, 5);
  EXPECT_EQ(stats.wins, 2);
  EXPECT_EQ(stats.losses, 2);
  EXPECT_EQ(stats.draws, 1);
  EXPECT_EQ(stats.longestLosingRun, 2);
  EXPECT_EQ(stats.longestWinningRun, 1);
  EXPECT_EQ(stats.biggestWin, 1'500);
}
