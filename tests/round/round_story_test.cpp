// The lobby's sentence about a round settled without the player: stake, hand, dealer, gold.
#include "round/round_story.h"

#include <gtest/gtest.h>

#include <locale>

#include "round/round_settlement.h"
#include "rules/money_text.h"
#include "tests/support/dealt_round.h"

namespace razuzo {
namespace {

using Json = nlohmann::ordered_json;

// The last figure of the sentence is credited minus staked: 5,000 - 2,000 gives +3,000 for the
// blackjack, and 3,000 - (2,000 + 1,000) gives a bare 0 with no sign for the insured hand.
struct StoryCase {
  const char* name;
  const char* user;
  const char* dealer;
  // Empty in these cases: the dealer's dealt hands already make 17 or more, so nothing has to be
  // drawn.
  std::vector<const char*> deck;
  std::int64_t bet;        // the final bet, doubled in place by a double
  std::int64_t insurance;  // 0: none
  bool doubled;
  std::int64_t credited;  // what the user got back over the round
  const char* text;
};

void PrintTo(const StoryCase& c, std::ostream* out) { *out << c.name; }

class Story : public ::testing::TestWithParam<StoryCase> {
 protected:
  // The locale for money is shared by whatever formats it, so it is set before each case;
  // otherwise a text such as 12,000 could depend on what ran earlier.
  void SetUp() override { MoneyText::useLocale(std::locale::classic()); }
};

TEST_P(Story, saysTheStakeTheHandTheDealerAndTheGold) {
  const StoryCase& c = GetParam();
  RoundRecord round = test::dealtRound(c.user, c.dealer, c.deck);
  round.bets[0] = c.bet;
  // A round without insurance gets no entry at all, rather than an insurance of 0.
  if (c.insurance > 0) {
    round.insurances[0] = c.insurance;
    round.insured = {0};
  }
  Json events = Json::array();
  // The bet in the record is already doubled, so the event carries half of it: 4,000 gives 2,000,
  // which is also the first bet the sentence has to name.
  if (c.doubled) events.push_back({{"type", "double"}, {"playerId", 0}, {"amount", c.bet / 2}});
  // The entry's own credited stays 0 and the real total goes in as the last argument. The winning
  // double shows which one counts: 8,000 - 4,000 gives the expected +4,000, while the entry's 0
  // would give -4,000.
  const Json entry{{"events", events},
                   {"seats", Json::array({{{"playerId", 0}, {"staked", c.bet + c.insurance}, {"credited", 0}}})}};
  EXPECT_EQ(RoundStory::lastRound(round, entry, c.credited), c.text);
}

// In the last case the ace counts 11, so AS 7S reads as 18 and not 8.
INSTANTIATE_TEST_SUITE_P(
    Rounds, Story,
    ::testing::Values(
        StoryCase{"aDoubleThatWins",
                  "5S 6S 9D",
                  "10D 7C",
                  {},
                  4000,
                  0,
                  true,
                  8000,
                  "Your last round was played out: you bet 2,000, doubled to 4,000 and made 20, the dealer made 17. "
                  "+4,000"},
        StoryCase{"aDoubleThatBusts",
                  "7S 6S 9D",
                  "10D 7C",
                  {},
                  4000,
                  0,
                  true,
                  0,
                  "Your last round was played out: you bet 2,000, doubled to 4,000 and went bust with 22, the dealer "
                  "made 17. -4,000"},
        StoryCase{"aBlackjack",
                  "AS KS",
                  "10D 7C",
                  {},
                  2000,
                  0,
                  false,
                  5000,
                  "Your last round was played out: you bet 2,000 and had a blackjack, the dealer made 17. +3,000"},
        StoryCase{"anInsuranceAgainstTheDealersBlackjack",
                  "10S 8S",
                  "KC AD",
                  {},
                  2000,
                  1000,
                  false,
                  3000,
                  "Your last round was played out: you bet 2,000, took insurance for 1,000 and stood on 18, the "
                  "dealer had a blackjack. 0"},
        StoryCase{"aSoftHandCountsHigh",
                  "AS 7S",
                  "10D 9C",
                  {},
                  12000,
                  0,
                  false,
                  0,
                  "Your last round was played out: you bet 12,000 and stood on 18, the dealer made 19. -12,000"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razuzo
