// How long the rules take to shuffle a fresh deck and deal every hand of a round, and to
// value one hand (its low and high values and whether it is a blackjack or bust).

#include <benchmark/benchmark.h>

#include <vector>

#include "rules/card_hand_ranking.h"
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

// Hands of two to six cards off shuffled decks, valued as the table does after every card.
void BM_ValueHand(benchmark::State& state) {
  razuzo::CollectionUtil::seed(2);
  std::vector<razuzo::Hand> hands;
  for (int deal = 0; deal < 256; ++deal) {
    razuzo::DeckCard deck;
    deck.shuffle();
    razuzo::Hand& hand = hands.emplace_back();
    for (int slot = 0; slot < 2 + deal % 5; ++slot) hand[slot] = deck.getCard();
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const razuzo::Hand& hand = hands[next++ % hands.size()];
    benchmark::DoNotOptimize(razuzo::CardHandRanking::calculateValueCardsToList(hand));
    benchmark::DoNotOptimize(razuzo::CardHandRanking::getTypeCard(hand));
  }
}
BENCHMARK(BM_ValueHand);

}  // namespace

BENCHMARK_MAIN();
