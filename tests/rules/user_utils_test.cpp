/*
 * Checks the list of quick bets offered for a player's money and a minimum bet. Tables of exact
 * results pin the shares and their rounding, and two sweeps check looser rules over wide ranges:
 * no negative bet at the top of the 64-bit range, and a list of one to three bets.
 */
#include "rules/user_utils.h"

#include <gtest/gtest.h>

#include <limits>

namespace razuzo {
namespace {

struct QuickBetCase {
  std::int64_t money;
  std::int64_t minimumBet;
  std::vector<std::int64_t> bets;
};

void PrintTo(const QuickBetCase& c, std::ostream* os) { *os << c.money << " with minimum " << c.minimumBet; }

class UserUtilsQuickBet : public ::testing::TestWithParam<QuickBetCase> {};

// The shares are 20, 50 and 70 percent, rounded up to a multiple of the minimum bet. With 12345
// and 500, 2469 becomes 2500, 6172.5 becomes 6500 and 8641.5 becomes 9000.
TEST_P(UserUtilsQuickBet, offersSharesRoundedUpToTheMinimumBet) {
  EXPECT_EQ(UserUtils::getListQuickBet(GetParam().money, GetParam().minimumBet), GetParam().bets);
}

// A share that only reaches the minimum is left out: 2500 gives 500, 1500 and 2000, of which the
// last two stay. If none stays the minimum is offered, and money below the minimum is offered
// whole. In the last case 70000490 rounds up to 70000500, but floats lie 8 apart there, so it ends
// as 70000496.
INSTANTIATE_TEST_SUITE_P(MinimumBet500, UserUtilsQuickBet,
                         ::testing::Values(QuickBetCase{10000, 500, {2000, 5000, 7000}},
                                           QuickBetCase{12345, 500, {2500, 6500, 9000}},
                                           QuickBetCase{2500, 500, {1500, 2000}}, QuickBetCase{1100, 500, {1000, 1000}},
                                           QuickBetCase{800, 500, {1000}}, QuickBetCase{700, 500, {500}},
                                           QuickBetCase{600, 500, {500}}, QuickBetCase{499, 500, {499}},
                                           QuickBetCase{0, 500, {0}}, QuickBetCase{-300, 500, {-300}},
                                           // The largest share passes through single precision and moves.
                                           QuickBetCase{100000700, 500, {20000500, 50000500, 70000496}}));

// With no positive minimum the fractions are dropped: 3 gives 0.6, 1.5 and 2.1, hence 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(OtherMinimumBets, UserUtilsQuickBet,
                         ::testing::Values(QuickBetCase{10000, 1000, {2000, 5000, 7000}},
                                           QuickBetCase{10000, 3000, {6000, 9000}},
                                           // Without a positive minimum bet the shares round to whole units.
                                           QuickBetCase{1000, 0, {200, 500, 700}},
                                           QuickBetCase{1001, 0, {200, 500, 700}}, QuickBetCase{0, 0, {0}},
                                           QuickBetCase{1000, -50, {200, 500, 700}}, QuickBetCase{3, -50, {0, 1, 2}}));

// A stored minimum bet near the top of the range: the round-up must not wrap around.
TEST(UserUtils, quickBetsAtTheTopOfTheRangeStayPositive) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (const std::int64_t minimumBet : {kMax, kMax / 2, kMax - 1000}) {
    for (const std::int64_t money : {kMax, kMax / 3, std::int64_t{1000}}) {
      // Adding a minimum this large to a share before dividing could pass the 64-bit maximum,
      // which would show up as a negative bet.
      for (const std::int64_t bet : UserUtils::getListQuickBet(money, minimumBet)) {
        EXPECT_GE(bet, 0) << money << ' ' << minimumBet;
      }
    }
  }
}

TEST(UserUtils, quickBetsAreNeverEmpty) {
  for (std::int64_t minimumBet : {1, 100, 500, 1000}) {
    // Steps of 7 reach amounts that are no multiple of a minimum, and the range takes in debts and
    // money below the minimum.
    for (std::int64_t money = -1000; money <= 5000; money += 7) {
      const auto bets = UserUtils::getListQuickBet(money, minimumBet);
      ASSERT_FALSE(bets.empty()) << money << ' ' << minimumBet;
      ASSERT_LE(bets.size(), 3u);
    }
  }
}

}  // namespace
}  // namespace razuzo
