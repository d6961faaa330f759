#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/const.h"
#include "table/cards/stack_card_clips.h"
#include "table/controller/table_layout.h"
#include "tests/table/view_fixture_cards.h"
#include "tests/table/view_fixture_controller.h"

namespace razuzo::cards_test {
namespace {

using platform::GameObject;
using platform::Vec3;

// The chip and card views at the frame rates a window runs at. One frame has run, so that
// every step sees a frame of this rate.
class FrameRate : public TableViewsFixture, public ::testing::WithParamInterface<int> {
 protected:
  FrameRate() : TableViewsFixture(1.0 / GetParam()) { engine.frame(); }

  double frame() const { return 1.0 / GetParam(); }
  // The places of the real table, where the farthest seat is farthest from the dealer.
  static TableLayout table() { return TableLayout::forAspect(16.0f / 9.0f); }

  // Runs frames until the condition holds or the limit passes; the seconds it took.
  double timeUntil(const std::function<bool()>& condition, double limit) {
    const double start = now();
    while (!condition() && now() - start < limit) engine.frame();
    return now() - start;
  }
  // The frame in which a stack's last chip leaves its pile, in seconds from now.
  double lastChipLeaves(GameObject& stack) {
    GameObject& last = *stack.child(stack.childCount() - 1);
    const Vec3 pile = last.position();
    return timeUntil([&] { return last.position() != pile; }, 5.0);
  }
};

// A win paid from the dealer's chips to every seat: its three chips leave 0.1 s apart, each
// flies for one second and rests on its own point of the scatter around the seat's chip
// place, whole tenths from -0.5 to 0.4 off it.
TEST_P(FrameRate, winChipsLeaveOnTimeAndRestInTheirScatterAroundEverySeat) {
  const TableLayout layout = table();
  std::vector<GameObject*> stacks;
  for (int id = 0; id < TableLayout::kSeats; ++id) {
    GameObject* stack = chips->onCreateAndChip(1'600, layout.chipPlaces[5]);
    ASSERT_EQ(stack->childCount(), 3u);
    chips->onMoveChipRandomDes(*stack, layout.chipPlaces[static_cast<std::size_t>(id)]);
    stacks.push_back(stack);
  }
  const double lastLeft = lastChipLeaves(*stacks.back());
  EXPECT_GE(lastLeft, 2 * 0.1 - 1e-9);
  EXPECT_LE(lastLeft, 2 * 0.1 + frame() + 1e-9);
  // The last chip's second of flight, and the frame that ends it.
  engine.runFrames(static_cast<std::uint64_t>(std::ceil(1.0 / frame())) + 1);
  for (int id = 0; id < TableLayout::kSeats; ++id) {
    const Vec3 seat = layout.chipPlaces[static_cast<std::size_t>(id)];
    for (GameObject* chip : stacks[static_cast<std::size_t>(id)]->children()) {
      const float tenthsX = (chip->position().x - seat.x) * 10.0f;
      const float tenthsY = (chip->position().y - seat.y) * 10.0f;
      EXPECT_NEAR(tenthsX, std::round(tenthsX), 1e-3f) << "seat " << id << " has not arrived";
      EXPECT_NEAR(tenthsY, std::round(tenthsY), 1e-3f) << "seat " << id << " has not arrived";
      EXPECT_GE(tenthsX, -5.001f) << "seat " << id;
      EXPECT_LE(tenthsX, 4.001f) << "seat " << id;
      EXPECT_GE(tenthsY, -5.001f) << "seat " << id;
      EXPECT_LE(tenthsY, 4.001f) << "seat " << id;
      EXPECT_FALSE(chip->getComponent<ChipController>()->isMove) << "seat " << id;
    }
  }
}

// A bet from the seat to its chip place lands in its columns of eleven, 0.3 apart.
TEST_P(FrameRate, betChipsLeaveOnTimeAndLandInTheirColumns) {
  const TableLayout layout = table();
  const Vec3 from = layout.seatPlaces[3];
  const Vec3 to = layout.chipPlaces[3];
  GameObject& stack = *chips->onCreateAndChip(99'999, from);
  chips->onMoveChip(stack, to);
  const double lastLeft = lastChipLeaves(stack);
  EXPECT_GE(lastLeft, 15 * 0.05 - 1e-9);
  EXPECT_LE(lastLeft, 15 * 0.05 + frame() + 1e-9);
  engine.runFrames(static_cast<std::uint64_t>(std::ceil(1.0 / frame())) + 1);
  for (std::size_t i = 0; i < stack.childCount(); ++i) {
    const Vec3 at = stack.child(i)->position();
    EXPECT_NEAR(at.x, to.x - (i < 11 ? 0.0f : 1.0f), 1e-4f) << i;
    EXPECT_NEAR(at.y, to.y + 0.3f * static_cast<float>(i % 11), 1e-4f) << i;
  }
}

// The deal at the table's card speed: the cards leave 0.05 s apart, the stacks lay out
// 0.65 s after the first left and the deal ends a second later, and every card rests on its
// place in its hand.
TEST_P(FrameRate, theDealKeepsItsTimesAndEveryCardRestsOnItsPlace) {
  cards->speedMove = 2.0f;  // as the table scene sets it
  deal();
  std::vector<double> leftAt(12, -1.0);
  const double start = now();
  double doneAt = -1.0;
  while (doneAt < 0.0 && now() - start < 5.0) {
    engine.frame();
    for (int i = 0; i < 12; ++i) {
      if (leftAt[static_cast<std::size_t>(i)] < 0.0 && spriteOf(i % 6, static_cast<std::size_t>(i / 6)).enabled()) {
        leftAt[static_cast<std::size_t>(i)] = now() - start;
      }
    }
    if (cards->isDistributeDone) doneAt = now() - start;
  }
  for (int i = 0; i < 12; ++i) {
    const double late = leftAt[static_cast<std::size_t>(i)] - leftAt[0] - 0.05 * i;
    EXPECT_GE(late, -1e-9) << "card " << i;
    EXPECT_LE(late, frame() + 1e-9) << "card " << i;
  }
  // The deal's waits end on frames: the stacks' start up to a frame late, the end a frame more.
  EXPECT_GE(doneAt - leftAt[0], 1.65 - 1e-9);
  EXPECT_LE(doneAt - leftAt[0], 1.65 + 2 * frame() + 1e-9);
  for (int id = 0; id <= 5; ++id) {
    for (std::size_t c = 0; c < 2; ++c) {
      EXPECT_TRUE(cardOf(id, c).isMoveDone) << id << "/" << c;
      const Vec3 at = stackOf(id).child(c)->localPosition();
      EXPECT_NEAR(at.x, StackCardClips::slot(static_cast<int>(c)).x, 1e-5f) << id << "/" << c;
      EXPECT_NEAR(at.y, 0.0f, 1e-5f) << id << "/" << c;
    }
  }
}

// A drawn card crosses the table within its flight's half second (progress 2 a second) and
// lands exactly on the hand's next place.
TEST_P(FrameRate, aDrawnCardLandsOnItsPlaceWithinItsFlight) {
  cards->speedMove = 2.0f;
  dealAndSettle();
  Hand hand = dealtHands().at(0);
  hand[2] = Card::fromString("5H");
  round->mapUserCards[0] = hand;
  const Vec3 destination = stackOf(0).child(2)->position();
  cards->animationOneMoreCard(hand, 0, {17}, Const::TYPE_CARD_NORMAL);
  GameObject* flying = engine.find("card");
  ASSERT_NE(flying, nullptr);
  CardModel& model = *flying->getComponent<CardModel>();
  const double flight = timeUntil([&] { return model.isMoveDone; }, 5.0);
  EXPECT_LE(flight, 0.5 + frame() + 1e-9);
  EXPECT_GT(flight, 0.25) << "it flies, it does not jump";
  EXPECT_EQ(flying->position(), destination);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, FrameRate, ::testing::Values(24, 60, 144),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::to_string(param.param) + "fps";
                         });

}  // namespace
}  // namespace razuzo::cards_test

namespace razuzo::test {
namespace {

class SeatCountPace : public ViewFixture, public ::testing::WithParamInterface<int> {};

// A count from 100 to 200 shows 110, 120, ... 210, holds 210 once more, then 200: one moment
// per 1/60 s, so its last one, twelve moments after the first end of a frame, falls 1/6 s
// in at every frame rate. It counts on while the game is paused, as when a bot bets during
// the settings pause.
TEST_P(SeatCountPace, aCountTakesItsSixthOfASecondAtAnyFrameRateAndShowsItsValuesInOrder) {
  const double frame = 1.0 / GetParam();
  static_cast<platform::ManualTimeSource&>(engine.timeSource()).setStep(frame);
  PlayerController& seat = makeSeat();
  seat.updateMoney(100);
  engine.setTimeScale(0.0f);
  engine.frame();
  platform::TextLabel& label =
      *seat.gameObject().find("info/panel_player_money/tx_player_money")->getComponent<platform::TextLabel>();
  std::vector<std::string> expected;
  for (int value = 110; value <= 210; value += 10) expected.push_back(MoneyText::withCurrency(value));
  expected.push_back(MoneyText::withCurrency(200));

  double start = 0.0;
  engine.queueInput([&] {
    start = engine.clock().realTime();
    seat.updateMoneyWithAnimation(200);
  });
  std::vector<std::string> seen;
  double endedAt = -1.0;
  for (int i = 0; i < 200 && endedAt < 0.0; ++i) {
    engine.frame();
    if (seen.empty() || seen.back() != label.text) seen.push_back(label.text);
    if (seat.gameObject().tasks().liveCount() == 0) endedAt = engine.clock().realTime() - start;
  }
  EXPECT_GE(endedAt, 1.0 / 6.0 - 1e-9);
  EXPECT_LE(endedAt, 1.0 / 6.0 + frame + 1e-9);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), MoneyText::withCurrency(200));
  // What shows is the count's own values in their order; a frame longer than 1/60 s skips some.
  std::size_t next = 0;
  for (const std::string& text : seen) {
    while (next < expected.size() && expected[next] != text) ++next;
    EXPECT_LT(next, expected.size()) << text << " is not the next value of the count";
  }
  if (GetParam() == 60) EXPECT_EQ(seen.size(), expected.size() - 1) << "one value a frame; the held 210 folds";
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, SeatCountPace, ::testing::Values(24, 60, 144),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::to_string(param.param) + "fps";
                         });

}  // namespace
}  // namespace razuzo::test
