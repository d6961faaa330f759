#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace razuzo {

struct AppOptions {
  bool headless = false;
  bool autoplay = false;
  int rounds = 0;  // 0: as many as the window is open (headless: a short demo)
  std::optional<std::uint64_t> seed;
  std::string dataDir;  // empty: the platform's per-user data folder
  std::string roundLog;
  std::string soundLog;  // one line per sound the mixer starts or stops, at its sample
  std::string locale;
  bool verbose = false;
  double frameStep = 1.0 / 64.0;
  // Off-screen PNG frames of a headless run: none when the folder is empty.
  std::string screenshotDir;
  double screenshotEvery = 1.0;  // seconds of table time between two frames
  int width = 1280;              // the screen the table is laid out and drawn for; the window's size
  int height = 720;
  bool sizeGiven = false;  // --size or --windowed asked for width x height
  bool fullscreen = false;
  int maxFramesPerSecond = 60;  // the window's frame cap
  int renderScale = 1;          // pixels drawn per drawable pixel (tests of high-density drawing)
  double adsFill = 0.0;         // the share of ad requests that fail, so the refusals can be seen
  bool noAds = false;           // no banner, no interstitial; free gold still pays through the video
  bool auditLedger = false;     // headless: check the whole gold ledger at the end of the run
  // Headless: run every frame, also those in which nothing can change (they are passed).
  bool everyFrame = false;
  // Keep the settings and the ledger in memory, not in the data folder's settings file.
  bool settingsInMemory = false;
  // razuzo verify: check every round's shuffle in this ledger (a data folder, a settings file
  // or a hand history; empty: the data folder's).
  bool verify = false;
  std::string verifyLedger;
  std::string exportCsv;    // write the ledger as CSV to this file, then stop
  int speed = 0;            // the table's speed for this run (1, 2 or 4); 0: the stored one
  bool statistics = false;  // print the statistics of the ledger, then stop
};

// Text from the command line as a refusal echoes it: on one line, with line breaks and
// terminal control codes written out (\n, \x1b) and cut after `longest` characters with "…".
std::string shownArgument(const std::string& text, std::size_t longest = 64);

// "1280x720" as width and height; nothing for text of another shape or a size out of range.
std::optional<std::pair<int, int>> parseSize(const std::string& text);

// Parses the command line. Returns an exit status when the program should stop at once
// (--help, --version, a bad option), after printing what it has to say.
std::optional<int> parseOptions(int argc, char** argv, AppOptions& options);

}  // namespace razuzo
