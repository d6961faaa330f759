#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace razuzo {

struct AppOptions {
  bool headless = false;
  bool autoplay = false;
  int rounds = 0;  // 0: as many as the window is open (headless: a short demo)
  std::optional<std::uint64_t> seed;
  std::string dataDir;  // empty: the platform's per-user data folder
  std::string roundLog;
  std::string locale;
  bool verbose = false;
  double frameStep = 1.0 / 64.0;
};

// Parses the command line. Returns an exit status when the program should stop at once
// (--help, --version, a bad option), after printing what it has to say.
std::optional<int> parseOptions(int argc, char** argv, AppOptions& options);

}  // namespace razuzo
