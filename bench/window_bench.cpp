// The game in a real window, measured: time from start to the first frame shown, art
// included (target: under 300 ms); the busiest frame's CPU time at 1280x720 (target:
// under 4 ms); CPU use of a waiting table (target: under 10 % of one core); peak memory
// over a few rounds (target: under 80 MB). Needs a display: `xvfb-run -a build/bench/window_bench`.
// The first start probes the graphics card and makes the music; later starts reuse both: the
// first frame is timed on both kinds of start, the memory on both.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <fmt/format.h>

#include "app/window_runner.h"
#include "platform/button.h"
#include "round/razuzo_manager.h"
#include "shell/lobby_manager.h"
#include "rules/money_text.h"
#include "table/panels/bt_money_bet_controller.h"
#include "table/cards/razuzo_card_manager.h"
#include "table/chips/razuzo_chip_manager.h"
#include "table/controller/razuzo_game_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

razuzo::AppOptions optionsIn(const std::filesystem::path& dir) {
  razuzo::AppOptions options;
  options.seed = 1;
  options.dataDir = dir.string();
  options.width = 1280;
  options.height = 720;
  return options;
}

bool betting() {
  return razuzo::RazuzoManager::Instance &&
         razuzo::RazuzoManager::Instance->getGameState() == razuzo::GameStates::PLAYER_BET &&
         razuzo::RazuzoGameState::Instance->btMoneyBetController->animaControl->getBool("isShow");
}

// The game opens in the lobby: press play, as a player would.
void playFromTheLobby(razuzo::WindowRunner& runner) {
  while (!razuzo::LobbyManager::Instance && runner.step()) {
  }
  platform::GameObject* play = runner.engine().find("canvas/bt_play");
  if (!play) return;
  runner.engine().queueInput([ref = play->ref()] {
    if (platform::GameObject* button = ref.get()) button->getComponent<platform::Button>()->click();
  });
}

}  // namespace

int main() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::cout << "window_bench needs a display: xvfb-run -a build/bench/window_bench\n";
    return 0;
  }
  razuzo::MoneyText::useLocale(std::locale::classic());
  char pattern[] = "/var/tmp/razuzo-window-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  std::ostringstream quiet;
  // The first start and the memory run each in a process of their own, forked before this
  // one touches SDL: a fork of a process with SDL's threads running can hang.
  if (const pid_t child = fork(); child == 0) {
    // Start to first frame, on the wall clock as a player would start it.
    const auto start = Clock::now();
    razuzo::WindowRunner runner(optionsIn(dir), quiet);
    if (!runner.openWindow()) {
      std::cout << quiet.str() << std::flush;
      _exit(1);
    }
    while (runner.window().framesShown() == 0 && runner.step()) {
    }
    // When it was presented: what the step did after that (opening the sound) is not waited for.
    const double firstFrame = std::chrono::duration<double>(runner.window().firstShown() - start).count();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(runner.window().sdlRenderer(), &info);
    std::cout << fmt::format("window: first frame shown after {:.0f} ms, art included (target: under 300 ms; the {} renderer)\n",
                             firstFrame * 1000.0, info.name ? info.name : "?")
              << std::flush;
    // A first start goes on long enough for its music to be made and kept, as a player's would.
    const auto shown = Clock::now();
    while (seconds(shown) < 6.0 && runner.step()) {
    }
    _exit(0);
  } else {
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::cout << fmt::format("window: peak memory {:.1f} MiB over the first start, which makes the music\n",
                             static_cast<double>(usage.ru_maxrss) / 1024.0)
              << std::flush;  // before the next fork, or its child would print it again
  }

  // Memory over a few rounds, in a process of its own: the table playing itself as fast as
  // the window allows.
  if (const pid_t child = fork(); child == 0) {
    razuzo::AppOptions options = optionsIn(dir);
    options.autoplay = true;
    options.rounds = 3;
    options.maxFramesPerSecond = 1000;
    razuzo::WindowRunner runner(options, quiet, std::make_unique<platform::ManualTimeSource>());
    if (!runner.openWindow()) _exit(1);
    while (runner.step()) {
    }
    _exit(runner.history().roundsEnded() == 3 ? 0 : 2);
  } else {
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);  // this child's own peak, not the largest of all children
    std::cout << fmt::format("window: peak memory {:.1f} MiB over 3 rounds, the renderer known from an earlier start{} (target: under 80 MB)\n",
                             static_cast<double>(usage.ru_maxrss) / 1024.0,
                             WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : " (the run failed)");
  }

  {
    // A later start: the renderer known and the music kept from the first.
    const auto start = Clock::now();
    razuzo::WindowRunner runner(optionsIn(dir), quiet);
    if (!runner.openWindow()) return 1;
    while (runner.window().framesShown() == 0 && runner.step()) {
    }
    std::cout << fmt::format("window: first frame shown after {:.0f} ms on a later start (target: under 300 ms)\n",
                             std::chrono::duration<double>(runner.window().firstShown() - start).count() * 1000.0);

    // A waiting table: betting open, nobody acting.
    playFromTheLobby(runner);
    while (!betting() && runner.step()) {
    }
    const auto waitStart = Clock::now();
    const double cpuStart = processCpuSeconds();
    int frames = 0;
    double frameCpu = 0.0;
    while (seconds(waitStart) < 3.0) {
      if (!runner.window().pollEvents()) break;
      const double before = threadCpuSeconds();
      runner.engine().frame();
      frameCpu += threadCpuSeconds() - before;
      runner.window().paceFrame();
      ++frames;
    }
    const double cpuShare = (processCpuSeconds() - cpuStart) / seconds(waitStart);
    std::cout << fmt::format(
        "window: a waiting table uses {:.1f} % of one core ({} frames in 3 s, {:.2f} ms of CPU each; target: under 10 %)\n",
        cpuShare * 100.0, frames, frameCpu / std::max(frames, 1) * 1000.0);
  }

  {
    // The busiest frame: every hand dealt, a big win paid to every seat, chips in flight.
    razuzo::AppOptions options = optionsIn(dir);
    options.maxFramesPerSecond = 1000;
    razuzo::WindowRunner runner(options, quiet, std::make_unique<platform::ManualTimeSource>());
    if (!runner.openWindow()) return 1;
    playFromTheLobby(runner);
    while (!(razuzo::RazuzoCardManager::Instance && razuzo::RazuzoCardManager::Instance->isDistributeDone) &&
           runner.step()) {
    }
    for (int id = 0; id < 5; ++id) razuzo::RazuzoChipManager::Instance->onPayUserWin(id, 99'999'900);
    double busiest = 0.0;
    double total = 0.0;
    constexpr int kFrames = 40;
    for (int i = 0; i < kFrames; ++i) {
      const double before = threadCpuSeconds();
      runner.engine().frame();
      const double spent = threadCpuSeconds() - before;
      if (i > 2) busiest = std::max(busiest, spent);  // the first frames make the chips' art
      total += spent;
    }
    std::cout << fmt::format("window: busiest table at 1280x720, frame CPU time {:.2f} ms mean, {:.2f} ms worst (target: under 4 ms)\n",
                             total / kFrames * 1000.0, busiest * 1000.0);
  }

  std::filesystem::remove_all(dir);
  return 0;
}
