// However much gold changes hands, a stack is made of a bounded number of chips, while its
// label shows the whole amount.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/text_label.h"
#include "table/chips/roru_money_bet_view_controller.h"
#include "tests/table/view_fixture_cards.h"

namespace razuzo::cards_test {
namespace {

using platform::GameObject;

constexpr std::int64_t kTenTo16 = 10'000'000'000'000'000;
constexpr std::size_t kCap = RazuzoChipManager::MAX_CHIPS_PER_STACK;

// Pairs an amount with the flattened chips expected for it. Every row reaches the cap, so the
// column checks in the loop can be the same for all of them.
struct CappedCase {
  std::int64_t money;
  std::vector<int> indices;  // the chips, all columns read in order
};

// Drops the column borders but keeps the order, so {{14, 14}, {1}} becomes {14, 14, 1}.
std::vector<int> flat(const std::vector<std::vector<int>>& columns) {
  std::vector<int> all;
  for (const auto& column : columns) all.insert(all.end(), column.begin(), column.end());
  return all;
}

class RazuzoChipManagerBound : public TableViewsFixture {
 protected:
  static platform::TextLabel& textOf(GameObject& label) {
    return *label.getComponent<RoruMoneyBetViewController>()->txViewMoney;
  }
};

TEST_F(RazuzoChipManagerBound, aHugeAmountBreaksIntoTheCapOfItsLargestChipsInColumnsOfEleven) {
  // Index 14 is the 500,000,000 chip. Uncapped, kTenTo16 would need 10^16 / (5 x 10^8) =
  // 20,000,000 of them.
  const std::vector<int> top(kCap, 14);
  std::vector<int> tail(kCap - 1, 14);
  tail.push_back(1);  // 39 chips of 500,000,000, then the 500 of the 600 left; the 100 is cut
  const std::vector<CappedCase> cases{
      {kTenTo16, top},
      {std::numeric_limits<std::int64_t>::max(), top},
      {40 * 500'000'000LL + 100, top},
      {39 * 500'000'000LL + 600, tail},
      {40 * 500'000'000LL, top},
  };
  for (const CappedCase& row : cases) {
    const auto columns = chips->getListIndexMusty(row.money);
    EXPECT_EQ(flat(columns), row.indices) << row.money;
    // Forty chips fill three columns of 11 and leave 7 for the fourth. The assertion ends the test
    // on a mismatch, since indexing columns[3] of a shorter list would be undefined.
    ASSERT_EQ(columns.size(), 4u) << row.money;
    EXPECT_EQ(columns[0].size(), 11u);
    EXPECT_EQ(columns[3].size(), 7u);
  }
  EXPECT_EQ(flat(chips->getListIndexMusty(39 * 500'000'000LL)).size(), 39u) << "below the cap nothing is cut";
}

TEST_F(RazuzoChipManagerBound, betsDoublesAndPayoutsOfTenTo16GoldMakeAtMostTheCapAndLabelTheWholeAmount) {
  chips->onDrawMoneyBet(0, kTenTo16, kSeatPlaces[0], kChipPlaces[0], false);
  EXPECT_EQ(chips->mapPlayerChipBet.at(0)->childCount(), kCap);
  // 10^16 / 10^6 = 10^10, so the label counts the gold that the capped stack leaves out.
  EXPECT_EQ(textOf(*chips->mapPlayerViewBet.at(0)).text, "10000000000M");

  // The insurance is laid after a normal bet of the same seat, and the last argument sends its
  // chips and label to the insurance maps.
  chips->onDrawMoneyBet(3, kTenTo16, kSeatPlaces[3], kChipPlaces[3], false);
  chips->onDrawMoneyBet(3, kTenTo16, kSeatPlaces[3], kChipPlaces[3], true);
  EXPECT_EQ(chips->mapPlayerChipInsurance.at(3)->childCount(), kCap);
  EXPECT_EQ(textOf(*chips->mapPlayerViewInsurance.at(3)).text, "10000000000M");

  // A double keeps the earlier bet's chips: two capped stacks in one.
  chips->onDrawMoneyBetDouble(0, kTenTo16, kSeatPlaces[0], kChipPlaces[0]);
  EXPECT_EQ(chips->mapPlayerChipBet.at(0)->childCount(), 2 * kCap);
  EXPECT_EQ(textOf(*chips->mapPlayerViewBet.at(0)).text, "20000000000M");

  // Taken first so that the check holds whatever the earlier bets left in the list.
  const std::size_t before = chips->listChipTrash.size();
  chips->onPayUserWin(0, std::numeric_limits<std::int64_t>::max());
  ASSERT_EQ(chips->listChipTrash.size(), before + 1);
  EXPECT_EQ(chips->listChipTrash.back()->childCount(), kCap);
  chips->onPayUserLose(1, kTenTo16, false);
  EXPECT_EQ(chips->listChipTrash.back()->childCount(), kCap);

  // Long enough for 40 chips sent 0.05 s apart, 2 s in all, plus the one-second flight of the
  // last.
  seconds(5.0);
  chips->Reset();
  EXPECT_TRUE(chips->listChipTrash.empty());
}

}  // namespace
}  // namespace razuzo::cards_test
