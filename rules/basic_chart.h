#pragma once
// The basic strategy of this table: for each total, soft or hard, against each up card, the
// move with the best value over a full deck less the hand's cards and the up card, as the
// exact odds compute it. A chart knows the total only, so each cell weighs every two-card
// hand of that total by its chance (three-card hands where no two cards make the total).

#include <array>
#include <string>

#include "rules/exact_odds.h"
#include "rules/hand_tally.h"

namespace razuzo {

class BasicChart {
 public:
  struct Cell {
    double stand = 0.0;
    double hit = 0.0;
    double doubled = 0.0;
    Move move = Move::STAND;
    bool known = false;  // some hand of the total was valued
  };

  // Made once, on first use (a fraction of a second).
  static const BasicChart& get();

  // A hand counts soft when one ace counts 11 in its best value.
  static bool isSoft(const HandTally& hand) { return hand.aces == 1 && hand.high() <= 21; }
  const Cell& cell(const HandTally& hand, int upPoint) const;
  Move move(const HandTally& hand, int upPoint, bool canDouble = true) const;
  // The chart as text, hard totals then soft, up cards 2 to 10 then the ace: H, S, D.
  std::string text() const;
  // For ExactOdds::follow: context is the chart.
  static Move policy(const HandTally& hand, int upPoint, const void* context);

 private:
  BasicChart();
  // [soft][best total][up point]
  std::array<std::array<std::array<Cell, 11>, 22>, 2> cells{};
};

}  // namespace razuzo
