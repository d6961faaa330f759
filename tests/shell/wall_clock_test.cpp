#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"
#include "tests/support/table_scene_fixture.h"

namespace {

using razuzo::GameStates;

// A window dragged or a machine that stalls: one frame of two seconds.
constexpr double kStall = 2.0;

TEST(Clock, aStallAdvancesRealTimeWholeAndGameTimeByAQuarterSecondAtMost) {
  struct Row {
    double delta;
    float timeScale;
    double realAfter;
    double gameAfter;
  };
  for (const Row row : {Row{1.0 / 64.0, 1.0f, 1.0 / 64.0, 1.0 / 64.0}, Row{kStall, 1.0f, kStall, 0.25},
                        Row{kStall, 0.0f, kStall, 0.0}, Row{kStall, 0.5f, kStall, 0.125}, Row{-1.0, 1.0f, 0.0, 0.0}}) {
    platform::Clock clock;
    clock.setTimeScale(row.timeScale);
    clock.advance(row.delta);
    EXPECT_DOUBLE_EQ(clock.realTime(), row.realAfter) << row.delta << " s at scale " << row.timeScale;
    EXPECT_DOUBLE_EQ(clock.realDeltaTime(), row.realAfter);
    EXPECT_DOUBLE_EQ(clock.gameTime(), row.gameAfter) << row.delta << " s at scale " << row.timeScale;
    EXPECT_FLOAT_EQ(clock.deltaTime(), static_cast<float>(row.gameAfter));
    // Motion that ignores the pause is still kept from jumping.
    EXPECT_LE(clock.unscaledDeltaTime(), 0.25f);
  }
}

struct Marks : platform::Component {
  std::vector<std::string> seen;
};

platform::Task markAfter(std::vector<std::string>& seen, platform::Wait wait, std::string mark) {
  co_await std::move(wait);
  seen.push_back(std::move(mark));
}

TEST(WallClock, aStallEndsTheRealTimeWaitsItCoversAndGameTimeWaitsOnlyByItsQuarterSecond) {
  platform::Engine engine;
  Marks& marks = engine.createObject("marks").addComponent<Marks>();
  marks.startTask(markAfter(marks.seen, platform::waitRealSeconds(1.5), "real"));
  marks.startTask(markAfter(marks.seen, platform::waitGameSeconds(0.5), "game"));
  auto& time = static_cast<platform::ManualTimeSource&>(engine.timeSource());
  time.setStep(kStall);
  engine.frame();
  EXPECT_EQ(marks.seen, std::vector<std::string>{"real"});
  time.setStep(1.0 / 64.0);
  engine.runFrames(15);
  EXPECT_EQ(marks.seen, std::vector<std::string>{"real"}) << "0.25 + 15/64 s of game time";
  engine.frame();
  EXPECT_EQ(marks.seen, (std::vector<std::string>{"real", "game"}));
}

class WallClockTable : public testing_support::TableSceneTest {
 protected:
  // The wall clock as the frames fed it, apart from what the engine's clock makes of them.
  double wall = 0.0;
  void frameOf(double seconds) {
    auto& time = static_cast<platform::ManualTimeSource&>(engine.timeSource());
    const double step = time.step();
    time.setStep(seconds);
    engine.frame();
    time.setStep(step);
    wall += seconds;
  }
  void frame() { frameOf(1.0 / kFps); }
};

// The betting time is six seconds of the wall clock, and the bots' bets fall within 5.5 s of
// it, however the frames fell; game time, which flies the chips, took only a quarter second
// of the stall.
TEST_F(WallClockTable, aStallDuringBettingLeavesTheForcedBetSixSecondsAfterTheBettingOpened) {
  open();
  runUntilState(GameStates::PLAYER_BET);
  for (int i = 0; i < kFps; ++i) frame();
  const double gameBefore = gameNow();
  frameOf(kStall);
  EXPECT_DOUBLE_EQ(gameNow() - gameBefore, platform::Clock::kMaxFrameDelta);

  while (!round().mapBet.contains(0) && wall < 10.0) frame();
  EXPECT_DOUBLE_EQ(wall, 6.0) << "the forced bet, in wall-clock seconds after the betting opened";
  EXPECT_EQ(roundLog.events.back(), "bet 0 500 forced");
  for (int bot = 1; bot <= 4; ++bot) EXPECT_TRUE(round().mapBet.contains(bot)) << "bot " << bot << " bet by 5.5 s";
  while (state() != GameStates::DEAL_CARDS && wall < 10.0) frame();
  EXPECT_DOUBLE_EQ(wall, 7.0) << "the deal, a second later";
}

}  // namespace
