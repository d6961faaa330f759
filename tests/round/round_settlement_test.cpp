// What a round owes the seats when it ends where it stands.

#include "round/round_settlement.h"

#include <gtest/gtest.h>

#include "tests/support/dealt_round.h"
#include "tests/support/hand_text.h"

namespace razuzo {
namespace {

using test::card;
using test::dealtRound;
using test::handOf;

// Amounts are whole payouts with the stake included, so a won bet of 1,000 shows as 2,000. A seat
// that is owed nothing must be missing from the map, not present with 0.
struct OwedCase {
  const char* name;
  RoundRecord round;
  std::map<int, std::int64_t> owed;
};

// gtest finds this through the type's namespace and prints the name; without it a failing case
// would show up as raw bytes.
void PrintTo(const OwedCase& c, std::ostream* out) { *out << c.name; }

class Owed : public ::testing::TestWithParam<OwedCase> {};

TEST_P(Owed, isWhatTheShowdownWouldStillPay) { EXPECT_EQ(RoundSettlement::owed(GetParam().round), GetParam().owed); }

// Only bets and a deck are set, no hands. Seat 3's stake of 0 is there to show that an empty bet
// gives no entry.
RoundRecord beforeTheDeal() {
  RoundRecord round;
  round.bets = {{0, 1000}, {2, 500}, {3, 0}};
  round.deck = {card("AS")};
  return round;
}

// Takes the record by value, so a change made for one case can't reach another.
RoundRecord with(RoundRecord round, const std::function<void(RoundRecord&)>& change) {
  change(round);
  return round;
}

const std::map<int, std::int64_t> kBotsWinAgainst17{{1, 2000}, {2, 2000}, {3, 2000}, {4, 2000}};

// The user's seat is added only for an amount above 0: the whole map is compared, and a 0 entry
// would fail the losing case.
std::map<int, std::int64_t> botsAnd(int userOwed) {
  std::map<int, std::int64_t> owed = kBotsWinAgainst17;
  if (userOwed > 0) owed[0] = userOwed;
  return owed;
}

// The deck is drawn from its front. From 16, 5D gives 21 and beats seats 0 to 4, while KD gives 26
// and each seat gets 2,000. With dealerDone set the 16 stays as it is, the 5D is not drawn and the
// user's 19 wins.
INSTANTIATE_TEST_SUITE_P(
    RoundSettlement, Owed,
    ::testing::Values(
        OwedCase{"beforeTheDealEveryStakeComesBack", beforeTheDeal(), {{0, 1000}, {2, 500}}},
        OwedCase{"theDealerStandsOnSeventeen", dealtRound("10S QS", "10C 7C", {"4D"}), botsAnd(2000)},
        OwedCase{"aDrawReturnsTheStake", dealtRound("10S 7S", "10C 7C"), botsAnd(1000)},
        OwedCase{"aLossOwesNothing", dealtRound("10S 6S", "10C 7C"), botsAnd(0)},
        OwedCase{"theDealerDrawsFromTheDeckToTwentyOne", dealtRound("10S 9S", "10C 6C", {"5D", "KD"}), {}},
        OwedCase{"theDealerDrawsAndBusts",
                 dealtRound("10S 9S", "10C 6C", {"KD", "5D"}),
                 {{0, 2000}, {1, 2000}, {2, 2000}, {3, 2000}, {4, 2000}}},
        OwedCase{"aDealerWhoFinishedDrawsNoMore",
                 with(dealtRound("10S 9S", "10C 6C", {"5D"}), [](RoundRecord& r) { r.dealerDone = true; }),
                 {{0, 2000}, {1, 2000}, {2, 2000}, {3, 2000}, {4, 2000}}},
        OwedCase{"aBlackjackPaysOneAndAHalf", dealtRound("AS KS", "10C 7C"), botsAnd(2500)},
        OwedCase{"aDoubledBetIsPaidOnTheDoubledStake",
                 with(dealtRound("5S 6S 9D", "10C 7C"), [](RoundRecord& r) { r.bets[0] = 2000; }), botsAnd(4000)},
        OwedCase{"aWonInsurancePaysTwiceItsStakeAndTheBetIsLost",
                 with(dealtRound("10S 9S", "KC AC"),
                      [](RoundRecord& r) {
                        r.insurances[0] = 500;
                        // The 500 insurance comes back with twice its amount, 500 + 1,000 = 1,500;
                        // the 1,000 bet on 19 loses to the blackjack and adds nothing.
                        r.insured = {0};
                      }),
                 {{0, 1500}}},
        OwedCase{"whatWasPaidIsNotPaidAgain",
                 with(dealtRound("10S QS", "10C 7C"),
                      [](RoundRecord& r) {
                        r.paidBets = {0, 1, 2};
                      }),
                 {{3, 2000}, {4, 2000}}},
        OwedCase{"aPaidInsuranceIsNotPaidAgain",
                 with(dealtRound("10S 9S", "KC AC"),
                      [](RoundRecord& r) {
                        r.insurances[0] = 500;
                        r.insured = {0};
                        r.paidInsurances = {0};
                      }),
                 {}},
        OwedCase{"refundedStakesAreNotRefundedAgain",
                 with(beforeTheDeal(), [](RoundRecord& r) { r.paidBets = {0}; }),
                 {{2, 500}}}),
    [](const ::testing::TestParamInfo<OwedCase>& info) { return std::string(info.param.name); });

TEST(RoundSettlement, theDealerDrawsOnlyWhatTheRulesAskAndLeavesTheRecordAlone) {
  // The dealer's 5 grows to 9, 14 and 20, so KD must stay undrawn.
  const RoundRecord round = dealtRound("10S 9S", "2C 3C", {"4D", "5D", "6D", "KD"});
  const CardMap hands = RoundSettlement::finalHands(round);
  EXPECT_EQ(hands.at(5), handOf("2C 3C 4D 5D 6D"));  // 20: stands
  EXPECT_EQ(round.hands.at(5), handOf("2C 3C"));
  EXPECT_EQ(hands.at(0), round.hands.at(0)) << "a hand in play stands";
}

}  // namespace
}  // namespace razuzo
