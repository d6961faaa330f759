#pragma once
// The rules alone, as fast as the machine allows: rounds of the table with no scene, the five
// seats each playing one strategy, for the return per hand and the dealer's rates. The hands
// are judged by the table's own rules (hand_tally.h); the deck is a small array dealt by a
// partial shuffle, one unbiased draw per card.

#include <cstdint>
#include <optional>
#include <string_view>

namespace razuzo {

enum class Strategy { MIMIC, CHART, EXACT };
std::optional<Strategy> strategyNamed(std::string_view name);
const char* strategyName(Strategy strategy);

struct SimulationTotals {
  std::uint64_t rounds = 0;
  std::uint64_t hands = 0;
  double returned = 0.0;      // summed over every hand, per unit of the first stake
  double roundSquares = 0.0;  // the squares of each round's summed return, for the error
  std::uint64_t dealerBusts = 0;
  std::uint64_t dealerBlackjacks = 0;
  double seconds = 0.0;    // the playing alone, without making the strategy
  double preparing = 0.0;  // making the strategy's tables

  double perHand() const { return hands == 0 ? 0.0 : returned / static_cast<double>(hands); }
  // The rounds are independent, the hands of one round are not: the error comes from rounds.
  double standardError() const;
  void add(const SimulationTotals& other);
};

// The expected return per hand of a seat playing the strategy, computed exactly over every
// first two cards and up card (what simulateTable's return tends to).
double exactReturn(Strategy strategy);

// threads >= 1; the same seed and thread count give the same figures.
SimulationTotals simulateTable(std::uint64_t rounds, Strategy strategy, int threads, std::uint64_t seed);

}  // namespace razuzo
