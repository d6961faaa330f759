/*
 * Plays rounds of a five-seat card table on several threads to estimate a strategy's return per
 * hand, and computes the same figure exactly by enumeration. simulateTable first prepares the
 * strategy's tables, then gives each worker a share of the rounds, its own seed and its own
 * totals, and adds the totals up after joining. Inside a worker, play deals from a PointDeck and
 * asks Player for moves. For the exact strategy those moves come from a hash table that ExactMoves
 * fills beforehand and that the workers then only read.
 */
#include "rules/table_simulation.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "rules/basic_chart.h"
#include "rules/exact_odds.h"
#include "rules/hand_tally.h"

namespace razuzo {

namespace {

constexpr int kSeats = 5;
constexpr int kTen = 10;

// Advances the caller's state, so repeated calls on one variable give a sequence; it fills the
// generator's four words from one seed and gives each worker a seed of its own.
std::uint64_t splitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// xoshiro256**: four words of state, a handful of instructions per number.
class FastRandom {
 public:
  explicit FastRandom(std::uint64_t seed) {
    for (auto& word : s) word = splitMix(seed);
  }
  std::uint64_t next() {
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
  }
  // Uniform below n with no bias (Lemire's method): the high word of a 128-bit product, drawn
  // again on the rare low words that would favour some results.
  std::uint32_t below(std::uint32_t n) {
    unsigned __int128 m = static_cast<unsigned __int128>(next()) * n;
    auto low = static_cast<std::uint64_t>(m);
    // The costly remainder is needed only when the low word is below n. The threshold is 2^64 mod
    // n: for n = 52 it is 16, so only low words 0 to 15 are drawn again.
    if (low < n) {
      const std::uint64_t threshold = (0 - static_cast<std::uint64_t>(n)) % n;
      while (low < threshold) {
        m = static_cast<unsigned __int128>(next()) * n;
        low = static_cast<std::uint64_t>(m);
      }
    }
    return static_cast<std::uint32_t>(m >> 64);
  }

 private:
  // k must lie between 1 and 63, since shifting a 64-bit word by 64 is undefined.
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::array<std::uint64_t, 4> s{};
};

// The deck as points; each round deals from the front by swapping a random later card
// forward, so the array stays a whole deck and needs no refill.
class PointDeck {
 public:
  PointDeck() {
    std::size_t i = 0;
    for (int point = 1; point <= 9; ++point) {
      for (int n = 0; n < 4; ++n) cards[i++] = static_cast<std::uint8_t>(point);
    }
    while (i < cards.size()) cards[i++] = kTen;
  }
  // The order left by the last round can stay: each draw picks uniformly among the cards not yet
  // dealt, whatever their order.
  void newRound() { dealt = 0; }
  int draw(FastRandom& random) {
    // Positions before dealt hold this round's cards. With 12 dealt, below(40) gives 0 to 39, so
    // pick falls in 12 to 51. At least one card must remain.
    const std::uint32_t pick = dealt + random.below(static_cast<std::uint32_t>(cards.size()) - dealt);
    const std::uint8_t card = cards[pick];
    cards[pick] = cards[dealt];
    cards[dealt] = card;
    ++dealt;
    return card;
  }

 private:
  std::array<std::uint8_t, 52> cards{};
  std::uint32_t dealt = 0;
};

// The field of one point in Unseen::key().
std::uint32_t keyUnit(int point) { return 1U << (point == kTen ? 27 : 3 * (9 - point)); }

// Packs a decision state into one word: up card from bit 48, unseen cards from bit 16, hand total
// from bit 8, aces (capped at 2) from bit 4. Bit 63 is set so that no key is 0, the mark of an
// empty slot in ExactMoves.
std::uint64_t stateKey(int upPoint, std::uint32_t unseenKey, const HandTally& hand) {
  return (1ULL << 63) | (static_cast<std::uint64_t>(upPoint) << 48) | (static_cast<std::uint64_t>(unseenKey) << 16) |
         (static_cast<std::uint64_t>(hand.low) << 8) | (static_cast<std::uint64_t>(std::min(hand.aces, 2)) << 4);
}

// The exact strategy with what a seat sees of its own: its cards and the up card. Made
// ahead for every state that best play reaches, so the rounds only look moves up.
class ExactMoves {
 public:
  // Shares the ten up cards among the workers in strides: with 4 threads, the first takes 1, 5 and
  // 9 and the second 2, 6 and 10. Must finish before move is called.
  void make(int threads) {
    std::vector<std::thread> workers;
    // One list per up card, sized before the threads start, so workers write to separate lists and
    // need no lock.
    std::vector<std::vector<std::pair<std::uint64_t, Move>>> found(kTen);
    for (int t = 0; t < std::max(1, threads); ++t) {
      workers.emplace_back([&, t] {
        for (int up = 1 + t; up <= kTen; up += std::max(1, threads))
          walkUp(up, found[static_cast<std::size_t>(up - 1)]);
      });
    }
    for (auto& worker : workers) worker.join();
    std::size_t size = 0;
    for (const auto& part : found) size += part.size();
    // A power of two lets a mask replace the remainder, and staying at most half full guarantees
    // an empty slot to end each probe. Three entries need at least 8, so the capacity is 8.
    std::size_t capacity = 1;
    while (capacity < 2 * size + 2) capacity <<= 1;
    keys.assign(capacity, 0);
    moves.assign(capacity, Move::STAND);
    for (const auto& part : found) {
      for (const auto& [key, move] : part) {
        std::size_t i = slot(key);
        while (keys[i] != 0 && keys[i] != key) i = (i + 1) & (keys.size() - 1);
        // Different draw orders can reach the same state, such as 2, 3, 4 and 2, 4, 3; these
        // repeats share one slot.
        keys[i] = key;
        moves[i] = move;
      }
    }
  }
  // Falls back on the chart for a state best play never reaches.
  Move move(std::uint64_t key, const HandTally& hand, int upPoint) const {
    // Follows the same probe sequence as the insertion in make, so an empty slot proves that the
    // key was never stored.
    for (std::size_t i = slot(key);; i = (i + 1) & (keys.size() - 1)) {
      if (keys[i] == key) return moves[i];
      if (keys[i] == 0) return BasicChart::get().move(hand, upPoint);
    }
  }

 private:
  std::size_t slot(std::uint64_t key) const {
    // The mask keeps only low bits, and the key's lowest four are zero, so the higher bits are
    // mixed down first.
    key ^= key >> 29;
    key *= 0xbf58476d1ce4e5b9ULL;
    key ^= key >> 32;
    return static_cast<std::size_t>(key) & (keys.size() - 1);
  }
  // Lists the best move for each starting pair against this up card, then follows the hits to the
  // hands they lead to.
  static void walkUp(int up, std::vector<std::pair<std::uint64_t, Move>>& out) {
    ExactOdds odds(up);
    // A lambda cannot name itself, so it receives itself as self in order to recurse.
    const auto walk = [&](auto&& self, Unseen& unseen, const HandTally& hand) -> void {
      if (hand.bust() || hand.full()) return;
      const MoveValues values = odds.values(unseen, hand, true);
      out.emplace_back(stateKey(up, unseen.key(), hand), values.best);
      // Standing ends the hand and doubling ends it after one card, so only a hit leads to another
      // decision.
      if (values.best != Move::HIT) return;
      for (int point = 1; point <= kTen; ++point) {
        if (!unseen.take(point)) continue;
        self(self, unseen, hand.plus(point));
        // Puts the card back so that the next point starts from the same unseen cards.
        unseen.put(point);
      }
    };
    for (int a = 1; a <= kTen; ++a) {
      // Starting at a visits each unordered pair once, 55 in all.
      for (int b = a; b <= kTen; ++b) {
        Unseen unseen = Unseen::fullDeck();
        unseen.take(a);
        unseen.take(b);
        if (!unseen.take(up)) continue;
        HandTally hand;
        hand.add(a);
        hand.add(b);
        // play asks for no move on a blackjack, so none is stored.
        if (!hand.blackjack()) walk(walk, unseen, hand);
      }
    }
  }
  std::vector<std::uint64_t> keys;
  std::vector<Move> moves;
};

// Borrows its tables, which must outlive the workers. chart is null for MIMIC and exact is null
// except for EXACT, so the kind given to choose must match strategy.
struct Player {
  Strategy strategy;
  const BasicChart* chart;
  const ExactMoves* exact;

  // The strategy is a template argument so that each loop is compiled for its own.
  template <Strategy kind>
  Move choose(const HandTally& hand, int upPoint, std::uint32_t unseenKey) const {
    switch (kind) {
      case Strategy::MIMIC: return hand.dealerDraws() ? Move::HIT : Move::STAND;
      case Strategy::CHART: return chart->move(hand, upPoint);
      case Strategy::EXACT: return exact->move(stateKey(upPoint, unseenKey, hand), hand, upPoint);
    }
    return Move::STAND;
  }
};

// Plays one worker's share with its own generator, deck and totals; the player is only read, so
// workers need no locking.
template <Strategy kind>
SimulationTotals play(std::uint64_t rounds, const Player& player, std::uint64_t seed) {
  FastRandom random(seed);
  PointDeck deck;
  SimulationTotals totals;
  const std::uint32_t fullKey = Unseen::fullDeck().key();
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t round = 0; round < rounds; ++round) {
    deck.newRound();
    std::array<HandTally, kSeats> seats{};
    std::array<std::uint32_t, kSeats> views{};
    std::array<double, kSeats> stakes{};
    // Two passes round the table, the dealer last; the dealer's second card is face up.
    for (auto& seat : seats) seat.add(deck.draw(random));
    HandTally dealer;
    dealer.add(deck.draw(random));
    std::array<int, kSeats> firstCards{};
    for (std::size_t s = 0; s < kSeats; ++s) {
      // After one card the total is that card's points, which lets the second be recovered later:
      // a first card of 10 and a total of 17 leave 7.
      firstCards[s] = seats[s].low;
      seats[s].add(deck.draw(random));
    }
    const int up = deck.draw(random);
    dealer.add(up);

    int settled = 0;
    for (std::size_t s = 0; s < kSeats; ++s) {
      HandTally& hand = seats[s];
      stakes[s] = 1.0;
      if (hand.blackjack()) {
        ++settled;
        continue;
      }
      // What this seat sees: the deck less its own cards and the up card.
      if constexpr (kind == Strategy::EXACT) {
        // The key is a sum of per-point fields, so taking a card out of the view is a plain
        // subtraction.
        views[s] = fullKey - keyUnit(up) - keyUnit(firstCards[s]) - keyUnit(hand.low - firstCards[s]);
      }
      while (!hand.bust() && !hand.full()) {
        const Move move = player.choose<kind>(hand, up, views[s]);
        if (move == Move::STAND) break;
        const int card = deck.draw(random);
        hand.add(card);
        // Must follow each draw, or the next lookup would use the key of an earlier state.
        if constexpr (kind == Strategy::EXACT) views[s] -= keyUnit(card);
        if (move == Move::DOUBLE) {
          stakes[s] = 2.0;
          break;
        }
      }
      // A full hand that has not bust still depends on the dealer's total, so it does not count as
      // settled.
      if (hand.bust()) ++settled;
    }
    // With every seat settled by a blackjack or a bust the dealer has nothing to play for.
    if (settled < kSeats) {
      while (dealer.dealerDraws() && !dealer.full()) dealer.add(deck.draw(random));
    }
    double roundReturn = 0.0;
    for (std::size_t s = 0; s < kSeats; ++s) roundReturn += stakes[s] * seatReturn(seatOutcome(seats[s], dealer));
    totals.returned += roundReturn;
    // Squares the round's sum, not each seat's return: a round that sums to -5 adds 25.
    totals.roundSquares += roundReturn * roundReturn;
    totals.dealerBusts += dealer.bust() ? 1U : 0U;
    totals.dealerBlackjacks += dealer.blackjack() ? 1U : 0U;
  }
  totals.rounds = rounds;
  totals.hands = rounds * kSeats;
  totals.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return totals;
}

}  // namespace

std::optional<Strategy> strategyNamed(std::string_view name) {
  if (name == "mimic") return Strategy::MIMIC;
  if (name == "chart") return Strategy::CHART;
  if (name == "exact") return Strategy::EXACT;
  return std::nullopt;
}

const char* strategyName(Strategy strategy) {
  switch (strategy) {
    case Strategy::MIMIC: return "mimic";
    case Strategy::CHART: return "chart";
    case Strategy::EXACT: return "exact";
  }
  return "mimic";
}

// Takes the sample variance of the round returns, turns it into the error of their mean, then
// divides by the hands per round. Four rounds returning 5, -5, 5, -5 have variance 33.3 and a mean
// error of 2.89, or 0.58 per hand. Fewer than two rounds give 0, and the max stops rounding from
// putting a negative number under the root.
double SimulationTotals::standardError() const {
  if (rounds < 2 || hands == 0) return 0.0;
  const double n = static_cast<double>(rounds);
  const double meanRound = returned / n;
  const double variance = (roundSquares / n - meanRound * meanRound) * n / (n - 1.0);
  const double handsPerRound = static_cast<double>(hands) / n;
  return std::sqrt(std::max(0.0, variance) / n) / handsPerRound;
}

// Adds up probability times expected return over each up card and unordered first pair.
double exactReturn(Strategy strategy) {
  const BasicChart* chart = strategy == Strategy::CHART ? &BasicChart::get() : nullptr;
  const ExactOdds::Policy mimic = [](const HandTally& hand, int, const void*) {
    return hand.dealerDraws() ? Move::HIT : Move::STAND;
  };
  double total = 0.0;
  for (int up = 1; up <= kTen; ++up) {
    ExactOdds odds(up);
    for (int a = 1; a <= kTen; ++a) {
      for (int b = a; b <= kTen; ++b) {
        Unseen deck = Unseen::fullDeck();
        // Each count is read before its own card is taken but after the earlier ones are, to match
        // the divisors 52, 51 and 50. Three tens give 16/52 * 15/51 * 14/50, about 0.025.
        double p = deck.of(a) / 52.0;
        deck.take(a);
        // Two different points can arrive in either order, hence the factor of 2.
        p *= (a == b ? 1.0 : 2.0) * deck.of(b) / 51.0;
        deck.take(b);
        p *= deck.of(up) / 50.0;
        if (!deck.take(up)) continue;
        HandTally hand;
        hand.add(a);
        hand.add(b);
        switch (strategy) {
          case Strategy::EXACT: total += p * odds.dealt(deck, hand); break;
          case Strategy::CHART: total += p * odds.follow(deck, hand, BasicChart::policy, chart); break;
          case Strategy::MIMIC: total += p * odds.follow(deck, hand, mimic, nullptr); break;
        }
      }
    }
  }
  return total;
}

SimulationTotals simulateTable(std::uint64_t rounds, Strategy strategy, int threads, std::uint64_t seed) {
  threads = std::max(1, threads);
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<ExactMoves> exact;
  const BasicChart* chart = strategy == Strategy::MIMIC ? nullptr : &BasicChart::get();
  if (strategy == Strategy::EXACT) {
    exact = std::make_unique<ExactMoves>();
    exact->make(threads);
  }
  const double preparing = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const Player player{strategy, chart, exact.get()};

  // Sized before the threads start, so the element each worker writes to never moves.
  std::vector<SimulationTotals> parts(static_cast<std::size_t>(threads));
  std::vector<std::thread> workers;
  const auto playing = std::chrono::steady_clock::now();
  // Seeds are drawn here in worker order, so thread scheduling cannot change the figures.
  std::uint64_t seeds = seed;
  for (int t = 0; t < threads; ++t) {
    // The first workers take the remainder: 10 rounds on 4 threads split into 3, 3, 2 and 2.
    const std::uint64_t share = rounds / static_cast<std::uint64_t>(threads) +
                                (static_cast<std::uint64_t>(t) < rounds % static_cast<std::uint64_t>(threads) ? 1 : 0);
    const std::uint64_t ownSeed = splitMix(seeds);
    // The loop's own values are copied because they end with each pass; parts and player outlive
    // the join.
    workers.emplace_back([&parts, &player, t, share, ownSeed] {
      SimulationTotals& part = parts[static_cast<std::size_t>(t)];
      switch (player.strategy) {
        case Strategy::MIMIC: part = play<Strategy::MIMIC>(share, player, ownSeed); break;
        case Strategy::CHART: part = play<Strategy::CHART>(share, player, ownSeed); break;
        case Strategy::EXACT: part = play<Strategy::EXACT>(share, player, ownSeed); break;
      }
    });
  }
  for (auto& worker : workers) worker.join();
  SimulationTotals totals;
  for (const auto& part : parts) totals.add(part);
  totals.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - playing).count();
  totals.preparing = preparing;
  return totals;
}

// Leaves seconds and preparing alone: workers overlap in time, so simulateTable sets both from its
// own clock.
void SimulationTotals::add(const SimulationTotals& other) {
  rounds += other.rounds;
  hands += other.hands;
  returned += other.returned;
  roundSquares += other.roundSquares;
  dealerBusts += other.dealerBusts;
  dealerBlackjacks += other.dealerBlackjacks;
}

}  // namespace razuzo
