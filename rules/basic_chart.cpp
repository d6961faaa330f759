/*
 * Works out every hand of two cards, then of three, against each up card, and boils the exact odds
 * down to one cell per soft flag, best total and up point. The constructor does all the work: a
 * recursive walk adds move values to running sums, and a second loop divides them by their weight
 * and picks the move. The other methods only read the finished table, which all callers share
 * through get().
 */
#include "rules/basic_chart.h"

#include <memory>
#include <string>

namespace razuzo {

namespace {

constexpr int kTen = 10;

struct Sum {
  double weight = 0.0;
  double stand = 0.0;
  double hit = 0.0;
  double doubled = 0.0;
};

}  // namespace

BasicChart::BasicChart() {
  // Indexed like the cells, so totals run to 21, and slot 0 of the up points stays empty because
  // an ace is 1. The sums outlive the two-card pass, but any entry that gained weight there has a
  // known cell, which the three-card pass leaves alone.
  std::array<std::array<std::array<Sum, 11>, 22>, 2> sums{};
  // Two-card hands first; three-card hands only for the totals no two cards make.
  for (int size = 2; size <= 3; ++size) {
    for (int up = 1; up <= kTen; ++up) {
      ExactOdds odds(up);
      std::array<int, 3> points{};
      // The lambda receives itself as self because it cannot call itself by name. Deck and hand
      // are passed by value, so each branch starts from its own copies and nothing has to be
      // undone on return.
      const auto value = [&](auto&& self, int index, int from, Unseen deck, double chance, HandTally hand) -> void {
        if (index == size) {
          // A blackjack or a bust hand has no move left to choose, and a bust total would also
          // index past the 22 totals.
          if (hand.blackjack() || hand.bust()) return;
          const int soft = isSoft(hand) ? 1 : 0;
          Sum& sum =
              sums[static_cast<std::size_t>(soft)][static_cast<std::size_t>(hand.best())][static_cast<std::size_t>(up)];
          if (size == 3 &&
              cells[static_cast<std::size_t>(soft)][static_cast<std::size_t>(hand.best())][static_cast<std::size_t>(up)]
                  .known) {
            return;
          }
          Unseen rest = deck;
          if (!rest.take(up)) return;
          const double p = chance * deck.of(up) / deck.total;
          // All three results are dereferenced below without a check, so values() must supply
          // stand, hit and double for every hand that gets here.
          const MoveValues moves = odds.values(rest, hand, true);
          sum.weight += p;
          sum.stand += p * *moves.stand;
          sum.hit += p * *moves.hit;
          sum.doubled += p * *moves.doubled;
          return;
        }
        // Cards in rising order, each multiset once, weighted by all its orders.
        for (int point = from; point <= kTen; ++point) {
          if (deck.of(point) == 0) continue;
          Unseen next = deck;
          const double p = chance * deck.of(point) / deck.total;
          next.take(point);
          points[static_cast<std::size_t>(index)] = point;
          self(self, index + 1, point, next, p, hand.plus(point));
        }
      };
      value(value, 0, 1, Unseen::fullDeck(), 1.0, HandTally{});
    }
    for (std::size_t soft = 0; soft < 2; ++soft) {
      for (std::size_t total = 0; total < 22; ++total) {
        for (std::size_t up = 1; up <= kTen; ++up) {
          const Sum& sum = sums[soft][total][up];
          Cell& cell = cells[soft][total][up];
          // A total that no hand reached has zero weight; dividing by it would give NaN, so the
          // cell stays unknown.
          if (cell.known || sum.weight == 0.0) continue;
          cell.known = true;
          cell.stand = sum.stand / sum.weight;
          cell.hit = sum.hit / sum.weight;
          cell.doubled = sum.doubled / sum.weight;
          cell.move = Move::STAND;
          double top = cell.stand;
          // Strict comparisons settle ties for the earlier move: stand before hit, and either
          // before double. With stand -0.5, hit -0.4 and double -0.8 the move is HIT.
          if (cell.hit > top) {
            top = cell.hit;
            cell.move = Move::HIT;
          }
          if (cell.doubled > top) cell.move = Move::DOUBLE;
        }
      }
    }
  }
}

const BasicChart& BasicChart::get() {
  // The constructor is private, so std::make_unique could not call it; plain new inside the class
  // can.
  static const std::unique_ptr<BasicChart> chart(new BasicChart());
  return *chart;
}

// Neither index is checked: the hand's best total must be at most 21 and upPoint at most 10, with
// the ace as 1.
const BasicChart::Cell& BasicChart::cell(const HandTally& hand, int upPoint) const {
  return cells[isSoft(hand) ? 1U : 0U][static_cast<std::size_t>(hand.best())][static_cast<std::size_t>(upPoint)];
}

Move BasicChart::move(const HandTally& hand, int upPoint, bool canDouble) const {
  const Cell& found = cell(hand, upPoint);
  // A total that was never valued falls back to hitting below 17, as there are no figures to
  // compare.
  if (!found.known) return hand.best() < 17 ? Move::HIT : Move::STAND;
  if (found.move == Move::DOUBLE && !canDouble) return found.hit > found.stand ? Move::HIT : Move::STAND;
  return found.move;
}

Move BasicChart::policy(const HandTally& hand, int upPoint, const void* context) {
  // The cast is unchecked, so context must point to a live BasicChart. Doubling counts as allowed
  // here, by the default argument.
  return static_cast<const BasicChart*>(context)->move(hand, upPoint);
}

std::string BasicChart::text() const {
  std::string out = "       2  3  4  5  6  7  8  9  10 A\n";
  for (std::size_t soft = 0; soft < 2; ++soft) {
    // Soft totals start at 13, an ace with a 2, because isSoft wants exactly one ace and so files
    // a pair of aces under hard.
    for (std::size_t total = soft ? 13 : 2; total <= 21; ++total) {
      std::string line = (soft ? "soft " : "hard ") + std::to_string(total);
      // Pads "hard 4" to the width of "hard 12", so that the columns line up with the header.
      line.resize(7, ' ');
      for (std::size_t up : {2, 3, 4, 5, 6, 7, 8, 9, 10, 1}) {
        const Cell& c = cells[soft][total][up];
        line += !c.known ? '.' : c.move == Move::HIT ? 'H' : c.move == Move::DOUBLE ? 'D' : 'S';
        line += "  ";
      }
      out += line + "\n";
    }
  }
  return out;
}

}  // namespace razuzo
