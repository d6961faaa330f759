// How long the rules take to shuffle a fresh deck and deal every hand of a round.

#include <benchmark/benchmark.h>

#include "rules/card_utils.h"
#include "rules/collection_util.h"
#include "rules/deck_card.h"

namespace {

void BM_ShuffleAndDealRound(benchmark::State& state) {
  razuzo::CollectionUtil::seed(1);
  for (auto _ : state) {
    razuzo::DeckCard deck;
    deck.shuffle();
    razuzo::CardMap hands;
    for (int id = 0; id <= 5; ++id) {
      razuzo::CardUtils::giveHoleCards(deck, hands, id);
      razuzo::CardUtils::giveHoleCards(deck, hands, id);
    }
    benchmark::DoNotOptimize(hands);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShuffleAndDealRound);

}  // namespace

BENCHMARK_MAIN();
