#pragma once
// A dealt round for the settlement tests: seats 1 to 4 hold 20, every seat bets 1,000; no card
// is dealt twice.

#include <vector>

#include "round/round_settlement.h"
#include "tests/support/hand_text.h"

namespace razuzo::test {

inline RoundRecord dealtRound(const char* user, const char* dealer, std::vector<const char*> deck = {}) {
  RoundRecord round;
  const char* bots[] = {"10H KH", "JH QH", "JC QC", "JD QD"};
  for (int id = 0; id < 5; ++id) {
    round.bets[id] = 1000;
    round.hands[id] = handOf(id == 0 ? user : bots[id - 1]);
  }
  round.hands[5] = handOf(dealer);
  for (const char* text : deck) round.deck.push_back(card(text));
  return round;
}

}  // namespace razuzo::test
