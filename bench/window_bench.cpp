// The busiest frame of the game in a real window: every hand dealt, a big win paid to every
// seat, chips in flight, at 1280x720 with the window's renderer, the table's art drawn ahead
// in the lobby as a player gets it; every frame counts, the first ones too (target: under
// 4 ms). Needs a display: `xvfb-run -a build/bench/window_bench`. The figures of the program as a player starts it
// (memory, first frame, idle CPU, latency) come from bench/real_window.py.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <fmt/format.h>

#include "app/window_runner.h"
#include "platform/button.h"
#include "round/razuzo_manager.h"
#include "rules/money_text.h"
#include "shell/lobby_manager.h"
#include "table/cards/razuzo_card_manager.h"
#include "table/chips/razuzo_chip_manager.h"

namespace {

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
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
  {
    razuzo::AppOptions options;
    options.seed = 1;
    options.dataDir = dir.string();
    options.width = 1280;
    options.height = 720;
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
      busiest = std::max(busiest, spent);
      total += spent;
    }
    std::cout << fmt::format(
        "window: busiest table at 1280x720, frame CPU time {:.2f} ms mean, {:.2f} ms worst (target: under 4 ms)\n",
        total / kFrames * 1000.0, busiest * 1000.0);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
