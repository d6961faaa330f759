// The engine layer's costs: resuming waiting tasks, and writing stored settings.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine.h"
#include "platform/sqlite_settings_store.h"

namespace {

platform::Task everyFrame() {
  while (true) co_await platform::nextFrame();
}

// One frame resumes every one of the waiting tasks; the figure is the time per resumption.
void TaskResumption(benchmark::State& state) {
  const auto tasks = static_cast<int>(state.range(0));
  platform::Engine engine;
  platform::GameObject& holder = engine.createObject("holder");
  for (int i = 0; i < tasks; ++i) holder.tasks().start(everyFrame());
  for (auto _ : state) engine.frame();
  state.SetItemsProcessed(state.iterations() * tasks);
  state.counters["ns_per_resumption"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * tasks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(TaskResumption)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One committed write of the user's record, as after every change of their money.
void SettingsWrite(benchmark::State& state) {
  char pattern[] = "/var/tmp/razuzo-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  platform::Log log;
  {
    platform::SqliteSettingsStore store((dir / "settings.db").string(), log);
    std::int64_t money = 10000;
    for (auto _ : state) {
      store.setString("player.0", R"({"user_name":"vipPlayer","player_id":"0","money":")" + std::to_string(++money) +
                                      R"(","avatar":"0"})");
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(SettingsWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
