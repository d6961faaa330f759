#pragma once
// Exact expected values of the user's choices at this table, from the cards not yet seen.
//
// One deck is dealt each round, so what remains unseen is known card for card: the deck
// less every card face up (the seats' hands and the dealer's up card; the hole card is
// unseen). The dealer's final hand is found by recursion over the unseen cards, cached by
// their composition, and hit, stand and double by recursion over the user's own draws. The
// dealer stands on all 17s and only looks at the hole card at the showdown, so a doubled
// stake is lost double to a dealer blackjack.
//
// The bots still to play draw from the same unseen cards before the dealer. Their draws can
// be followed exactly (BotsDraw::FOLLOWED), but they never change the values: the bots stop
// by rules that look only at their own cards, and the cards that come after any such stop are
// distributed as the deck itself is. The tests hold the two ways equal; the table takes the
// faster (BotsDraw::SKIPPED).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/card.h"
#include "rules/hand_tally.h"

namespace razuzo {

// Unseen cards counted by point: index 0 the aces, 1 to 8 the twos to nines, 9 the ten-valued cards.
struct Unseen {
  std::array<std::uint8_t, 10> count{};
  int total = 0;

  static Unseen fullDeck();
  // False when the card is not among them (seen twice, or a fifth of a rank).
  bool take(int point);
  void put(int point);
  int of(int point) const { return count[static_cast<std::size_t>(point - 1)]; }
  // Five bits for the tens, three for every other point: one number per composition.
  std::uint32_t key() const;
};

// The point of a card for the rules: 1 for an ace, 10 for a ten-valued card; 0 for no rank.
int pointOf(const Card& card);

enum class Move : std::uint8_t { STAND, HIT, DOUBLE };
const char* moveName(Move move);

// How the dealer's hand ends: 17 to 21 (not a blackjack), bust, blackjack.
struct DealerOdds {
  std::array<double, 5> total{};  // index 0 is 17
  double bust = 0.0;
  double blackjack = 0.0;
};

// Values per unit of the first stake; a move that is not allowed has none.
struct MoveValues {
  std::optional<double> stand;
  std::optional<double> hit;
  std::optional<double> doubled;
  Move best = Move::STAND;
  double bestValue() const;
};

enum class BotsDraw { SKIPPED, FOLLOWED };

// One dealer up card; every value asked of it shares its caches, so a run of questions
// about the same round (or the same up card) is answered ever faster.
class ExactOdds {
 public:
  // bots: the hands of the seats still to play by the bots' rule, whose draws come before the dealer's.
  explicit ExactOdds(int upPoint, std::vector<HandTally> bots = {}, BotsDraw botsDraw = BotsDraw::SKIPPED);
  ~ExactOdds();
  ExactOdds(const ExactOdds&) = delete;
  ExactOdds& operator=(const ExactOdds&) = delete;

  int upPoint() const { return up; }
  const DealerOdds& dealer(const Unseen& unseen);
  // The hand stands now (a hand that is not a blackjack and not bust).
  double stand(const Unseen& unseen, const HandTally& hand);
  // Stand, and hit or double where the hand may still take a card; later choices are best play.
  MoveValues values(const Unseen& unseen, const HandTally& hand, bool canDouble = true);
  // The value of playing on by the best choices (the hand's best of values()).
  double best(const Unseen& unseen, const HandTally& hand, bool canDouble = true);
  // The value of a whole hand from its first two cards: a blackjack is paid, else best play.
  double dealt(const Unseen& unseen, const HandTally& hand);

  // A fixed way of playing: the move for a hand that may still take a card.
  using Policy = Move (*)(const HandTally& hand, int upPoint, const void* context);
  double follow(const Unseen& unseen, const HandTally& hand, Policy policy, const void* context);

 private:
  struct Caches;
  DealerOdds dealerDrawn(const Unseen& unseen) const;
  DealerOdds afterBots(Unseen& unseen, std::size_t bot);
  DealerOdds botDraws(Unseen& unseen, const HandTally& hand, std::size_t bot);
  double hitValue(const Unseen& unseen, const HandTally& hand, bool canDouble);
  double doubleValue(const Unseen& unseen, const HandTally& hand);

  int up;
  std::vector<HandTally> botHands;
  BotsDraw draws;
  std::unique_ptr<Caches> caches;
};

// What insurance brings per unit of the first stake (half a stake, paid 2 to 1): the hole card
// is any unseen card alike.
double insuranceValue(const Unseen& unseen);

// A situation at the table, as cards.
struct TableView {
  std::vector<Card> hand;                     // the user's cards
  Card up;                                    // the dealer's face-up card
  std::vector<Card> seen;                     // every other card face up: the bots' hands
  std::vector<std::vector<Card>> botsToPlay;  // bots' hands that will still draw (their cards are in seen too)
  bool canDouble = true;
  bool insuranceOpen = true;  // insurance may be taken, when the up card is an ace
};

// moves.best is the play to make; insurance is a side bet, worth taking when above 0.
struct Advice {
  MoveValues moves;
  std::optional<double> insurance;
};

// Empty and the advice filled in, or one line saying why the situation cannot be.
std::string adviseExact(const TableView& view, Advice& advice, BotsDraw botsDraw = BotsDraw::SKIPPED);

}  // namespace razuzo
