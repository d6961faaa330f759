/*
 * Values standing, hitting and doubling by recursion over the unseen cards. adviseExact turns the
 * table's cards into an Unseen count and a HandTally and asks ExactOdds::values, whose hit branch
 * goes through best back into values with one more card in the hand. Lines of play that do not
 * bust end in stand, which weighs the hand against the dealer's possible endings. Those come from
 * precomputed groups of draws. Results are cached by composition for the life of an ExactOdds,
 * which therefore serves one up card and one list of bots.
 */
#include "rules/exact_odds.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

namespace razuzo {

namespace {

constexpr int kTen = 10;

// Open addressing over 64-bit keys; key 0 never occurs (every key carries a set marker bit).
template <class Value>
class FlatMap {
 public:
  // The size must stay a power of two, because size - 1 serves as the index mask; grow keeps this
  // by doubling.
  FlatMap() : slots(1024) {}
  // Probes onward from the hashed slot until the key or a free slot turns up. It ends because
  // insert keeps at least half the slots free. The pointer holds only until an insert makes the
  // table grow.
  Value* find(std::uint64_t key) {
    for (std::size_t i = hashed(key);; i = (i + 1) & (slots.size() - 1)) {
      Slot& slot = slots[i];
      if (slot.key == key) return &slot.value;
      if (slot.key == 0) return nullptr;
    }
  }
  Value& insert(std::uint64_t key, const Value& value) {
    // With 1024 slots, 512 entries fit and the next insert doubles the table first.
    if (2 * (used + 1) > slots.size()) grow();
    std::size_t i = hashed(key);
    while (slots[i].key != 0 && slots[i].key != key) i = (i + 1) & (slots.size() - 1);
    if (slots[i].key == 0) ++used;
    slots[i] = {key, value};
    return slots[i].value;
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    Value value{};
  };
  // Folds the high bits down before the mask, which keeps only the low ones; otherwise keys
  // differing only high up would share a slot.
  std::size_t hashed(std::uint64_t key) const {
    key ^= key >> 31;
    key *= 0x9e3779b97f4a7c15ULL;
    key ^= key >> 29;
    return static_cast<std::size_t>(key) & (slots.size() - 1);
  }
  void grow() {
    std::vector<Slot> old(slots.size() * 2);
    old.swap(slots);
    // insert counts every entry again as it is moved over. It cannot grow in turn, since the old
    // entries fill at most a quarter of the new table.
    used = 0;
    for (const Slot& slot : old) {
      if (slot.key != 0) insert(slot.key, slot.value);
    }
  }
  std::vector<Slot> slots;
  std::size_t used = 0;
};

// The hand's part of a key: what its further play depends on.
std::uint64_t handKey(const HandTally& hand, bool canDouble) {
  const auto aces = static_cast<std::uint64_t>(std::min(hand.aces, 2));
  return (static_cast<std::uint64_t>(hand.low) << 7) | (aces << 5) | (static_cast<std::uint64_t>(hand.cards) << 1) |
         (canDouble ? 1U : 0U);
}

// Bit 63 is the marker, the 32-bit composition sits in bits 13 to 44, and low must stay below 8192
// to keep clear of it.
std::uint64_t fullKey(const Unseen& unseen, std::uint64_t low) {
  return (1ULL << 63) | (static_cast<std::uint64_t>(unseen.key()) << 13) | low;
}

void addScaled(DealerOdds& into, const DealerOdds& from, double p) {
  for (std::size_t i = 0; i < into.total.size(); ++i) into.total[i] += p * from.total[i];
  into.bust += p * from.bust;
  into.blackjack += p * from.blackjack;
}

// Every way the dealer's hand can end from one up card, grouped by the cards drawn (the hole
// card included): the number of orders in which those cards make a finished hand, and how it
// ends. The chance of one group under a composition is that number times the falling
// factorials of the counts, so a composition is valued in one pass over the groups instead
// of a walk over every order of draws.
struct DrawGroup {
  std::array<std::uint8_t, 8> point{};  // the points drawn, each once, with how many of each
  std::array<std::uint8_t, 8> times{};
  std::uint8_t kinds = 0;
  std::uint8_t cards = 0;
  std::int8_t outcome = 0;  // 0 to 4 for 17 to 21, 5 bust, 6 blackjack
  double orders = 0.0;
};

struct DrawTable {
  std::vector<DrawGroup> groups;
};

// Walks every order of draws depth first. drawn is shared by the whole walk, so each step takes
// its card back out after the recursion. cards leaves out the up card.
void collect(std::map<std::uint64_t, DrawGroup>& found, std::array<std::uint8_t, 10>& drawn, int upPoint,
             const HandTally& hand, int cards) {
  if (!hand.dealerDraws() || hand.full()) {
    std::uint64_t key = 0;
    DrawGroup group;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      // Base 17 gives each count from 0 to 16 its own digit, so different sets of cards never
      // share a key.
      key = key * 17 + drawn[i];
      if (drawn[i] == 0) continue;
      group.point[group.kinds] = static_cast<std::uint8_t>(i + 1);
      group.times[group.kinds] = drawn[i];
      ++group.kinds;
    }
    group.cards = static_cast<std::uint8_t>(cards);
    group.outcome = static_cast<std::int8_t>(hand.blackjack() ? 6 : hand.bust() ? 5 : hand.best() - 17);
    // Only the first arrival stores the group; later ones just raise its count. From an up card of
    // ten, 2 then 5 and 5 then 2 both end on 17, making one group with two orders.
    auto [at, fresh] = found.emplace(key, group);
    at->second.orders += 1.0;
    return;
  }
  for (int point = 1; point <= kTen; ++point) {
    const std::size_t i = static_cast<std::size_t>(point - 1);
    // The limits are those of a full deck less the up card, so one table covers every smaller
    // composition; groups it cannot supply come out as zero in dealerDrawn.
    const int inDeck = (point == kTen ? 16 : 4) - (point == upPoint ? 1 : 0);
    if (drawn[i] >= inDeck) continue;
    ++drawn[i];
    collect(found, drawn, upPoint, hand.plus(point), cards + 1);
    --drawn[i];
  }
}

const DrawTable& drawTable(int upPoint) {
  // Built for all ten up cards on the first call and shared by every ExactOdds after that.
  static const std::array<DrawTable, kTen> tables = [] {
    std::array<DrawTable, kTen> made;
    for (int upCard = 1; upCard <= kTen; ++upCard) {
      std::map<std::uint64_t, DrawGroup> found;
      std::array<std::uint8_t, 10> drawn{};
      HandTally hand;
      hand.add(upCard);
      collect(found, drawn, upCard, hand, 0);
      auto& groups = made[static_cast<std::size_t>(upCard - 1)].groups;
      for (const auto& [key, group] : found) groups.push_back(group);
    }
    return made;
  }();
  return tables[static_cast<std::size_t>(upPoint - 1)];
}

// n (n-1) ... (n-m+1), for counts up to the sixteen ten-valued cards.
const std::array<std::array<double, 17>, 53>& falling() {
  static const auto table = [] {
    std::array<std::array<double, 17>, 53> made{};
    for (std::size_t n = 0; n < made.size(); ++n) {
      double product = 1.0;
      for (std::size_t m = 0; m < made[n].size(); ++m) {
        made[n][m] = product;
        // The factor turns zero once m reaches n, so asking for more cards than there are gives 0:
        // row 4 reads 1, 4, 12, 24, 24, 0.
        product *= m < n ? static_cast<double>(n - m) : 0.0;
      }
    }
    return made;
  }();
  return table;
}

}  // namespace

Unseen Unseen::fullDeck() {
  Unseen deck;
  deck.count.fill(4);
  deck.count[9] = 16;
  deck.total = 52;
  return deck;
}

bool Unseen::take(int point) {
  if (point < 1 || point > kTen) return false;
  std::uint8_t& n = count[static_cast<std::size_t>(point - 1)];
  if (n == 0) return false;
  --n;
  --total;
  return true;
}

// Undoes an earlier take; the point is not checked here and must be 1 to 10.
void Unseen::put(int point) {
  ++count[static_cast<std::size_t>(point - 1)];
  ++total;
}

// Counts up to 4 fit three bits and up to 16 fit five, filling 32 bits exactly. total is left out
// because the counts determine it.
std::uint32_t Unseen::key() const {
  std::uint32_t key = count[9];
  for (std::size_t i = 0; i < 9; ++i) key = (key << 3) | count[i];
  return key;
}

// Accepts an ace as 14 or as 1. The 0 for other values is refused by Unseen::take, and it must not
// reach ExactOdds as an up card, which indexes a table from 1.
int pointOf(const Card& card) {
  const int value = card.getValue();
  if (value == 14 || value == 1) return 1;
  if (value >= 10 && value <= 13) return kTen;
  return value >= 2 && value <= 9 ? value : 0;
}

const char* moveName(Move move) {
  switch (move) {
    case Move::STAND: return "stand";
    case Move::HIT: return "hit";
    case Move::DOUBLE: return "double";
  }
  return "stand";
}

double MoveValues::bestValue() const {
  switch (best) {
    case Move::STAND: return stand.value_or(0.0);
    case Move::HIT: return hit.value_or(0.0);
    case Move::DOUBLE: return doubled.value_or(0.0);
  }
  return 0.0;
}

// The maps hold values inside their slots, so a reference into one is good only until that map
// grows.
struct ExactOdds::Caches {
  FlatMap<DealerOdds> dealer;     // by composition
  FlatMap<DealerOdds> afterBots;  // by composition and the next bot to play
  FlatMap<double> best;           // by composition and hand
  FlatMap<double> followed;       // by composition and hand, for the last policy
  ExactOdds::Policy policy = nullptr;
  const void* context = nullptr;
};

ExactOdds::ExactOdds(int upPoint, std::vector<HandTally> bots, BotsDraw botsDraw)
    : up(upPoint), botHands(std::move(bots)), draws(botsDraw), caches(std::make_unique<Caches>()) {}

ExactOdds::~ExactOdds() = default;

DealerOdds ExactOdds::dealerDrawn(const Unseen& unseen) const {
  const auto& ff = falling();
  std::array<double, 7> byOutcome{};
  for (const DrawGroup& group : drawTable(up).groups) {
    // A group longer than the deck would divide by a falling factorial of zero below.
    if (group.cards > unseen.total) continue;
    // With 51 cards unseen, four 2s and four 5s among them, the group of one 2 and one 5 behind a
    // ten gets 2 * 4 * 4 / (51 * 50), about 0.0125.
    double p = group.orders;
    for (std::size_t k = 0; k < group.kinds; ++k) {
      p *= ff[static_cast<std::size_t>(unseen.of(group.point[k]))][group.times[k]];
    }
    byOutcome[static_cast<std::size_t>(group.outcome)] += p / ff[static_cast<std::size_t>(unseen.total)][group.cards];
  }
  DealerOdds odds;
  std::copy(byOutcome.begin(), byOutcome.begin() + 5, odds.total.begin());
  odds.bust = byOutcome[5];
  odds.blackjack = byOutcome[6];
  return odds;
}

// The reference points into the cache, so use it before asking for another composition.
const DealerOdds& ExactOdds::dealer(const Unseen& unseen) {
  const std::uint64_t key = fullKey(unseen, 0);
  if (DealerOdds* known = caches->dealer.find(key)) return *known;
  Unseen deck = unseen;
  const DealerOdds odds = botHands.empty() || draws == BotsDraw::SKIPPED ? dealerDrawn(deck) : afterBots(deck, 0);
  return caches->dealer.insert(key, odds);
}

// The key needs only the composition and the next bot, since earlier bots matter only through the
// cards they left. unseen is changed during the walk and is restored on return.
DealerOdds ExactOdds::afterBots(Unseen& unseen, std::size_t bot) {
  if (bot == botHands.size()) return dealerDrawn(unseen);
  const std::uint64_t key = fullKey(unseen, bot + 1);
  if (DealerOdds* known = caches->afterBots.find(key)) return *known;
  const DealerOdds odds = botDraws(unseen, botHands[bot], bot);
  return caches->afterBots.insert(key, odds);
}

DealerOdds ExactOdds::botDraws(Unseen& unseen, const HandTally& hand, std::size_t bot) {
  if (hand.botStands() || hand.bust() || hand.blackjack() || hand.full()) return afterBots(unseen, bot + 1);
  DealerOdds odds;
  // Read before the loop because the weight below is worked out after take has lowered total: four
  // aces among 50 cards must weigh 4/50, not 4/49.
  const double all = unseen.total;
  for (int point = 1; point <= kTen; ++point) {
    const int n = unseen.of(point);
    if (n == 0) continue;
    unseen.take(point);
    addScaled(odds, botDraws(unseen, hand.plus(point), bot), n / all);
    unseen.put(point);
  }
  return odds;
}

double ExactOdds::stand(const Unseen& unseen, const HandTally& hand) {
  if (hand.bust()) return -1.0;
  const DealerOdds& odds = dealer(unseen);
  const int mine = hand.best();
  double value = odds.bust - odds.blackjack;
  for (std::size_t i = 0; i < odds.total.size(); ++i) {
    const int theirs = 17 + static_cast<int>(i);
    if (mine > theirs) value += odds.total[i];
    if (mine < theirs) value -= odds.total[i];
  }
  return value;
}

namespace {

// The value of taking one more card: each point the unseen cards hold, weighted by how many
// of them there are, valued by `after` on the deck without that card.
template <class After>
double overNextCard(const Unseen& unseen, After after) {
  double value = 0.0;
  const double all = unseen.total;
  Unseen deck = unseen;
  for (int point = 1; point <= kTen; ++point) {
    const int n = unseen.of(point);
    if (n == 0) continue;
    deck.take(point);
    value += (n / all) * after(deck, point);
    deck.put(point);
  }
  return value;
}

}  // namespace

// A bust ends the line at once, without asking the dealer's odds. canDouble is passed on, so a
// hand that may double now may still do so after a hit.
double ExactOdds::hitValue(const Unseen& unseen, const HandTally& hand, bool canDouble) {
  return overNextCard(unseen, [&](const Unseen& deck, int point) {
    const HandTally next = hand.plus(point);
    return next.bust() ? -1.0 : best(deck, next, canDouble);
  });
}

// Exactly one card is drawn and the hand then stands, so a bust costs 2.
double ExactOdds::doubleValue(const Unseen& unseen, const HandTally& hand) {
  return overNextCard(unseen, [&](const Unseen& deck, int point) { return 2.0 * stand(deck, hand.plus(point)); });
}

// Calls itself through hitValue and best; each round adds a card, so a full or bust hand ends it.
// Comparisons are strict: on a tie standing goes before hitting, and hitting before doubling.
MoveValues ExactOdds::values(const Unseen& unseen, const HandTally& hand, bool canDouble) {
  MoveValues moves;
  moves.stand = stand(unseen, hand);
  double top = *moves.stand;
  if (!hand.full() && !hand.bust() && unseen.total > 0) {
    moves.hit = hitValue(unseen, hand, canDouble);
    if (*moves.hit > top) {
      top = *moves.hit;
      moves.best = Move::HIT;
    }
    if (canDouble) {
      moves.doubled = doubleValue(unseen, hand);
      if (*moves.doubled > top) moves.best = Move::DOUBLE;
    }
  }
  return moves;
}

double ExactOdds::best(const Unseen& unseen, const HandTally& hand, bool canDouble) {
  const std::uint64_t key = fullKey(unseen, handKey(hand, canDouble));
  if (double* known = caches->best.find(key)) return *known;
  const double value = values(unseen, hand, canDouble).bestValue();
  caches->best.insert(key, value);
  return value;
}

// Two blackjacks push and bring 0, so the 3 to 2 payment counts only when the dealer has none: a
// dealer chance of 0.05 gives 1.5 * 0.95 = 1.425.
double ExactOdds::dealt(const Unseen& unseen, const HandTally& hand) {
  if (hand.blackjack()) return 1.5 * (1.0 - dealer(unseen).blackjack);
  return best(unseen, hand, true);
}

double ExactOdds::follow(const Unseen& unseen, const HandTally& hand, Policy policy, const void* context) {
  // The keys name neither policy nor context, so a change of either empties the cache. Only the
  // pointers are compared: data behind context must stay the same between calls that pass the same
  // pointer.
  if (caches->policy != policy || caches->context != context) {
    caches->followed = FlatMap<double>();
    caches->policy = policy;
    caches->context = context;
  }
  if (hand.blackjack()) return 1.5 * (1.0 - dealer(unseen).blackjack);
  if (hand.bust()) return -1.0;
  if (hand.full()) return stand(unseen, hand);
  const std::uint64_t key = fullKey(unseen, handKey(hand, true));
  if (double* known = caches->followed.find(key)) return *known;
  double value = 0.0;
  const Move move = policy(hand, up, context);
  if (move == Move::STAND) {
    value = stand(unseen, hand);
  } else if (move == Move::DOUBLE) {
    value = doubleValue(unseen, hand);
  } else {
    value = overNextCard(unseen, [&](const Unseen& deck, int point) {
      const HandTally next = hand.plus(point);
      // Not a blackjack: a hand of three cards or more is never one.
      return next.bust() ? -1.0 : follow(deck, next, policy, context);
    });
  }
  caches->followed.insert(key, value);
  return value;
}

// Works out to half of 3p - 1 for a chance p of a ten, so it is above 0 only when more than a
// third of the unseen cards are tens. With 16 tens among 49 it is 0.5 * (48 - 49) / 49, about
// -0.01.
double insuranceValue(const Unseen& unseen) {
  if (unseen.total == 0) return 0.0;
  // Half a stake wins twice itself with a ten in the hole and is lost otherwise.
  return 0.5 * (3.0 * unseen.of(kTen) - unseen.total) / unseen.total;
}

// Every refusal returns before advice is written, so the caller's advice then stays as it was.
std::string adviseExact(const TableView& view, Advice& advice, BotsDraw botsDraw) {
  Unseen unseen = Unseen::fullDeck();
  std::set<std::pair<int, int>> faces;
  const auto see = [&](const Card& card) -> std::string {
    const int point = pointOf(card);
    if (point == 0 || card.getSuit() == Suits::JOKER) return "a card without a rank or suit";
    // Both ace values become 14, so an ace given as 1 and again as 14 in the same suit is caught
    // as a duplicate.
    const int rank = card.getValue() == 1 ? 14 : card.getValue();
    if (!faces.emplace(rank, static_cast<int>(card.getSuit())).second) {
      return fmt::format("{} is on the table twice", card.toString());
    }
    if (!unseen.take(point)) return fmt::format("more than four cards of the rank of {}", card.toString());
    return {};
  };
  if (view.hand.size() < 2) return "the hand needs at least two cards";
  HandTally hand;
  for (const Card& card : view.hand) {
    if (std::string why = see(card); !why.empty()) return why;
    hand.add(pointOf(card));
  }
  if (std::string why = see(view.up); !why.empty()) return why;
  for (const Card& card : view.seen) {
    if (std::string why = see(card); !why.empty()) return why;
  }
  if (hand.cards > HAND_SLOTS) return "a hand holds at most eleven cards";
  if (hand.bust()) return fmt::format("the hand is bust ({})", hand.low);
  if (hand.blackjack()) return "the hand is a blackjack: there is nothing to choose";
  if (unseen.total == 0) return "no card is left unseen";

  std::vector<HandTally> bots;
  // These cards do not go through see: they are in view.seen already and would be reported as on
  // the table twice.
  for (const auto& cards : view.botsToPlay) {
    HandTally bot;
    for (const Card& card : cards) bot.add(pointOf(card));
    bots.push_back(bot);
  }
  ExactOdds odds(pointOf(view.up), std::move(bots), botsDraw);
  advice.moves = odds.values(unseen, hand, view.canDouble);
  // Clears what a reused advice may still hold from an earlier question.
  advice.insurance.reset();
  if (pointOf(view.up) == 1 && view.insuranceOpen) advice.insurance = insuranceValue(unseen);
  return {};
}

}  // namespace razuzo
