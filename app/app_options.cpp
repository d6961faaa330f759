#include "app/app_options.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace razuzo {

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
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return cli.exit(error, std::cout, std::cerr);
  }
  return std::nullopt;
}

}  // namespace razuzo
