// The exact advice and the table simulation, timed: prints one line per figure for bench/run.
//   advice_bench [threads]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "rules/card.h"
#include "rules/deck_card.h"
#include "rules/exact_odds.h"
#include "rules/table_simulation.h"

namespace {

using razuzo::Card;

// Every first two cards against every up card, the four bots' hands dealt at random from the
// rest and still to play: the advice as the table asks for it when the cards are dealt.
void adviceTimes() {
  std::mt19937_64 random(19);
  const std::vector<Card> deck = razuzo::DeckCard().cards();
  std::vector<double> times;
  for (std::size_t i = 0; i < deck.size(); ++i) {
    for (std::size_t j = i + 1; j < deck.size(); ++j) {
      for (std::size_t u = 0; u < deck.size(); u += 4) {  // one suit of each up rank
        if (u == i || u == j) continue;
        // Suits only matter as identities: one pair per two ranks is enough.
        if (i % 4 != 0 || (j % 4 != 1 && deck[i].getValue() != deck[j].getValue())) continue;
        if (deck[i].getValue() == deck[j].getValue() && j != i + 1) continue;
        razuzo::TableView view;
        view.hand = {deck[i], deck[j]};
        view.up = deck[u];
        std::vector<Card> rest;
        for (std::size_t k = 0; k < deck.size(); ++k) {
          if (k != i && k != j && k != u) rest.push_back(deck[k]);
        }
        std::shuffle(rest.begin(), rest.end(), random);
        view.seen.assign(rest.begin(), rest.begin() + 8);
        for (int bot = 0; bot < 4; ++bot) view.botsToPlay.push_back({rest[2 * bot], rest[2 * bot + 1]});
        razuzo::Advice advice;
        const auto start = std::chrono::steady_clock::now();
        const std::string refused = razuzo::adviseExact(view, advice);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (refused.empty()) times.push_back(ms);
      }
    }
  }
  std::sort(times.begin(), times.end());
  std::printf("advice: median %.3f ms, worst %.1f ms over %zu situations with four bots still to play\n",
              times[times.size() / 2], times.back(), times.size());
}

void simulation(int threads) {
  for (const razuzo::Strategy strategy : {razuzo::Strategy::MIMIC, razuzo::Strategy::CHART, razuzo::Strategy::EXACT}) {
    const auto one = razuzo::simulateTable(4'000'000, strategy, 1, 1);
    const auto many = razuzo::simulateTable(4'000'000ULL * static_cast<unsigned>(threads), strategy, threads, 2);
    std::printf("simulate %s: %.1f M hands/s on one core, %.1f M hands/s on %d threads\n",
                razuzo::strategyName(strategy), static_cast<double>(one.hands) / one.seconds / 1e6,
                static_cast<double>(many.hands) / many.seconds / 1e6, threads);
  }
  const double edge = razuzo::exactReturn(razuzo::Strategy::EXACT);
  const auto run = razuzo::simulateTable(10'000'000, razuzo::Strategy::EXACT, threads, 3);
  std::printf("exact strategy over %llu rounds: %.4f %% +- %.4f %%, exact %.4f %%, off by %.4f %%\n",
              static_cast<unsigned long long>(run.rounds), 100 * run.perHand(), 100 * run.standardError(), 100 * edge,
              100 * (run.perHand() - edge));
  std::printf("exact return of mimic %.4f %%, chart %.4f %%, best play %.4f %%\n",
              100 * razuzo::exactReturn(razuzo::Strategy::MIMIC), 100 * razuzo::exactReturn(razuzo::Strategy::CHART),
              100 * edge);
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
  adviceTimes();
  simulation(threads);
  return 0;
}
