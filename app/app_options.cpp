#include "app/app_options.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <sstream>

namespace razuzo {

std::optional<std::pair<int, int>> parseSize(const std::string& text) {
  int width = 0;
  int height = 0;
  char x = 0;
  std::istringstream in(text);
  // The off-screen surface is one allocation of width x height pixels: keep it sane.
  constexpr int kLargest = 8192;
  if (!(in >> width >> x >> height) || (x != 'x' && x != 'X') || !in.eof()) return std::nullopt;
  if (width < 16 || height < 16 || width > kLargest || height > kLargest) return std::nullopt;
  return std::pair{width, height};
}

std::optional<int> parseOptions(int argc, char** argv, AppOptions& options) {
  CLI::App cli{"Razuzo: Vietnamese blackjack against the dealer, with four bots at the table."};
  cli.set_version_flag("--version", std::string("razuzo ") + RAZUZO_VERSION);
  cli.add_flag("--headless", options.headless, "Run without a window on the virtual clock, as fast as the machine allows");
  cli.add_flag("--autoplay", options.autoplay, "Let the user's seat play by itself");
  cli.add_option("--rounds", options.rounds, "Stop after this many rounds have ended")->check(CLI::NonNegativeNumber);
  cli.add_option("--seed", options.seed, "Make the whole run repeatable: shuffles, bots and delays");
  cli.add_option("--data-dir", options.dataDir, "Folder for the stored settings and the log");
  cli.add_option("--round-log", options.roundLog, "Append one JSON line per finished round (a hand history)");
  cli.add_option("--locale", options.locale, "Locale for money text, for example en_US.UTF-8");
  cli.add_option("--frame-step", options.frameStep, "Seconds per frame of the virtual clock")
      ->check(CLI::Range(0.001, 0.25));
  cli.add_flag("--verbose", options.verbose, "Echo the game's log lines to stderr");
  cli.add_option("--screenshot", options.screenshotDir, "Write PNG frames rendered off-screen into this folder");
  cli.add_option("--screenshot-every", options.screenshotEvery, "Seconds of table time between two frames")
      ->check(CLI::Range(0.01, 3600.0));
  std::string size;
  const auto sizeCheck = [](const std::string& text) {
    return parseSize(text) ? std::string() : std::string("expected WxH, for example 1280x720");
  };
  cli.add_option("--size", size, "Headless: the screen WxH the table is laid out and drawn for (default 1280x720)")
      ->check(sizeCheck);
  cli.add_option("--windowed", size, "The window's size WxH (default 1280x720)")->check(sizeCheck);
  cli.add_flag("--fullscreen", options.fullscreen, "Play on the whole screen");
  cli.add_option("--fps", options.maxFramesPerSecond, "The window's frame cap (default 60)")->check(CLI::Range(10, 1000));
  cli.add_option("--ads-fill", options.adsFill, "Share of ad requests (0 to 1) that fail, to see the refusals")
      ->check(CLI::Range(0.0, 1.0));
  cli.add_flag("--no-ads", options.noAds, "No banner and no interstitial; free gold still pays through the video");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return cli.exit(error, std::cout, std::cerr);
  }
  if (auto parsed = parseSize(size)) {
    options.width = parsed->first;
    options.height = parsed->second;
  }
  return std::nullopt;
}

}  // namespace razuzo
