#pragma once
// How the user is doing, read from the gold ledger: the rounds and their results, the gold
// they won and lost, the longest runs, the mistakes the advice saw, and how often the dealer
// and the user were dealt a blackjack or the dealer bust, beside how often the rules make
// that happen with one fair deck.

#include <cstdint>
#include <string>
#include <vector>

#include "round/ledger_entries.h"

namespace razuzo {

struct LedgerStatistics {
  // Dealt an ace and a ten-valued card: 2 x 4 x 16 / (52 x 51) of rounds, for either hand.
  static constexpr double EXPECTED_BLACKJACK = 128.0 / 2652.0;
  // The dealer drawing to 17 and over from one deck, near enough for a comparison.
  static constexpr double EXPECTED_DEALER_BUST = 0.28;

  // The last ledger entry before this run: the run's statistics are of the entries after it.
  static inline std::int64_t sessionStart = 0;

  int rounds = 0;
  int wins = 0;
  int losses = 0;
  int draws = 0;
  int blackjacks = 0;  // the user's hands
  int busts = 0;       // the user's hands
  int doubles = 0;
  int insurances = 0;
  std::int64_t net = 0;          // the rounds' gold, grants not counted
  std::int64_t biggestWin = 0;   // one round's gain
  std::int64_t biggestLoss = 0;  // one round's loss, as a positive amount
  int longestWinningRun = 0;
  int longestLosingRun = 0;
  bool adviceSeen = false;       // some round kept what mistakes cost
  int mistakes = 0;              // rounds with gold lost to mistakes
  std::int64_t mistakeCost = 0;  // the gold they lost
  int dealtRounds = 0;           // rounds whose cards were dealt
  int dealerBlackjacks = 0;
  int dealerBusts = 0;
  std::vector<std::int64_t> goldAfterRound;  // one point per round, in order

  double dealerBlackjackRate() const { return rate(dealerBlackjacks, dealtRounds); }
  double dealerBustRate() const { return rate(dealerBusts, dealtRounds); }
  double blackjackRate() const { return rate(blackjacks, dealtRounds); }

  // Entries after `afterId` only: 0 for all time, the last entry before the run for this run's.
  static LedgerStatistics of(const std::vector<LedgerEntry>& entries, std::int64_t afterId = 0);
  // Lines for a terminal: the figures, then the rates beside the expected ones.
  std::string text(const std::string& title) const;

 private:
  static double rate(int count, int of) { return of > 0 ? static_cast<double>(count) / of : 0.0; }
};

}  // namespace razuzo
