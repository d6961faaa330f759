// The engine layer's costs: resuming waiting tasks, and writing stored settings.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/sqlite_settings_store.h"

namespace {

constexpr int kTasks = 10000;
// The engine's frame step: 1/64 s, exact in binary, so deadlines land on whole frames.
constexpr double kFrame = platform::ManualTimeSource::kDefaultStep;

platform::Task everyFrame() {
  while (true) co_await platform::nextFrame();
}

// The best case: one frame resumes every one of the waiting tasks, the figure per resumption.
void TaskResumptionAllDue(benchmark::State& state) {
  platform::Engine engine;
  platform::GameObject& holder = engine.createObject("holder");
  for (int i = 0; i < kTasks; ++i) holder.tasks().start(everyFrame());
  for (auto _ : state) engine.frame();
  state.SetLabel("best case: all due");
  state.counters["ns_per_resumption"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTasks,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(TaskResumptionAllDue)->Unit(benchmark::kMicrosecond);

// Waits of 100 frames, half in game time and half in real time, staggered so that a
// hundredth of the tasks come due on every frame.
platform::Task everyHundredFrames(int offset, bool gameTime) {
  auto wait = [gameTime](double seconds) {
    return gameTime ? platform::waitGameSeconds(seconds) : platform::waitRealSeconds(seconds);
  };
  co_await wait(offset * kFrame);
  while (true) co_await wait(100 * kFrame);
}

// The figure is the whole frame: a hundred resumptions and the 9,900 tasks left waiting.
void TaskResumptionOnePercentDue(benchmark::State& state) {
  platform::Engine engine;
  platform::GameObject& holder = engine.createObject("holder");
  for (int i = 0; i < kTasks; ++i) holder.tasks().start(everyHundredFrames(1 + i % 100, i % 2 == 0));
  engine.runFrames(200);
  for (auto _ : state) engine.frame();
  state.counters["tasks_due_per_frame"] = kTasks / 100;
}
BENCHMARK(TaskResumptionOnePercentDue)->Unit(benchmark::kMicrosecond);

platform::Task waitLong() { co_await platform::waitGameSeconds(1e9); }

// What waiting tasks add to a frame when none is due: a whole frame of the engine with
// 10,000 tasks in a long game-time wait (target: under 5 µs).
void TaskFrameNoneDue(benchmark::State& state) {
  platform::Engine engine;
  platform::GameObject& holder = engine.createObject("holder");
  for (int i = 0; i < kTasks; ++i) holder.tasks().start(waitLong());
  engine.frame();
  for (auto _ : state) engine.frame();
  state.SetLabel("target: under 5 us");
}
BENCHMARK(TaskFrameNoneDue)->Unit(benchmark::kMicrosecond);

struct BenchFolder {
  std::filesystem::path path;
  BenchFolder() {
    char pattern[] = "/var/tmp/razuzo-bench-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~BenchFolder() { std::filesystem::remove_all(path); }
};

std::string userRecord(std::int64_t money) {
  return R"({"user_name":"vipPlayer","player_id":"0","money":")" + std::to_string(money) + R"(","avatar":"0"})";
}

// One committed write of the user's record, as after every change of their money.
void SettingsWrite(benchmark::State& state) {
  BenchFolder folder;
  platform::Log log;
  platform::SqliteSettingsStore store((folder.path / "settings.db").string(), log);
  std::int64_t money = 10000;
  for (auto _ : state) store.setString("player.0", userRecord(++money));
}
BENCHMARK(SettingsWrite)->Unit(benchmark::kMicrosecond);

// The user's record and the ledger row of the change, in one transaction, as a round's
// settlement writes them.
void SettingsCommitWithLedgerRow(benchmark::State& state) {
  BenchFolder folder;
  platform::Log log;
  platform::SqliteSettingsStore store((folder.path / "settings.db").string(), log);
  std::int64_t money = 10000;
  for (auto _ : state) {
    platform::StoreChange change;
    change.texts.emplace_back("player.0", userRecord(money + 100));
    change.ledger = platform::LedgerRow{0, money, money + 100, R"({"kind":"round","bet":100,"result":1})"};
    money += 100;
    if (!store.commit(change)) state.SkipWithError("the commit was refused");
  }
}
BENCHMARK(SettingsCommitWithLedgerRow)->Unit(benchmark::kMicrosecond);

// A round's writes as the game makes them, per write: the stake that begins the round in play,
// eight pieces of news (a card each), and the settlement with its ledger row; the changes
// without a ledger row kept beside the file (stored into its mapped room, as the game does, or
// written), or each in a transaction of its own.
using BesideWrites = platform::SqliteSettingsStore::BesideWrites;
void roundWrites(benchmark::State& state, std::optional<BesideWrites> beside) {
  BenchFolder folder;
  platform::Log log;
  platform::SqliteSettingsStore store((folder.path / "settings.db").string(), log);
  if (beside && !store.keepAdditionsBeside(*beside)) state.SkipWithError("nothing can be kept beside");
  if (beside == BesideWrites::Mapped && !store.besideMapped()) state.SkipWithError("no room is kept here");
  const std::string head = "#2 " + std::string(400, 'h') + "\n";
  std::int64_t money = 10000;
  int write = 0;
  for (auto _ : state) {
    platform::StoreChange change;
    switch (write++ % 10) {
      case 0: change.texts = {{"player.0", userRecord(money - 500)}, {"round_in_play", head}}; break;
      case 9:
        change.texts = {{"player.0", userRecord(money + 500)}, {"round_in_play", std::nullopt}};
        change.ledger = platform::LedgerRow{0, money, money + 500, std::string(700, 'r')};
        money += 500;
        break;
      default: change.appends = {{"round_in_play", "h2,AS t1798292783 H2,4H7DAC T1 \n"}}; break;
    }
    if (!store.commit(change)) state.SkipWithError("the commit was refused");
  }
}
void SettingsRoundWritesBeside(benchmark::State& state) { roundWrites(state, BesideWrites::Mapped); }
BENCHMARK(SettingsRoundWritesBeside)->Unit(benchmark::kMicrosecond);
void SettingsRoundWritesBesideWritten(benchmark::State& state) { roundWrites(state, BesideWrites::Written); }
BENCHMARK(SettingsRoundWritesBesideWritten)->Unit(benchmark::kMicrosecond);
void SettingsRoundWritesEachATransaction(benchmark::State& state) { roundWrites(state, std::nullopt); }
BENCHMARK(SettingsRoundWritesEachATransaction)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
