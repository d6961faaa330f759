#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "app/headless_runner.h"
#include "platform/log.h"
#include "platform/memory_settings_store.h"
#include "platform/settings_store.h"
#include "rules/user.h"
#include "tests/support/temp_dir.h"

using namespace razuzo;
using Json = nlohmann::json;

namespace {

struct RunResult {
  int status = -1;
  std::string summary;
  std::vector<Json> rounds;   // the entries that are rounds
  std::vector<Json> entries;  // every entry of the gold ledger written in the run
};

RunResult play(const testing_support::TempDir& dir, int rounds, std::uint64_t seed,
               const std::string& log = "rounds.jsonl", const std::function<void(AppOptions&)>& adjust = {}) {
  AppOptions options;
  options.headless = true;
  options.autoplay = true;
  options.rounds = rounds;
  options.seed = seed;
  options.dataDir = dir.path.string();
  options.roundLog = dir.file(log);
  if (adjust) adjust(options);
  std::ostringstream out;
  RunResult run;
  {
    HeadlessRunner runner(options, out);
    run.status = runner.run();
  }
  run.summary = out.str();
  std::ifstream file(options.roundLog);
  for (std::string line; std::getline(file, line);) {
    run.entries.push_back(Json::parse(line));
    if (run.entries.back().contains("kind")) continue;
    run.rounds.push_back(run.entries.back());
    // The wall clock's time of a round is the one thing a replay cannot repeat.
    run.rounds.back().erase("time");
  }
  return run;
}

TEST(HeadlessRun, everyRoundIsRecordedAndItsMoneyAddsUp) {
  testing_support::TempDir dir;
  // A seed whose 300 rounds hold every kind of event, a double after insurance among them.
  const RunResult run = play(dir, 300, 1);
  ASSERT_EQ(run.status, 0) << run.summary;
  ASSERT_EQ(run.rounds.size(), 300u);
  std::set<std::string> eventTypes;
  int forcedBets = 0;
  int doublesAfterInsurance = 0;
  for (std::size_t i = 0; i < run.rounds.size(); ++i) {
    const Json& round = run.rounds[i];
    EXPECT_EQ(round["round"], static_cast<int>(i) + 1);
    ASSERT_EQ(round["deck"].size(), 52u);
    EXPECT_EQ(std::set<std::string>(round["deck"].begin(), round["deck"].end()).size(), 52u);
    ASSERT_EQ(round["seats"].size(), 5u);
    std::vector<std::int64_t> staked(5, 0);
    bool userInsured = false;
    for (const Json& event : round["events"]) {
      if (event["playerId"] == 0 && event["type"] == "insurance") userInsured = true;
      if (event["playerId"] == 0 && event["type"] == "double" && userInsured) ++doublesAfterInsurance;
      eventTypes.insert(event["type"]);
      if (event.contains("amount"))
        staked.at(event["playerId"].get<std::size_t>()) += event["amount"].get<std::int64_t>();
      if (event["type"] == "bet" && event["forced"].get<bool>()) ++forcedBets;
    }
    for (const Json& seat : round["seats"]) {
      const auto id = seat["playerId"].get<std::size_t>();
      EXPECT_EQ(seat["moneyStart"].get<std::int64_t>() - staked[id] + seat["credited"].get<std::int64_t>(),
                seat["moneyEnd"].get<std::int64_t>())
          << "round " << i + 1 << " seat " << id;
      EXPECT_GE(seat["cards"].size(), 2u);
    }
    // The hand's first cards come from the front of the shuffled deck, two per seat.
    EXPECT_EQ(round["seats"][0]["cards"][0], round["deck"][0]);
    EXPECT_EQ(round["dealer"]["cards"][1], round["deck"][11]);
  }
  // A user without gold watches a rewarded video (offered at the table, or in the lobby
  // after leaving) and plays on with its 10,000; a new visit reads the seats afresh.
  int refills = 0;
  for (std::size_t i = 1; i < run.rounds.size(); ++i) {
    const int visit = run.rounds[i]["visit"];
    const int before = run.rounds[i - 1]["visit"];
    EXPECT_TRUE(visit == before || visit == before + 1);
    if (run.rounds[i - 1]["seats"][0]["moneyEnd"] != 0) continue;
    ++refills;
    EXPECT_EQ(run.rounds[i]["seats"][0]["moneyStart"], 10000);
  }
  EXPECT_GT(refills, 0) << "in 300 rounds the user should run out of gold at least once";
  EXPECT_GT(run.rounds.back()["visit"].get<int>(), 1) << "the user leaves for the lobby now and then";
  EXPECT_EQ(run.rounds.front()["visit"], 1);
  for (const char* type : {"bet", "hit", "stand", "double", "insurance", "reveal", "dealerDraw"}) {
    EXPECT_TRUE(eventTypes.contains(type)) << "autoplay never produced a " << type;
  }
  EXPECT_GT(forcedBets, 0) << "the user should sometimes let the betting time run out";
  EXPECT_GT(doublesAfterInsurance, 0) << "autoplay should sometimes double after insuring";

  // The ledger's chain: each entry starts where the one before ended, a round moves the
  // user's gold by what its seat staked and was credited, and the last entry ends on the
  // stored gold.
  std::set<std::string> kinds;
  for (std::size_t i = 0; i < run.entries.size(); ++i) {
    const Json& entry = run.entries[i];
    if (i > 0) EXPECT_EQ(entry["goldBefore"], run.entries[i - 1]["goldAfter"]) << "entry " << entry["entry"];
    if (entry.contains("kind")) {
      kinds.insert(entry["kind"]);
      continue;
    }
    const Json& user = entry["seats"][0];
    EXPECT_EQ(entry["goldAfter"].get<std::int64_t>() - entry["goldBefore"].get<std::int64_t>(),
              user["credited"].get<std::int64_t>() - user["staked"].get<std::int64_t>())
        << "round " << entry["round"];
  }
  EXPECT_TRUE(kinds.contains("new_player") && kinds.contains("video_reward")) << "kinds seen: " << kinds.size();
  platform::Log quiet;
  auto store = platform::openSettingsStore(dir.path.string(), quiet);
  const auto stored = User::fromStoredText(store->getString("player.0", ""));
  ASSERT_TRUE(stored);
  EXPECT_EQ(run.entries.back()["goldAfter"], stored->money);
  EXPECT_FALSE(store->hasKey("round_in_play"));
}

TEST(HeadlessRun, theSameSeedReplaysTheSameRun) {
  testing_support::TempDir first, second, other;
  const RunResult a = play(first, 40, 7);
  const RunResult b = play(second, 40, 7);
  const RunResult c = play(other, 40, 8);
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(b.status, 0);
  EXPECT_EQ(a.rounds, b.rounds);
  EXPECT_NE(a.rounds, c.rounds);
}

// A seeded run, at a table's speed and ads' fill.
struct Replay {
  std::uint64_t seed;
  int speed;
  double adsFill;
};

void PrintTo(const Replay& r, std::ostream* out) { *out << "seed " << r.seed << " at " << r.speed << "x"; }

struct QuietFramesPassed : ::testing::TestWithParam<Replay> {};

TEST_P(QuietFramesPassed, playTheSameRoundsAndLedgerAsEveryFrame) {
  const Replay& replay = GetParam();
  testing_support::TempDir framed, passed;
  const auto run = [&](const testing_support::TempDir& dir, bool everyFrame) {
    return play(dir, 40, replay.seed, "rounds.jsonl", [&](AppOptions& options) {
      options.speed = replay.speed;
      options.adsFill = replay.adsFill;
      options.everyFrame = everyFrame;
    });
  };
  const RunResult slow = run(framed, true);
  const RunResult fast = run(passed, false);
  // With every ad refused the user may run out of gold, waiting out the videos that never come.
  EXPECT_EQ(fast.status, slow.status) << fast.summary << slow.summary;
  ASSERT_FALSE(fast.rounds.empty()) << fast.summary;
  EXPECT_EQ(fast.rounds, slow.rounds);
  ASSERT_EQ(fast.entries.size(), slow.entries.size());
  for (std::size_t i = 0; i < fast.entries.size(); ++i) {
    if (fast.entries[i].contains("kind")) EXPECT_EQ(fast.entries[i], slow.entries[i]) << "ledger entry " << i;
  }
  // The table's clock ends on the same frame: "rounds 40 | game time 1411.3 s | ...".
  const auto clockOf = [](const std::string& summary) { return summary.substr(0, summary.find(" | wall")); };
  EXPECT_EQ(clockOf(fast.summary), clockOf(slow.summary));
}

INSTANTIATE_TEST_SUITE_P(Seeds, QuietFramesPassed,
                         ::testing::Values(Replay{7, 1, 0.0}, Replay{12, 4, 0.5}, Replay{23, 2, 1.0}));

// Settings whose every write waits: each retry is counted, and none lands.
struct RefusingSettings : platform::MemorySettingsStore {
  int retries = 0;
  bool hasUnsaved() const override { return true; }
  bool retryUnsaved() override {
    ++retries;
    return false;
  }
};

// The held writes are tried again once a second of the run's own clock, not the wall's: a
// run on the virtual clock tries as often however fast the machine plays it.
TEST(HeadlessRun, heldWritesAreRetriedOnceASecondOfTheRunsClock) {
  testing_support::TempDir dir;
  AppOptions options;
  options.headless = true;
  options.seed = 3;
  options.dataDir = dir.path.string();
  options.settingsInMemory = true;
  std::ostringstream out;
  GameSession session(options, std::make_unique<platform::ManualTimeSource>(), out);
  auto store = std::make_unique<RefusingSettings>();
  RefusingSettings& settings = *store;
  session.engine().setSettings(std::move(store));
  ASSERT_TRUE(session.open()) << out.str();
  const int before = settings.retries;
  session.engine().runFrames(10 * 64);  // ten seconds, in frames of 1/64 s
  EXPECT_EQ(settings.retries - before, 10);
  // The pause stops the game's time, not the tries.
  session.engine().setTimeScale(0.0f);
  session.engine().runFrames(5 * 64);
  EXPECT_EQ(settings.retries - before, 15);
}

TEST(HeadlessRun, goldLastsBetweenRunsInTheDataFolder) {
  testing_support::TempDir dir;
  const RunResult first = play(dir, 5, 3);
  ASSERT_EQ(first.status, 0);
  const std::int64_t goldAfterFirst = first.rounds.back()["seats"][0]["moneyEnd"];
  const RunResult second = play(dir, 1, 4);
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(second.rounds.back()["seats"][0]["moneyStart"], goldAfterFirst);
}

TEST(HeadlessRun, screenshotsAreWrittenAtTheirSizeWithoutChangingThePlay) {
  testing_support::TempDir plain, shot;
  const std::string folder = shot.file("frames");
  const RunResult without = play(plain, 2, 11);
  const RunResult with = play(shot, 2, 11, "rounds.jsonl", [&](AppOptions& options) {
    options.screenshotDir = folder;
    options.screenshotEvery = 5.0;
    options.width = 640;
    options.height = 480;
  });
  ASSERT_EQ(with.status, 0) << with.summary;
  EXPECT_EQ(with.rounds, without.rounds) << "drawing must not change what happens at the table";
  std::vector<std::filesystem::path> frames;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) frames.push_back(entry.path());
  // Two rounds take well over 20 s of table time, at one frame per 5 s.
  EXPECT_GE(frames.size(), 5u);
  EXPECT_NE(with.summary.find("screenshots " + std::to_string(frames.size())), std::string::npos) << with.summary;
  SDL_Surface* picture = IMG_Load(frames.front().c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  EXPECT_EQ(picture->w, 640);
  EXPECT_EQ(picture->h, 480);
  SDL_FreeSurface(picture);
}

TEST(AppOptions, aSizeIsWidthByHeightWithinSaneBounds) {
  EXPECT_EQ(parseSize("1280x720"), (std::pair{1280, 720}));
  EXPECT_EQ(parseSize("1024X768"), (std::pair{1024, 768}));
  for (const char* bad : {"", "1280", "1280x", "x720", "1280x720x1", "1280*720", "-5x10", "10x10", "99999x720"}) {
    EXPECT_EQ(parseSize(bad), std::nullopt) << bad;
  }
}

}  // namespace
