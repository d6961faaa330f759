// How many times faster than real time the headless table plays itself (target: at least
// 1000x), and the peak memory of the runs. A headless frame runs the clock, the timed tasks
// and the components' per-frame calls (the animators'); nothing is drawn. The second run
// also builds the draw list every frame, as a renderer would take it, still drawing no pixel.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/headless_runner.h"
#include "platform/draw_list.h"

namespace {

struct DrawListEveryFrame : platform::FrameRenderer {
  void draw(platform::Engine& engine) override { (void)platform::buildDrawList(engine); }
};

// One run in a fresh data folder; prints the runner's summary after `what`.
int playRounds(int rounds, platform::FrameRenderer* renderer, const char* what) {
  char pattern[] = "/var/tmp/razuzo-table-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  razuzo::AppOptions options;
  options.headless = true;
  options.autoplay = true;
  options.rounds = rounds;
  options.seed = 1;
  options.dataDir = dir.string();
  std::ostringstream summary;
  int status = 0;
  {
    razuzo::HeadlessRunner runner(options, summary);
    runner.engine().setRenderer(renderer);
    status = runner.run();
  }
  std::cout << "table " << what << ": " << summary.str();
  std::filesystem::remove_all(dir);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Building the draw list makes a frame some fifty times dearer: fewer rounds give the
  // same ratio in a bearable time.
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
  const int drawnRounds = argc > 2 ? std::atoi(argv[2]) : 30;
  DrawListEveryFrame drawList;
  const int plain = playRounds(rounds, nullptr, "without a draw list");
  const int drawn = playRounds(drawnRounds, &drawList, "with the draw list built each frame");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::cout << "table: peak memory " << static_cast<double>(usage.ru_maxrss) / 1024.0 << " MiB\n";
  return plain != 0 ? plain : drawn;
}
