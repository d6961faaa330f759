// How many times faster than real time the headless table runs, with every view updated
// each frame, and the peak memory of that run.
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/headless_runner.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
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
    status = runner.run();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::cout << summary.str();
  std::cout << "table: peak memory " << static_cast<double>(usage.ru_maxrss) / 1024.0 << " MiB (target: at least 1000x real time)\n";
  std::filesystem::remove_all(dir);
  return status;
}
