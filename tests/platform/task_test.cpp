#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/support/counted.h"

using namespace platform;
using testing_support::Counted;

namespace {

// A component that records what its tasks saw.
struct Recorder : Component {
  std::vector<std::string> events;
};

Task waitThenMark(std::vector<std::string>& events, Wait wait, std::string mark) {
  events.push_back("start " + mark);
  co_await std::move(wait);
  events.push_back(mark);
}

struct TaskFixture : ::testing::Test {
  Engine engine;
  GameObject& object = engine.createObject("holder");
  Recorder& recorder = object.addComponent<Recorder>();
  std::vector<std::string>& events = recorder.events;
  double step() { return static_cast<ManualTimeSource&>(engine.timeSource()).step(); }
  // Frames after which an action was first seen, counted from now.
  std::uint64_t framesUntil(const std::string& mark, std::uint64_t limit = 2000) {
    std::uint64_t frames = 0;
    while (std::find(events.begin(), events.end(), mark) == events.end() && frames < limit) {
      engine.frame();
      ++frames;
    }
    return frames;
  }
};

TEST_F(TaskFixture, startRunsToFirstWaitButZeroWaitNeverResumesInsideTheCall) {
  for (Wait wait : {waitGameSeconds(0), waitRealSeconds(0), nextFrame(), endOfFrame(), nextFixedTick(),
                    waitUntil([] { return true; })}) {
    events.clear();
    TaskRef ref = recorder.startTask(waitThenMark(events, std::move(wait), "resumed"));
    EXPECT_EQ(events, std::vector<std::string>{"start resumed"});
    EXPECT_FALSE(ref.done());
    engine.runFrames(3);
    EXPECT_EQ(events.back(), "resumed");
    EXPECT_TRUE(ref.done());
  }
}

TEST_F(TaskFixture, timedWaitsEndOnTheFrameTheClockReaches) {
  // 6 s at 64 frames a second is 384 frames, to the frame.
  recorder.startTask(waitThenMark(events, waitRealSeconds(6), "real"));
  recorder.startTask(waitThenMark(events, waitGameSeconds(1.5), "game"));
  EXPECT_EQ(framesUntil("game"), 96u);
  EXPECT_EQ(framesUntil("real"), 384u - 96u);
}

TEST_F(TaskFixture, timeScaleZeroStopsGameTimeAndFixedTicksButNotRealTime) {
  int ticks = 0;
  auto countTicks = [](int& counter) -> Task {
    while (true) {
      co_await nextFixedTick();
      ++counter;
    }
  };
  recorder.startTask(countTicks(ticks));
  recorder.startTask(waitThenMark(events, waitGameSeconds(0.5), "game"));
  recorder.startTask(waitThenMark(events, waitRealSeconds(0.5), "real"));
  recorder.startTask(waitThenMark(events, nextFrame(), "frame"));
  engine.setTimeScale(0.0f);
  engine.runFrames(64);  // one second
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "game"), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "real"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "frame"), 1);
  engine.setTimeScale(1.0f);
  EXPECT_EQ(framesUntil("game"), 32u);
  EXPECT_EQ(ticks, 25);  // 0.5 s of game time in 0.02 s ticks
}

TEST_F(TaskFixture, destroyingTheObjectEndsItsTasksAndRunsTheirDestructors) {
  Counted::reset();
  auto holdsCounted = []() -> Task {
    Counted local;
    co_await waitGameSeconds(100);
  };
  TaskRef first = recorder.startTask(holdsCounted());
  GameObject& child = engine.createObject("child", &object);
  TaskRef second = child.addComponent<Recorder>().startTask(holdsCounted());
  EXPECT_EQ(Counted::alive(), 2);
  engine.destroy(object);
  EXPECT_EQ(Counted::alive(), 0);
  EXPECT_TRUE(first.done());
  EXPECT_TRUE(second.done());
  EXPECT_EQ(engine.find("holder"), nullptr);
  engine.runFrames(2);
  EXPECT_EQ(Counted::constructed, 2);
}

TEST_F(TaskFixture, aTaskThatDestroysItsOwnObjectEndsAtItsNextWait) {
  Counted::reset();
  auto selfDestroy = [](Engine& e, GameObject& self, std::vector<std::string>& log) -> Task {
    Counted local;
    co_await nextFrame();
    e.destroy(self);
    log.push_back("after destroy");  // the step runs to its end
    co_await nextFrame();
    log.push_back("never");
  };
  std::vector<std::string> log;
  recorder.startTask(selfDestroy(engine, object, log));
  engine.runFrames(3);
  EXPECT_EQ(log, std::vector<std::string>{"after destroy"});
  EXPECT_EQ(Counted::alive(), 0);
}

TEST_F(TaskFixture, stopThroughHandleAndStoppingAFinishedTaskIsHarmless) {
  Counted::reset();
  auto holdsCounted = []() -> Task {
    Counted local;
    co_await waitGameSeconds(100);
  };
  TaskRef ref = recorder.startTask(holdsCounted());
  ref.stop();
  EXPECT_TRUE(ref.done());
  EXPECT_EQ(Counted::alive(), 0);
  ref.stop();
  TaskRef quick = recorder.startTask(waitThenMark(events, nextFrame(), "quick"));
  engine.frame();
  EXPECT_TRUE(quick.done());
  quick.stop();
  TaskRef never;
  EXPECT_TRUE(never.done());
  never.stop();
}

TEST_F(TaskFixture, tasksResumeInTheOrderTheyWereStarted) {
  for (const char* name : {"a", "b", "c"}) recorder.startTask(waitThenMark(events, waitGameSeconds(0.25), name));
  engine.runFrames(20);
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()), (std::vector<std::string>{"a", "b", "c"}));
}

struct OrderRenderer : FrameRenderer {
  std::vector<std::string>& events;
  explicit OrderRenderer(std::vector<std::string>& e) : events(e) {}
  void draw(Engine&) override { events.push_back("draw"); }
};

struct Updater : Component {
  std::vector<std::string>* events = nullptr;
  Updater() { receiveUpdates(); }
  void start() override { events->push_back("start"); }
  void update() override { events->push_back("update"); }
};

TEST_F(TaskFixture, frameOrderUpdateThenTasksThenDrawThenEndOfFrame) {
  OrderRenderer renderer(events);
  engine.setRenderer(&renderer);
  auto loop = [](std::vector<std::string>& log) -> Task {
    co_await nextFrame();
    log.push_back("task");
    co_await endOfFrame();
    log.push_back("end of frame");
    co_await endOfFrame();  // waiting again at the end of a frame means the next one
    log.push_back("next end of frame");
  };
  object.addComponent<Updater>().events = &events;
  recorder.startTask(loop(events));
  engine.frame();
  engine.frame();
  EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "task", "draw", "end of frame", "update", "draw",
                                              "next end of frame"}));
  engine.setRenderer(nullptr);
}

TEST_F(TaskFixture, waitUntilIsTestedOncePerFrame) {
  int tests = 0;
  bool ready = false;
  recorder.startTask(waitThenMark(events, waitUntil([&] {
                                    ++tests;
                                    return ready;
                                  }),
                                  "ready"));
  engine.runFrames(5);
  EXPECT_EQ(tests, 5);
  ready = true;
  engine.frame();
  EXPECT_EQ(events.back(), "ready");
}

}  // namespace
