/*
 * Tests a player's seat: the money label and its counting, the name and picture taken from a User,
 * and the countdown ring. An animated change of money records the new amount at once and leaves a
 * task to write the steps into the label frame by frame; the ring is a task too, lowering a slider
 * with game time. The tests run the frames and then read the label, the slider and the number of
 * live tasks, which tells whether a count or a ring is still going.
 */
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "content/art_catalogue.h"
#include "rules/user.h"
#include "tests/table/view_fixture_controller.h"

namespace razuzo::test {
namespace {

using content::Art;
using Seat = ViewFixture;

platform::TextLabel& moneyLabel(PlayerController& seat) {
  return *seat.gameObject().find("info/panel_player_money/tx_player_money")->getComponent<platform::TextLabel>();
}

// Every text the label shows from the call on, one per frame, until it has stood still for
// a while; consecutive repeats are folded.
std::vector<std::string> countTexts(platform::Engine& engine, platform::TextLabel& label, int maxFrames = 400) {
  // The list opens with the text already there, because a count writes its first value in the very
  // call that starts it.
  std::vector<std::string> seen{label.text};
  int still = 0;
  // Thirty unchanged frames in a row end the watch. A count up holds its overshoot for just one
  // unchanged frame, so the exact amount after it is not cut off.
  for (int frame = 0; frame < maxFrames && still < 30; ++frame) {
    engine.frame();
    if (label.text == seen.back()) {
      ++still;
    } else {
      seen.push_back(label.text);
      still = 0;
    }
  }
  return seen;
}

// A count toward zero stops on its target: an all-in never flashes a negative amount.
TEST_F(Seat, aBetCountsTheMoneyDownByTenthsAndStopsOnTheTarget) {
  PlayerController& seat = makeSeat();
  User user;
  user.money = 1000;
  seat.onViewInfo(user);
  // A tenth of the 200 is 20, so ten values lead from 980 to 800. moneyCurrent is 800 before any
  // frame has run, as the target is recorded when the count starts.
  seat.updateMoneyWithAnimation(800);
  EXPECT_EQ(seat.moneyCurrent, 800);
  EXPECT_EQ(countTexts(engine, moneyLabel(seat)),
            (std::vector<std::string>{"$ 980", "$ 960", "$ 940", "$ 920", "$ 900", "$ 880", "$ 860", "$ 840", "$ 820",
                                      "$ 800"}));
}

TEST_F(Seat, theCountWritesOneValuePerFrameAndHoldsTheOvershootForOneFrame) {
  PlayerController& seat = makeSeat();
  seat.updateMoney(100);
  seat.updateMoneyWithAnimation(200);  // step 10: 110 ... 210, then 200
  platform::TextLabel& label = moneyLabel(seat);
  EXPECT_EQ(label.text, "$ 110") << "the first value is written at once";
  // Nine frames add 90 to the first 110. The count up then takes one step past its target, to 210,
  // and holds it for a frame before 200 is written back.
  frames(9);
  EXPECT_EQ(label.text, "$ 200");
  frames(1);
  EXPECT_EQ(label.text, "$ 210");
  frames(1);
  EXPECT_EQ(label.text, "$ 210");
  frames(1);
  EXPECT_EQ(label.text, "$ 200");
}

TEST_F(Seat, aChangeToTheSameAmountStartsNoCount) {
  PlayerController& seat = makeSeat();
  seat.updateMoney(500);
  // A text that no count would write: if it is still there after 20 frames, nobody touched the
  // label.
  moneyLabel(seat).text = "as it was";
  seat.updateMoneyWithAnimation(500);
  EXPECT_EQ(seat.gameObject().tasks().liveCount(), 0u);
  frames(20);
  EXPECT_EQ(moneyLabel(seat).text, "as it was");
}

// One change of amount and the length of its count. up100 goes by tens from 10 to 110, eleven
// values, and then shows 100; down1000 goes by hundreds from 4,900 and lands on 4,000, so nine
// values come before it.
struct CountCase {
  const char* name;
  std::int64_t from;
  std::int64_t to;
  std::size_t countedValues;  // before the exact amount (a count down stops on it)
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class SeatCount : public ViewFixture, public ::testing::WithParamInterface<CountCase> {};

// A change below 10 has no tenth to count by, and one of 21,474,836,480 or more a tenth
// beyond 32 bits; both must still arrive, in a count about as short as any other.
TEST_P(SeatCount, endsOnTheExactAmountAfterAShortCount) {
  const CountCase& c = GetParam();
  PlayerController& seat = makeSeat();
  seat.updateMoney(c.from);
  seat.updateMoneyWithAnimation(c.to);
  const std::vector<std::string> seen = countTexts(engine, moneyLabel(seat));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), MoneyText::withCurrency(c.to));
  // The starting amount is not in the list, since the first value has already replaced it. For up3
  // the step is 1, giving 11, 12, 13, 14 and then 13: five texts for a countedValues of 4.
  EXPECT_EQ(seen.size(), c.countedValues + 1);
  EXPECT_EQ(seat.gameObject().tasks().liveCount(), 0u) << "the count has ended";
}

// A tenth of this is 922,337,203,685,477,580, with 7 left over. Ten steps up end 7 short and an
// eleventh would overflow, so the exact amount follows at once; ten steps down leave 7, and then 0
// is written.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Changes, SeatCount,
    ::testing::Values(CountCase{"up100", 0, 100, 11}, CountCase{"down1000", 5000, 4000, 9},
                      CountCase{"up15StepOne", 100, 115, 16}, CountCase{"up3", 10, 13, 4}, CountCase{"down1", 1, 0, 0},
                      CountCase{"down9", 9, 0, 8}, CountCase{"up30Billion", 0, 30'000'000'000, 11},
                      CountCase{"down30Billion", 30'000'000'000, 0, 9}, CountCase{"upToLargest", 0, kMax, 10},
                      CountCase{"downFromLargest", kMax, 0, 10}),
    [](const ::testing::TestParamInfo<CountCase>& param) { return std::string(param.param.name); });

TEST_F(Seat, twoCountsOnOneLabelLeaveTheAmountOfTheOneThatEndsLast) {
  PlayerController& seat = makeSeat();
  seat.updateMoney(1000);
  // This count, by 20, is still running when the next one starts. The second goes by 120 from 920
  // to 2,120 before it writes 2,000, so it ends after the first and has the last word.
  seat.updateMoneyWithAnimation(800);
  frames(3);
  seat.updateMoneyWithAnimation(2000);  // counts from 800, the amount last asked for
  const std::vector<std::string> seen = countTexts(engine, moneyLabel(seat));
  EXPECT_EQ(seen.back(), "$ 2,000");
  EXPECT_EQ(seat.moneyCurrent, 2000);
}

// A record writes the bare number and a count puts the mark before it, so the label's form tells
// which of the two wrote last.
TEST_F(Seat, aRecordShowsItsNameAndMoneyWithoutTheCurrencyMark) {
  PlayerController& seat = makeSeat();
  User user;
  user.userName = "vipPlayer";
  user.money = 10000;
  user.avatar = 3;
  seat.onViewInfo(user);
  EXPECT_EQ(seat.tx_playerName->text, "vipPlayer");
  EXPECT_EQ(seat.tx_money->text, "10,000");
  EXPECT_EQ(&moneyLabel(seat), seat.tx_money) << "the record and the counts share one label";
  EXPECT_EQ(seat.moneyCurrent, 10000);
  EXPECT_EQ(seat.img_avatar->sprite.name, content::sprite(Art::Avatar, 3).name);
  seat.updateMoneyWithAnimation(9000);
  countTexts(engine, moneyLabel(seat));
  EXPECT_EQ(seat.tx_money->text, "$ 9,000");
}

TEST_F(Seat, anAvatarOutsideThePicturesBecomesZeroInTheRecordItself) {
  PlayerController& seat = makeSeat();
  for (int avatar : {7, 5, -1}) {
    User user;
    user.avatar = avatar;
    // Cleared for each value, or the picture 0 left by the one before would satisfy the check.
    seat.img_avatar->sprite = {};
    seat.onViewInfo(user);
    // onViewInfo corrects the caller's own User, so later readers of the record see 0 as well. 5
    // is replaced while 4 is kept below, which puts the limit between them.
    EXPECT_EQ(user.avatar, 0) << avatar;
    EXPECT_EQ(seat.img_avatar->sprite.name, content::sprite(Art::Avatar, 0).name) << avatar;
  }
  User last;
  last.avatar = 4;
  seat.onViewInfo(last);
  EXPECT_EQ(last.avatar, 4);
  EXPECT_EQ(seat.img_avatar->sprite.name, content::sprite(Art::Avatar, 4).name);
}

TEST_F(Seat, updateMoneyWritesAtOnceAndTheNextCountStartsThere) {
  PlayerController& seat = makeSeat();
  seat.updateMoney(1234567);
  EXPECT_EQ(moneyLabel(seat).text, "$ 1,234,567");
  EXPECT_EQ(seat.moneyCurrent, 1234567);
  seat.updateMoneyWithAnimation(1234567 + 100);
  EXPECT_EQ(moneyLabel(seat).text, "$ 1,234,577");
}

platform::Slider& ring(PlayerController& seat) { return *seat.sliderStroke->getComponent<platform::Slider>(); }

TEST_F(Seat, theRingEmptiesOverItsTimeOfGameTimeAndStandsStillInThePause) {
  PlayerController& seat = makeSeat();
  seat.loadCountDown(6.0f);
  platform::Slider& slider = ring(seat);
  EXPECT_FLOAT_EQ(slider.maxValue, 6.0f);
  EXPECT_FLOAT_EQ(slider.minValue, 0.0f);
  EXPECT_NEAR(slider.fill(), 1.0f, 0.01f);
  seconds(3.0);
  EXPECT_NEAR(slider.value, 3.0f, 2 * kFrame);
  engine.setTimeScale(0.0f);
  seconds(2.0);
  EXPECT_NEAR(slider.value, 3.0f, 2 * kFrame) << "the ring runs on game time";
  engine.setTimeScale(1.0f);
  // Stops three frames short of the end and then runs four, so zero is crossed in between. The
  // last step may carry the value a little below zero, which the lower bound allows.
  seconds(3.0 - 3 * kFrame);
  EXPECT_GT(slider.value, 0.0f);
  seconds(4 * kFrame);
  EXPECT_LE(slider.value, 0.0f);
  EXPECT_GT(slider.value, -2 * kFrame);
  EXPECT_EQ(seat.gameObject().tasks().liveCount(), 0u);
}

TEST_F(Seat, stoppingTheRingHalfwayEmptiesItForGood) {
  PlayerController& seat = makeSeat();
  seat.loadCountDown(6.0f);
  seconds(3.0);
  seat.stopCountDown();
  EXPECT_EQ(ring(seat).value, 0.0f);
  // A task still alive would write the slider again during this second.
  seconds(1.0);
  EXPECT_EQ(ring(seat).value, 0.0f);
  // The second form ignores its argument.
  seat.loadCountDown(6.0f);
  seconds(1.0);
  seat.stopCountDown(99.0f);
  seconds(1.0);
  EXPECT_EQ(ring(seat).value, 0.0f);
}

TEST_F(Seat, stoppingARingThatNeverRanOnlyEmptiesIt) {
  PlayerController& seat = makeSeat();
  // A value set without any countdown: the stop has no task to end and must still write 0.
  ring(seat).value = 0.7f;
  seat.stopCountDown();
  EXPECT_EQ(ring(seat).value, 0.0f);
  frames(5);
  EXPECT_EQ(ring(seat).value, 0.0f);
}

// The seat can stop only the ring it started last. Stopping before loading again is what keeps a
// single ring running.
TEST_F(Seat, aSecondCountdownDoesNotStopTheFirstButStopEndsTheLatest) {
  PlayerController& seat = makeSeat();
  seat.loadCountDown(6.0f);
  seconds(1.0);
  seat.loadCountDown(6.0f);
  EXPECT_EQ(seat.gameObject().tasks().liveCount(), 2u);
  seat.stopCountDown();
  EXPECT_EQ(seat.gameObject().tasks().liveCount(), 1u) << "the earlier ring still runs, as the seat view leaves it";
}

}  // namespace
}  // namespace razuzo::test
