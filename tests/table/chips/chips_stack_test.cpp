/*
 * Checks how an amount of money becomes chips and how those chips travel. The breakdown turns the
 * amount into columns of chip indices; a pile is built from them as child objects of one stack,
 * and a sending task then starts the chips one after another, so that they land in columns or
 * scattered around a seat. The stack fixture measures this from outside, by running short frames
 * and noting when each child first moves. The last test resets the table in the middle of the
 * sending, where the task must stop before it reaches a destroyed chip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/table/view_fixture_cards.h"

namespace razuzo::cards_test {
namespace {

using content::Art;
using platform::GameObject;
using platform::Vec3;

// ---- the breakdown of an amount ------------------------------------------------------------

struct Breakdown {
  std::int64_t money;
  std::vector<std::vector<int>> columns;
};

class RazuzoChipManagerBreakdownTest : public TableViewsFixture, public ::testing::WithParamInterface<Breakdown> {};

TEST_P(RazuzoChipManagerBreakdownTest, largestChipFirstInColumnsOfEleven) {
  EXPECT_EQ(chips->getListIndexMusty(GetParam().money), GetParam().columns);
}

// Index 0 is 100, 1 is 500, 2 is 1,000 and 4 is 10,000. What is left below 100 still gets one chip
// of 100: 12,345 is 10,000 + 2 x 1,000 + 3 x 100 with 45 over, hence four zeros. Zero and negative
// amounts give one empty column, not an empty list.
INSTANTIATE_TEST_SUITE_P(RazuzoChipManagerAmounts, RazuzoChipManagerBreakdownTest,
                         ::testing::Values(Breakdown{0, {{}}}, Breakdown{-300, {{}}}, Breakdown{50, {{0}}},
                                           Breakdown{600, {{1, 0}}}, Breakdown{12'345, {{4, 2, 2, 0, 0, 0, 0}}},
                                           Breakdown{99'999, {{5, 4, 4, 4, 4, 3, 2, 2, 2, 2, 1}, {0, 0, 0, 0, 0}}},
                                           Breakdown{30'000'000, {{11, 10}}},
                                           Breakdown{2'000'000'000, {{14, 14, 14, 14}}}));

// ---- piles and flights ---------------------------------------------------------------------

// Frames of 5 ms, so that the sending steps of 0.1 s and 0.05 s fall on whole frames. One
// frame has run, as at a table: a chip's first step, taken when it is sent, moves it by
// that frame's game time.
class RazuzoChipManagerStackTest : public TableViewsFixture {
 protected:
  RazuzoChipManagerStackTest() : TableViewsFixture(0.005) { engine.frame(); }

  static std::vector<Vec3> positionsOf(GameObject& stack) {
    std::vector<Vec3> positions;
    for (GameObject* chip : stack.children()) positions.push_back(chip->position());
    return positions;
  }
  // When each chip of the stack first left the place it had before its flight began, in
  // seconds from now, running frames until all have.
  std::vector<double> startTimes(GameObject& stack, const std::vector<Vec3>& before, double limit = 5.0) {
    // -1 marks a chip not seen moving yet; it stays in the result if the limit is reached, and the
    // caller's comparison then fails.
    std::vector<double> started(before.size(), -1.0);
    const double start = now();
    std::size_t moved = 0;
    auto look = [&] {
      for (std::size_t i = 0; i < before.size(); ++i) {
        if (started[i] < 0.0 && stack.child(i)->position() != before[i]) {
          started[i] = now() - start;
          ++moved;
        }
      }
    };
    // Looks once before any frame runs, because the first chip takes its step inside the sending
    // call and so must be recorded at 0.
    look();
    while (moved < before.size() && now() - start < limit) {
      engine.frame();
      look();
    }
    return started;
  }
  // Sending tasks live on the chip manager's object, while the flights run elsewhere: this count
  // falls to 0 with the last chip still in the air.
  std::size_t sendingTasks() { return chips->gameObject().tasks().liveCount(); }
};

TEST_F(RazuzoChipManagerStackTest, aPileHasTheLargestChipAtTheBottomEachChipHigherAndDrawnOverTheOneBelow) {
  const Vec3 at{2.0f, -4.0f, 0.0f};
  GameObject& stack = *chips->onCreateAndChip(12'345, at);
  EXPECT_EQ(stack.position(), (Vec3{}));
  EXPECT_EQ(stack.localScale(), platform::kOne);
  const std::vector<std::string> faces{content::sprite(Art::Chip, 4).name, content::sprite(Art::Chip, 2).name,
                                       content::sprite(Art::Chip, 2).name, content::sprite(Art::Chip, 0).name,
                                       content::sprite(Art::Chip, 0).name, content::sprite(Art::Chip, 0).name,
                                       content::sprite(Art::Chip, 0).name};
  ASSERT_EQ(stack.childCount(), faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    GameObject& chip = *stack.child(i);
    EXPECT_EQ(chip.getComponent<platform::SpriteView>()->sprite.name, faces[i]);
    EXPECT_EQ(chip.getComponent<platform::SpriteView>()->sortingOrder, static_cast<int>(i));
    EXPECT_NEAR(chip.position().x, at.x, 1e-6f);
    EXPECT_NEAR(chip.position().y, at.y + 0.3f * static_cast<float>(i), 1e-5f);
    EXPECT_EQ(chip.localScale(), chips->scaleChip);
  }
  EXPECT_EQ(chips->onCreateAndChip(0, at)->childCount(), 0u) << "nothing to show is an empty stack";
}

struct ColumnFlight {
  std::int64_t money;
  std::size_t chips;
  // Seconds between two departures: 0.1 for the row of 10 chips, 0.05 for those of 11 and more.
  double step;
};

class RazuzoChipManagerColumnTest : public RazuzoChipManagerStackTest,
                                    public ::testing::WithParamInterface<ColumnFlight> {};

TEST_P(RazuzoChipManagerColumnTest, chipsLeaveOneStepApartAndLandInColumnsOfElevenEachFurtherLeft) {
  const ColumnFlight row = GetParam();
  GameObject& stack = *chips->onCreateAndChip(row.money, {6.0f, -4.0f, 0.0f});
  ASSERT_EQ(stack.childCount(), row.chips);
  const Vec3 destination{1.0f, 2.0f, 0.0f};
  // The places must be read before onMoveChip, since the first chip has already moved when that
  // call returns.
  const std::vector<Vec3> pile = positionsOf(stack);
  chips->onMoveChip(stack, destination);
  EXPECT_EQ(chipSounds, 1) << "one sound for the whole stack";
  EXPECT_EQ(sendingTasks(), 1u);

  const std::vector<double> started = startTimes(stack, pile);
  for (std::size_t i = 0; i < row.chips; ++i) EXPECT_NEAR(started[i], row.step * static_cast<double>(i), 1e-6) << i;
  // The sending ends one step after the last chip left.
  const double ends = secondsUntil([this] { return sendingTasks() == 0; });
  // startTimes returns on the frame the last chip leaves, so the two times add up: ten chips at
  // 0.1 s give 0.9 + 0.1 = 1.0 s.
  EXPECT_NEAR(started.back() + ends, row.step * static_cast<double>(row.chips), 1e-6);

  seconds(1.5);
  for (std::size_t i = 0; i < row.chips; ++i) {
    // Chip 25 falls in column 25 / 11 = 2 at height 25 % 11 = 3, so it lands at x = 1 - 3 = -2 and
    // y = 2 + 0.9 = 2.9.
    const int column = static_cast<int>(i) / 11;
    const float x = destination.x - static_cast<float>(column * (column + 1) / 2);  // x0, x0 - 1, x0 - 3, ...
    const Vec3 at = stack.child(i)->position();
    EXPECT_NEAR(at.x, x, 1e-5f) << i;
    EXPECT_NEAR(at.y, destination.y + 0.3f * static_cast<float>(i % 11), 1e-5f) << i;
    EXPECT_EQ(at.z, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(RazuzoChipManagerSizes, RazuzoChipManagerColumnTest,
                         ::testing::Values(ColumnFlight{9'900, 10, 0.1}, ColumnFlight{19'900, 11, 0.05},
                                           ColumnFlight{99'999, 16, 0.05}, ColumnFlight{9'999'999, 26, 0.05}));

TEST_F(RazuzoChipManagerStackTest, aWinIsPaidFromTheDealersChipsScatteredAroundTheSeatsChipPlace) {
  chips->onPayUserWin(1, 99'999);
  ASSERT_EQ(chips->listChipTrash.size(), 1u);
  GameObject& stack = *chips->listChipTrash.front();
  ASSERT_EQ(stack.childCount(), 16u);
  // Made as a pile on the dealer's chip place; the first chip is on its way at once.
  std::vector<Vec3> pile;
  // The payout builds and sends its stack in one call, so the resting places are worked out here
  // rather than read; index 5 is the dealer's place.
  for (std::size_t i = 0; i < 16; ++i) pile.push_back(kChipPlaces[5] + Vec3{0.0f, 0.3f * static_cast<float>(i), 0.0f});
  for (std::size_t i = 1; i < 16; ++i) {
    EXPECT_NEAR(stack.child(i)->position().x, pile[i].x, 1e-5f);
    EXPECT_NEAR(stack.child(i)->position().y, pile[i].y, 1e-5f);
  }
  EXPECT_EQ(chipSounds, 1);

  const std::vector<double> started = startTimes(stack, pile);
  for (std::size_t i = 0; i < started.size(); ++i) EXPECT_NEAR(started[i], 0.05 * static_cast<double>(i), 1e-6);
  seconds(1.5);
  std::set<std::pair<long, long>> targets;
  for (GameObject* chip : stack.children()) {
    const Vec3 at = chip->position();
    const float tenthsX = (at.x - kChipPlaces[1].x) * 10.0f;
    const float tenthsY = (at.y - kChipPlaces[1].y) * 10.0f;
    EXPECT_NEAR(tenthsX, std::round(tenthsX), 1e-3f);
    EXPECT_NEAR(tenthsY, std::round(tenthsY), 1e-3f);
    EXPECT_GE(std::lround(tenthsX), -5);
    EXPECT_LE(std::lround(tenthsX), 4);
    EXPECT_GE(std::lround(tenthsY), -5);
    EXPECT_LE(std::lround(tenthsY), 4);
    EXPECT_EQ(at.z, 0.0f);
    targets.insert({std::lround(tenthsX), std::lround(tenthsY)});
  }
  // Offsets come from a grid of 10 x 10 points and may repeat, so 16 chips need not give 16
  // targets.
  EXPECT_GT(targets.size(), 4u) << "every chip aims at a point of its own";
  EXPECT_TRUE(chips->mapPlayerChipBet.empty());
}

// Reset destroys the chips of a long stack while its task is still sending them.
TEST_F(RazuzoChipManagerStackTest, resetDuringALongStacksSendingEndsItWithoutTouchingTheDestroyedChips) {
  chips->onDrawMoneyBet(0, 9'999'999'999, kSeatPlaces[0], kChipPlaces[0], false);
  chips->onPayUserLose(3, 9'999'999'999, false);
  GameObject& bet = *chips->mapPlayerChipBet.at(0);
  // Capped, and still two seconds of sending at 0.05 s a chip.
  ASSERT_EQ(bet.childCount(), RazuzoChipManager::MAX_CHIPS_PER_STACK);
  // The Ref turns false once its object is destroyed, unlike the plain reference bet, which must
  // not be used after Reset.
  const platform::Ref<GameObject> lastChip = bet.child(RazuzoChipManager::MAX_CHIPS_PER_STACK - 1)->ref();
  // Half a second sends about ten of the 40 chips, so both stacks are still being sent when Reset
  // comes.
  seconds(0.5);
  ASSERT_EQ(sendingTasks(), 2u);
  chips->Reset();
  EXPECT_FALSE(lastChip);
  EXPECT_EQ(chipCount(), 0u);
  // Longer than the rest of the sending would take, so a task that outlived Reset would reach the
  // destroyed chips here.
  seconds(3.0);
  EXPECT_EQ(sendingTasks(), 0u);
  EXPECT_EQ(engine.scheduler().taskCount(), 0u) << "no chip flight is left either";

  chips->onDrawMoneyBet(0, 500, kSeatPlaces[0], kChipPlaces[0], false);
  EXPECT_EQ(chips->mapPlayerChipBet.at(0)->childCount(), 1u);
}

}  // namespace
}  // namespace razuzo::cards_test
