/*
 * Parses the options, plays every round through one call to simulateTable, and prints the totals
 * as percentages and a speed. Bad options end with 2 before any round is played, and the figures
 * appear only once the whole simulation has returned.
 */
#include "app/simulate_command.h"

#include <CLI/CLI.hpp>

#include <limits>
#include <ostream>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "rules/table_simulation.h"

namespace razuzo {

int runSimulateCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Rounds of the rules alone (no table on screen), the five seats each playing one strategy."};
  cli.name("razuzo simulate");
  std::uint64_t rounds = 1000000;
  std::string strategyText = "exact";
  int threads = 1;
  std::uint64_t seed = 1;
  cli.add_option("--rounds", rounds, "How many rounds to play")
      ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1} << 40));
  cli.add_option("--strategy", strategyText,
                 "mimic (the dealer's rule), chart (the basic strategy) or exact (best play on the seat's own cards)");
  // The standard lets hardware_concurrency return 0 when the count is unknown; raising it to 1
  // keeps the range below valid. With 8 reported, 1 to 32 threads are accepted.
  const int most = static_cast<int>(std::max(1U, std::thread::hardware_concurrency())) * 4;
  cli.add_option("--threads", threads, "Threads to play on")->check(CLI::Range(1, most));
  cli.add_option("--seed", seed, "The same seed and threads give the same figures");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // A request for help also arrives as a ParseError, but with exit code 0, so it is printed
    // through CLI11 rather than as an error.
    if (error.get_exit_code() == 0) return cli.exit(error, out, err);
    err << "razuzo simulate: " << error.what() << " (razuzo simulate --help lists the options)\n";
    return 2;
  }
  const std::optional<Strategy> strategy = strategyNamed(strategyText);
  if (!strategy) {
    err << "razuzo simulate: --strategy takes mimic, chart or exact, not \"" << strategyText.substr(0, 16) << "\"\n";
    return 2;
  }

  const SimulationTotals totals = simulateTable(rounds, *strategy, threads, seed);
  // The floor of a nanosecond keeps the division finite when the measured time is zero.
  const double rate = static_cast<double>(totals.hands) / std::max(totals.seconds, 1e-9);
  const double n = static_cast<double>(totals.rounds);
  out << fmt::format("strategy {}: {} rounds, {} hands, {} threads, seed {}\n", strategyName(*strategy), totals.rounds,
                     totals.hands, threads, seed);
  out << fmt::format("return per hand {:+.4f} % ± {:.4f} %\n", 100.0 * totals.perHand(),
                     100.0 * totals.standardError());
  // These two shares are per round, unlike the return above, which is per hand.
  out << fmt::format("dealer bust {:.3f} %, dealer blackjack {:.3f} %\n",
                     100.0 * static_cast<double>(totals.dealerBusts) / n,
                     100.0 * static_cast<double>(totals.dealerBlackjacks) / n);
  // For example, 40 million hands in 2 seconds on 4 threads print as 20.0 M and 5.0 M per thread.
  // The line stays open for the optional preparation time.
  out << fmt::format("hands per second {:.1f} M ({:.1f} M per thread)", rate / 1e6, rate / 1e6 / threads);
  if (totals.preparing > 0.001) out << fmt::format(", after {:.2f} s making the strategy", totals.preparing);
  out << "\n";
  return 0;
}

}  // namespace razuzo
