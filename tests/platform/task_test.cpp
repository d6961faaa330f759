/*
 * Starts coroutine tasks on an engine whose clock moves 1/64 s a frame and checks on which frame,
 * and in what order, their waits end. Most tests share TaskFixture, where tasks belong to a
 * Recorder and append marks to its list, so an expected list is also an expected order. Destroying
 * the owner, stopping a handle or throwing ends a task early, and counted locals show that its
 * frame was released. The later tests ask what a sleeping loop may skip, through secondsUntilDue,
 * runsEachFrame and passQuietFrames, and compare skipped runs with runs made frame by frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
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

// The wait and the mark are taken by value, so they live in the coroutine's own frame while it is
// suspended. The list is a reference and has to outlive the task.
Task waitThenMark(std::vector<std::string>& events, Wait wait, std::string mark) {
  events.push_back("start " + mark);
  co_await std::move(wait);
  events.push_back(mark);
}

// Runs its waits one after the other, then logs its name.
Task afterWaits(std::vector<std::string>& log, std::string name, std::vector<Wait> waits) {
  // The vector is a by-value parameter and so part of the coroutine's frame, which keeps this
  // reference good across each suspension.
  for (Wait& wait : waits) co_await std::move(wait);
  log.push_back(std::move(name));
}

// Members are built in the order written, and each of the references needs the one before it. The
// list belongs to the component, so a test that destroys the object and still wants its marks has
// to keep a list of its own.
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
    // Even a wait that is already over gives control back to the caller first: only the mark made
    // before it is there.
    EXPECT_EQ(events, std::vector<std::string>{"start resumed"});
    EXPECT_FALSE(ref.done());
    // Three frames cover the slowest of the six: a fixed tick needs 0.02 s, which one frame of
    // 0.0156 s does not reach but two do.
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
  // The count starts where the previous one stopped, at frame 96, so 288 frames remain.
  EXPECT_EQ(framesUntil("real"), 384u - 96u);
}

TEST_F(TaskFixture, timeScaleZeroStopsGameTimeAndFixedTicksButNotRealTime) {
  int ticks = 0;
  // The counter comes in as a parameter, not a capture: a coroutine keeps its parameters, while
  // captures stay in the lambda object.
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
  // Set before the first frame, so the game-time task still has its whole half second ahead of it
  // at the end of the pause.
  engine.setTimeScale(0.0f);
  engine.runFrames(64);  // one second
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "game"), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "real"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "frame"), 1);
  engine.setTimeScale(1.0f);
  // None of the 64 paused frames counted: 0.5 s * 64 = 32 frames are still to come.
  EXPECT_EQ(framesUntil("game"), 32u);
  EXPECT_EQ(ticks, 25);  // 0.5 s of game time in 0.02 s ticks
}

TEST_F(TaskFixture, everyGameTimeWaitOfASequenceStandsStillWhilePaused) {
  auto threeWaits = [](std::vector<std::string>& log) -> Task {
    for (const char* mark : {"first", "second", "third"}) {
      co_await waitGameSeconds(0.5);
      log.push_back(mark);
    }
  };
  recorder.startTask(threeWaits(events));
  EXPECT_EQ(framesUntil("first"), 32u);
  // 16 of the 32 frames the wait needs; the other 16 have to be left after the pause, however long
  // that is.
  engine.runFrames(16);  // halfway through the second wait
  engine.setTimeScale(0.0f);
  engine.runFrames(200);
  EXPECT_EQ(events.back(), "first");
  engine.setTimeScale(1.0f);
  EXPECT_EQ(framesUntil("second"), 16u);
  engine.setTimeScale(0.0f);  // as the third wait begins
  engine.runFrames(200);
  EXPECT_EQ(events.back(), "second");
  engine.setTimeScale(0.5f);
  // At half speed a frame brings 1/128 s of game time, so half a second takes 64 frames.
  EXPECT_EQ(framesUntil("third"), 64u);
}

Task markNow(std::vector<std::string>& log, std::string mark) {
  log.push_back(std::move(mark));
  // The body needs a coroutine keyword to be a Task at all, and this one ends it without a
  // suspension.
  co_return;
}

TEST_F(TaskFixture, aChildThatNeverWaitsLetsItsParentGoOnAtOnce) {
  auto parent = [](std::vector<std::string>& log) -> Task {
    // The child ends inside this step, so the parent goes on without giving control back to
    // startTask.
    co_await markNow(log, "child at start");
    log.push_back("parent at start");
    co_await nextFrame();
    co_await markNow(log, "child in frame");
    co_await markNow(log, "second child in frame");
    log.push_back("parent in frame");
    // A child that waits: the parent goes on the frame after the child ends.
    co_await afterWaits(log, "waiting child", {nextFrame()});
    log.push_back("parent after waiting child");
  };
  recorder.startTask(parent(events));
  EXPECT_EQ(events, (std::vector<std::string>{"child at start", "parent at start"}));
  engine.frame();
  EXPECT_EQ(events, (std::vector<std::string>{"child at start", "parent at start", "child in frame",
                                              "second child in frame", "parent in frame"}));
  // The second frame resumes just the child; its end wakes the parent for the third.
  engine.frame();
  EXPECT_EQ(events.back(), "waiting child");
  engine.frame();
  EXPECT_EQ(events.back(), "parent after waiting child");
}

TEST_F(TaskFixture, destroyingTheObjectEndsItsTasksAndRunsTheirDestructors) {
  Counted::reset();
  auto holdsCounted = []() -> Task {
    Counted local;
    // 6400 frames away, so the task cannot end by itself during the test.
    co_await waitGameSeconds(100);
  };
  TaskRef first = recorder.startTask(holdsCounted());
  // Hangs below the holder, to show that destroying an object also ends the tasks of the objects
  // under it.
  GameObject& child = engine.createObject("child", &object);
  TaskRef second = child.addComponent<Recorder>().startTask(holdsCounted());
  EXPECT_EQ(Counted::alive(), 2);
  engine.destroy(object);
  // No frame has run since the call: the suspended coroutines were released inside destroy, and
  // their locals with them.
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
  // The recorder's own list goes when the object is freed, so the marks are kept outside it.
  std::vector<std::string> log;
  recorder.startTask(selfDestroy(engine, object, log));
  engine.runFrames(3);
  EXPECT_EQ(log, std::vector<std::string>{"after destroy"});
  // The second wait is where the task ends, and its local is destroyed there.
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
  // A second stop on the same handle does nothing, as does the stop after a normal end below.
  ref.stop();
  TaskRef quick = recorder.startTask(waitThenMark(events, nextFrame(), "quick"));
  engine.frame();
  EXPECT_TRUE(quick.done());
  quick.stop();
  // A handle that was not given a task reads as done and may be stopped.
  TaskRef never;
  EXPECT_TRUE(never.done());
  never.stop();
}

TEST_F(TaskFixture, tasksDueInOnePassResumeInStartOrderWhateverTheirWaitOrDeadline) {
  // All are due on frame 2 (game and real time 2/64 s); the deadlines run the other way
  // from the start order, and "c" and "f" were woken once on frame 1 and waited again.
  auto frameTwo = [this] { return engine.clock().frameCount() >= 2; };
  // One frame is 0.0156 s and two are 0.0313 s, so 0.03 is first reached on frame 2. The same goes
  // for 0.02 in "b" and "d" and 0.016 in "g".
  recorder.startTask(afterWaits(events, "a", {waitGameSeconds(0.03)}));
  recorder.startTask(afterWaits(events, "b", {waitRealSeconds(0.02)}));
  recorder.startTask(afterWaits(events, "c", {nextFrame(), nextFrame()}));
  recorder.startTask(afterWaits(events, "d", {waitGameSeconds(0.02)}));
  recorder.startTask(afterWaits(events, "e", {waitUntil(frameTwo)}));
  // The zero wait ends on frame 1, at 0.0156 s; adding 0.01 gives 0.0256 s, again frame 2.
  recorder.startTask(afterWaits(events, "f", {waitGameSeconds(0), waitGameSeconds(0.01)}));
  recorder.startTask(afterWaits(events, "g", {waitGameSeconds(0.016)}));
  engine.frame();
  EXPECT_TRUE(events.empty());
  engine.frame();
  EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
}

TEST_F(TaskFixture, aPassSeesWhatTheTasksBeforeItInThePassDid) {
  bool flag = false;
  // Filled in after the setter has been started. That works because the setter holds a reference
  // and looks at it first in the next frame.
  TaskRef victim;
  auto setter = [](std::vector<std::string>& log, bool& flag, TaskRef& victim, Recorder& recorder) -> Task {
    co_await nextFrame();
    flag = true;
    // The victim is due in this same pass but has not had its turn, and now it does not get one.
    victim.stop();
    log.push_back("setter");
    // Started inside the pass: never resumed by it.
    recorder.startTask(afterWaits(log, "spawned next frame", {nextFrame()}));
    recorder.startTask(afterWaits(log, "spawned until", {waitUntil([] { return true; })}));
    recorder.startTask(afterWaits(log, "spawned end of frame", {endOfFrame()}));
  };
  // Started before the setter, so its condition is tested while the flag is still false; it has to
  // wait for the next frame.
  recorder.startTask(afterWaits(events, "watcher before", {waitUntil([&] { return flag; })}));
  recorder.startTask(setter(events, flag, victim, recorder));
  recorder.startTask(afterWaits(events, "watcher after", {waitUntil([&] { return flag; })}));
  victim = recorder.startTask(afterWaits(events, "victim", {nextFrame()}));
  engine.frame();
  // The task spawned for the end of the frame does appear, because that pass comes after the one
  // it was started in.
  EXPECT_EQ(events, (std::vector<std::string>{"setter", "watcher after", "spawned end of frame"}));
  engine.frame();
  EXPECT_EQ(events, (std::vector<std::string>{"setter", "watcher after", "spawned end of frame", "watcher before",
                                              "spawned next frame", "spawned until"}));
  // Those that resumed have ended and the stopped victim is gone too, so nothing is left behind.
  EXPECT_EQ(engine.scheduler().taskCount(), 0u);
}

TEST_F(TaskFixture, endOfFrameAndFixedTickWaitsResumeInStartOrderNotTheOrderTheyBegan) {
  // At 1/64 s a frame the first fixed tick comes on frame 2, the second on frame 3. "late"
  // begins its end-of-frame wait in frame 2's task pass, after "early" began its own in
  // the fixed tick; the same for the second tick, one frame on.
  recorder.startTask(afterWaits(events, "late end of frame", {waitGameSeconds(0.03), endOfFrame()}));
  recorder.startTask(afterWaits(events, "early end of frame", {nextFixedTick(), endOfFrame()}));
  recorder.startTask(afterWaits(events, "late tick", {nextFrame(), nextFrame(), nextFixedTick()}));
  recorder.startTask(afterWaits(events, "early tick", {nextFixedTick(), nextFixedTick()}));
  // After two frames the clock is at 0.0313 s, past one tick of 0.02 s; the third frame brings
  // 0.0469 s and passes the second at 0.04 s.
  engine.runFrames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"late end of frame", "early end of frame"}));
  engine.frame();
  EXPECT_EQ(events, (std::vector<std::string>{"late end of frame", "early end of frame", "late tick", "early tick"}));
}

TEST_F(TaskFixture, aTaskThatThrowsLeavesTheRestOfItsPassDueForTheNextFrame) {
  auto thrower = []() -> Task {
    co_await nextFrame();
    throw std::runtime_error("broken");
  };
  recorder.startTask(afterWaits(events, "before", {nextFrame()}));
  TaskRef broken = recorder.startTask(thrower());
  recorder.startTask(afterWaits(events, "game time", {waitGameSeconds(0)}));
  recorder.startTask(afterWaits(events, "condition", {waitUntil([] { return true; })}));
  recorder.startTask(afterWaits(events, "end of frame", {endOfFrame()}));
  // The exception travels out through frame(), so neither the rest of this pass nor the end of the
  // frame is reached.
  EXPECT_THROW(engine.frame(), std::runtime_error);
  EXPECT_TRUE(broken.done());
  EXPECT_EQ(events, std::vector<std::string>{"before"});
  // Whatever was due behind the failed task was kept: all three remaining tasks resume now, still
  // in start order.
  engine.frame();
  EXPECT_EQ(events, (std::vector<std::string>{"before", "game time", "condition", "end of frame"}));
}

TEST_F(TaskFixture, stoppedWaitsNeverResumeAndDoNotPileUpInTheQueues) {
  int fired = 0;
  auto after = [](int& count, Wait wait) -> Task {
    co_await std::move(wait);
    ++count;
  };
  // Odd numbers wait on game time and even ones on real time, so both kinds of queue are filled.
  // These ten outlast the 2000 frames below, which take 31.25 s.
  for (int i = 0; i < 10; ++i) recorder.startTask(after(fired, i % 2 ? waitGameSeconds(60) : waitRealSeconds(60)));
  // A 30 s timeout started again on every frame, as a panel that closes after a quiet spell.
  for (int i = 0; i < 2000; ++i) {
    TaskRef timeout = recorder.startTask(after(fired, i % 2 ? waitGameSeconds(30) : waitRealSeconds(30)));
    engine.frame();
    // Stopped one frame after it began, 2000 times over. Without any clearing, the queues would
    // hold about 2000 dead waits by the end.
    timeout.stop();
  }
  EXPECT_EQ(engine.scheduler().taskCount(), 10u);
  EXPECT_LT(engine.scheduler().queuedWaitCount(), 100u) << "about twice the waiting tasks, not the stopped ones";
  // 2000 + 1984 = 3984 frames, or 62.25 s: past the 60 s waits and past the last of the stopped
  // timeouts.
  engine.runFrames(64 * 31);  // past every deadline
  EXPECT_EQ(fired, 10);
  EXPECT_EQ(engine.scheduler().taskCount(), 0u);
  EXPECT_EQ(engine.scheduler().queuedWaitCount(), 0u);
}

TEST_F(TaskFixture, tasksResumeInTheOrderTheyWereStarted) {
  // 0.25 s is 16 frames, so all three fall due in one frame and the 20 run below are enough.
  for (const char* name : {"a", "b", "c"}) recorder.startTask(waitThenMark(events, waitGameSeconds(0.25), name));
  engine.runFrames(20);
  // The last three entries; the ones before them are the "start" marks.
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()), (std::vector<std::string>{"a", "b", "c"}));
}

// Writes into the same list as the updates and tasks, so one comparison shows where drawing falls
// among them.
struct OrderRenderer : FrameRenderer {
  std::vector<std::string>& events;
  explicit OrderRenderer(std::vector<std::string>& e) : events(e) {}
  void draw(Engine&) override { events.push_back("draw"); }
};

struct Updater : Component {
  // Has to be set before the first frame, since start and update use it unchecked. addComponent
  // calls neither, so setting it straight after is soon enough.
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
  // The second frame has no "start" and no "task": start comes once, and the loop is waiting for
  // the end of the frame by then.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "task", "draw", "end of frame", "update", "draw",
                                              "next end of frame"}));
  // The renderer is a local and is destroyed before the fixture's engine, so the engine has to let
  // go of it here.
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
  // Five frames, five tests: starting the task does not test the condition as well.
  EXPECT_EQ(tests, 5);
  ready = true;
  engine.frame();
  EXPECT_EQ(events.back(), "ready");
}

}  // namespace

namespace {

TEST_F(TaskFixture, aWaitingTaskIsNamedWithItsOwnerAndWaitAndAFinishedOneIsNot) {
  recorder.startTask(waitThenMark(events, waitGameSeconds(5.0), "long"), "Recorder::long");
  // Ends in the one frame that runs, so it must be missing from the lines below.
  recorder.startTask(waitThenMark(events, nextFrame(), "short"), "Recorder::short");
  // Started without a name, so its line says "(unnamed)".
  recorder.startTask(waitThenMark(events, waitUntil([] { return false; }), "never"));
  engine.frame();
  engine.log().startCapture();
  engine.logWaitingTasks("at the end of the test");
  EXPECT_EQ(engine.log().lines(), (std::vector<std::string>{
                                      "task Recorder::long of holder waits for game time at the end of the test",
                                      "task (unnamed) of holder waits for a condition at the end of the test",
                                  }));
}

TEST(TaskNames, aSceneChangeNamesTheTasksItEndsWhenAskedTo) {
  Engine engine;
  engine.registerScene("table", [](Engine& e) {
    auto& recorder = e.createObject("dealer").addComponent<Recorder>();
    recorder.startTask(waitThenMark(recorder.events, waitRealSeconds(60.0), "deal"), "Dealer::deal");
  });
  engine.registerScene("lobby", [](Engine&) {});
  engine.loadSceneNow("table");
  engine.log().startCapture();
  // Changing the scene ends the dealer's task, silently at first; this is the baseline for the
  // second change below.
  engine.loadSceneNow("lobby");
  EXPECT_TRUE(engine.log().lines().empty()) << "not unless asked";
  // The earlier task went with its scene, so the table is built again to have one waiting at the
  // next change.
  engine.loadSceneNow("table");
  engine.setLogWaitingTasksAtSceneChange(true);
  engine.loadSceneNow("lobby");
  EXPECT_EQ(engine.log().lines(),
            (std::vector<std::string>{
                "task Dealer::deal of dealer waits for real time at the change to the scene \"lobby\""}));
}

}  // namespace

namespace {

// What a loop that sleeps between frames may sleep through.
struct DueCase {
  const char* name;
  // Kept whole in the case; again() copies it for every round, so one case can be waited on
  // repeatedly.
  Wait wait;
  float timeScale;
  double dueAfterStart;  // right after the task began its wait, one frame in
  // True where the task may have to run in the very next frame, which a deadline alone cannot
  // express.
  bool eachFrame;
};

void PrintTo(const DueCase& c, std::ostream* out) { *out << c.name; }

// A plain function, not an inline member: clang 14 cannot place an inline coroutine's frame
// in its own section under AddressSanitizer.
Task again(Wait wait) {
  while (true) co_await Wait(wait);
}

// Joins the shared fixture with the parameter interface, as TestWithParam would bring a second
// Test base.
struct EngineDue : TaskFixture, ::testing::WithParamInterface<DueCase> {};

TEST_P(EngineDue, isTheEarliestDeadlineOrEveryFrame) {
  const DueCase& c = GetParam();
  engine.setTimeScale(c.timeScale);
  engine.frame();
  EXPECT_EQ(engine.secondsUntilDue(), std::numeric_limits<double>::infinity()) << "nothing waits";
  recorder.startTask(again(c.wait));
  // One frame with the task waiting. A wait of a given length has 1/64 s behind it by now, while a
  // clock time counts both frames run so far.
  engine.frame();
  // Infinity is compared for equality, because the difference of two infinities is not a number
  // and no tolerance would accept it.
  if (std::isinf(c.dueAfterStart)) {
    EXPECT_EQ(engine.secondsUntilDue(), c.dueAfterStart);
  } else {
    EXPECT_NEAR(engine.secondsUntilDue(), c.dueAfterStart, 1e-9);
  }
  EXPECT_EQ(engine.runsEachFrame(), c.eachFrame);
}

// The figures are real seconds. At half speed one frame takes 0.5/64 s off a game second, and the
// rest lasts twice as long: (1 - 0.0078) / 0.5 = 1.984. The time given to waitUntilState is a
// point on the clock, so 2.0 has two frames taken off it, not one. While paused, game time and
// fixed ticks have no deadline that could come.
INSTANTIATE_TEST_SUITE_P(
    Waits, EngineDue,
    ::testing::Values(
        DueCase{"realSeconds", waitRealSeconds(1.0), 1.0f, 1.0 - 1.0 / 64, false},
        DueCase{"gameSecondsAtHalfSpeed", waitGameSeconds(1.0), 0.5f, (1.0 - 0.5 / 64) / 0.5, false},
        DueCase{"gameSecondsPaused", waitGameSeconds(1.0), 0.0f, std::numeric_limits<double>::infinity(), false},
        DueCase{"nextFrame", nextFrame(), 1.0f, std::numeric_limits<double>::infinity(), true},
        DueCase{"condition", waitUntil([] { return false; }), 1.0f, std::numeric_limits<double>::infinity(), true},
        DueCase{"stateCondition", waitUntilState([] { return false; }), 1.0f, std::numeric_limits<double>::infinity(),
                false},
        DueCase{"stateConditionBeforeItsTime", waitUntilState([] { return false; }, 2.0), 1.0f, 2.0 - 2.0 / 64, false},
        DueCase{"stateConditionFromItsTime", waitUntilState([] { return false; }, 0.0), 1.0f, 0.0, true},
        DueCase{"fixedTickPaused", nextFixedTick(), 0.0f, std::numeric_limits<double>::infinity(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskFixture, aFrameWithNewsIsFollowedAtOnce) {
  // A deadline that passed, a condition that came true, a press: the next frame shows what
  // they started, however far the next deadline is.
  bool ready = false;
  // 0.05 s is 3.2 frames, so this wait ends on frame 4, at 0.0625 s, and the 10 s one begins
  // there.
  recorder.startTask(afterWaits(events, "timed", {waitRealSeconds(0.05), waitRealSeconds(10.0)}));
  recorder.startTask(afterWaits(events, "condition", {waitUntil([&] { return ready; }), waitRealSeconds(10.0)}));
  engine.frame();
  EXPECT_GT(engine.secondsUntilDue(), 0.0);
  while (engine.clock().realTime() < 0.05) engine.frame();
  EXPECT_EQ(engine.secondsUntilDue(), 0.0) << "the deadline passed in this frame";
  // A frame without news in between, so that the next zero can only be the condition's doing.
  engine.frame();
  ready = true;
  engine.frame();
  EXPECT_EQ(engine.secondsUntilDue(), 0.0) << "the condition came true in this frame";
  engine.frame();
  // This is frame 7, at 0.109 s, and the nearer deadline is 10.0625 s: about 9.95 s to go.
  EXPECT_GT(engine.secondsUntilDue(), 9.0);
  // The handler is empty: a press counts as news whatever it does.
  engine.queueInput([] {});
  engine.frame();
  EXPECT_EQ(engine.secondsUntilDue(), 0.0) << "a press was handled in this frame";
}

}  // namespace

namespace {

// Says when it went, on the frame's clock.
struct Stamped : Component {
  std::vector<std::string>* log = nullptr;
  // Notes the frame from inside the callback, so a destruction moved by skipped frames would
  // change the text that is compared.
  void onDestroy() override { log->push_back("destroyed at frame " + std::to_string(engine().clock().frameCount())); }
};

struct Animated : Component {
  int framesLeft = 0;
  Animated() { receiveUpdates(); }
  void update() override {
    if (framesLeft > 0) --framesLeft;
  }
  // Tells the engine that the next frame may look different although no task is due. It turns
  // false by itself once update has counted down to 0.
  bool animating() const override { return framesLeft > 0; }
};

// Records frame, real time and game time after every wait, so two runs agree only if every wait
// ended at the same moment. Name, waits and callback are by-value parameters and live as long as
// the coroutine; the engine and the list must outlive it.
Task stamp(Engine& engine, std::vector<std::string>& log, std::string name, std::vector<Wait> waits,
           std::function<void()> after = {}) {
  for (Wait& wait : waits) {
    co_await std::move(wait);
    const Clock& clock = engine.clock();
    log.push_back(name + " at frame " + std::to_string(clock.frameCount()) + " real " +
                  std::to_string(clock.realTime()) + " game " + std::to_string(clock.gameTime()));
  }
  // Runs once, after the last wait; a default-made function is empty and skipped.
  if (after) after();
}

// Waits of every kind that a sleeping loop may sleep through, a change of the time scale, a
// delayed destruction and a condition that something else makes true; run to 8 s either frame
// by frame or passing the quiet frames. Returns what happened, when, and the frames run.
std::pair<std::vector<std::string>, int> playQuietScene(bool passQuiet) {
  Engine engine;
  GameObject& holder = engine.createObject("holder");
  Recorder& recorder = holder.addComponent<Recorder>();
  std::vector<std::string> log;
  bool flag = false;
  GameObject& doomed = engine.createObject("doomed");
  doomed.addComponent<Stamped>().log = &log;
  // 1.7 s of game time, which is later in real time: the scale drops to one half at 0.5 s, so the
  // other 1.2 s take about 2.4, and the object goes at some 2.9 s.
  engine.destroy(doomed, 1.7);
  Animated& animated = holder.addComponent<Animated>();
  recorder.startTask(
      stamp(engine, log, "timed", {waitRealSeconds(0.3), waitGameSeconds(1.0), waitRealSeconds(2.05)}, [&] {
        flag = true;
        animated.framesLeft = 10;
      }));
  // Changes the scale while other game-time waits are under way, so their real deadlines move and
  // what may be skipped has to be worked out anew.
  recorder.startTask(stamp(engine, log, "slow", {waitRealSeconds(0.5)}, [&] { engine.setTimeScale(0.5f); }));
  // Its condition reads state that another task sets, so it needs testing only when something has
  // run, and quiet frames may pass over it.
  recorder.startTask(stamp(engine, log, "flag", {waitUntilState([&] { return flag; }), waitGameSeconds(0.3)}));
  recorder.startTask(
      stamp(engine, log, "after 5 s",
            {waitUntilState([&] { return engine.clock().realTime() > 5.0 && !animated.framesLeft; }, 5.0)}));
  // Two waits that forbid skipping, then a short one that allows it again.
  recorder.startTask(stamp(engine, log, "each frame for a while", {nextFrame(), nextFrame(), waitRealSeconds(0.01)}));
  int frames = 0;
  while (engine.clock().realTime() < 8.0) {
    // Given the same end as the loop, so the skipped frames cannot carry the clock past 8 s.
    if (passQuiet) engine.passQuietFrames(8.0);
    engine.frame();
    // Counts frames really run; the clock's own count also includes those passed over.
    ++frames;
  }
  log.push_back("ended at frame " + std::to_string(engine.clock().frameCount()) + " real " +
                std::to_string(engine.clock().realTime()) + " game " + std::to_string(engine.clock().gameTime()));
  return {log, frames};
}

TEST(QuietFrames, passingThemLeavesEveryChangeOnTheFrameItHadFrameByFrame) {
  const auto [everyFrame, allFrames] = playQuietScene(false);
  const auto [passing, framesRun] = playQuietScene(true);
  EXPECT_EQ(passing, everyFrame);
  // Ten stamps (3 + 1 + 2 + 1 + 3), one destruction and the closing line.
  EXPECT_EQ(everyFrame.size(), 12u);
  EXPECT_EQ(allFrames, 8 * 64);
  // 8 * 64 = 512 frames in full, so fewer than 64 may be run when the quiet ones are passed.
  EXPECT_LT(framesRun, allFrames / 8) << "the quiet frames were run";
}

TEST(QuietFrames, withNothingEverDueOnlyTheLimitEndsThem) {
  Engine engine;
  Recorder& recorder = engine.createObject("holder").addComponent<Recorder>();
  engine.frame();
  // With neither a deadline nor a limit there is no frame to stop before, so none is passed.
  EXPECT_EQ(engine.passQuietFrames(), 0u) << "nothing waits";
  engine.setTimeScale(0.0f);
  recorder.startTask(waitThenMark(recorder.events, waitGameSeconds(1.0), "paused"));
  engine.frame();
  EXPECT_EQ(engine.passQuietFrames(), 0u) << "game time stands still";
  // Frames 3 to 191 pass; the one that reaches 3 s is left to run.
  EXPECT_EQ(engine.passQuietFrames(3.0), 189u);
  engine.frame();
  EXPECT_EQ(engine.clock().realTime(), 3.0);
  EXPECT_EQ(recorder.events, std::vector<std::string>{"start paused"});
}

// A motion set from the clock: a window sees each of its frames; unseen, the frames pass
// over it up to its deadline, and every frame that runs (for another task) still resumes it.
TEST(QuietFrames, aMotionIsPassedOverUntilItsDeadlineAndResumedInEveryFrameThatRuns) {
  Engine engine;
  Recorder& recorder = engine.createObject("holder").addComponent<Recorder>();
  engine.frame();
  std::vector<std::uint64_t> resumedAt;
  const auto motion = [](Engine& e, std::vector<std::uint64_t>& at) -> Task {
    while (e.clock().gameTime() < 1.0) {
      // The first entry is 1: the body runs as far as its first wait inside startTask, after one
      // frame.
      at.push_back(e.clock().frameCount());
      // The argument is a point in game time, not a length, so every round names the same
      // deadline.
      co_await motionStep(1.0);
    }
    at.push_back(e.clock().frameCount());
  };
  recorder.startTask(motion(engine, resumedAt));
  // Begun at 1/64 s, so it falls due at exactly 0.5 s, which is frame 32.
  recorder.startTask(waitThenMark(recorder.events, waitGameSeconds(0.5 - 1.0 / 64.0), "half-way"));
  EXPECT_TRUE(engine.runsEachFrame()) << "a window draws it each frame";
  engine.frame();
  // Frames 3 to 31 pass; 32 is the other task's; 33 to 63 pass; 64 reaches the deadline.
  EXPECT_EQ(engine.passQuietFrames(), 29u);
  engine.frame();
  // Frame 32 ended a wait, so the frame after it has to run and nothing may be passed yet.
  EXPECT_EQ(engine.passQuietFrames(), 0u) << "the other task's news";
  engine.frame();
  // Frame 33 has just run; 34 to 63 are passed, 30 in all, and 64 is left for the deadline at 1 s.
  EXPECT_EQ(engine.passQuietFrames(), 30u);
  engine.frame();
  // Frames 32 and 33 are here although the motion had no deadline in them, because they ran for
  // other reasons.
  EXPECT_EQ(resumedAt, (std::vector<std::uint64_t>{1, 2, 32, 33, 64}));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start half-way", "half-way"}));
  EXPECT_EQ(engine.clock().frameCount(), 64u);
}

// A motion on fixed ticks counts the ticks of the frames passed and is resumed on the tick
// its deadline names: with frames of 1/64 s the tenth tick, at 0.2 s, comes in frame 13.
TEST(QuietFrames, aMotionOnFixedTicksIsResumedOnTheTickItAwaits) {
  Engine engine;
  Recorder& recorder = engine.createObject("holder").addComponent<Recorder>();
  engine.frame();
  std::vector<std::pair<std::uint64_t, std::uint64_t>> resumed;  // frame, ticks
  const auto motion = [](Engine& e, std::vector<std::pair<std::uint64_t, std::uint64_t>>& at) -> Task {
    // Turns the tick's number into the game time at which it comes, here 10 * 0.02 = 0.2 s.
    co_await motionTick(e.gameTimeOfFixedTick(10));
    at.emplace_back(e.clock().frameCount(), e.fixedTickCount());
  };
  recorder.startTask(motion(engine, resumed));
  // Frames 2 to 12 are passed: twelve frames make 0.1875 s, still short of 0.2, and thirteen make
  // 0.203.
  EXPECT_EQ(engine.passQuietFrames(), 11u);
  engine.frame();
  // The count reads 10 although most of those ticks fell in frames that were passed, so passing
  // frames still counts their ticks.
  EXPECT_EQ(resumed, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{13, 10}}));
}

// What keeps the next frame from being passed.
struct Busy {
  const char* name;
  // Applied to the running engine after a long quiet stretch has been passed, with one more frame
  // run after it.
  std::function<void(Engine&, Recorder&)> make;
};

void PrintTo(const Busy& busy, std::ostream* out) { *out << busy.name; }

struct QuietFramesKept : ::testing::TestWithParam<Busy> {};

TEST_P(QuietFramesKept, noFrameIsPassedWhileSomethingMayChangeInIt) {
  Engine engine;
  Recorder& recorder = engine.createObject("holder").addComponent<Recorder>();
  recorder.startTask(waitThenMark(recorder.events, waitRealSeconds(10.0), "late"));
  engine.frame();
  engine.frame();
  // The deadline at 10 s is frame 640; two frames have run, so 3 to 639 are passed, 637 frames.
  ASSERT_GT(engine.passQuietFrames(), 500u) << "only the far deadline waits";
  GetParam().make(engine, recorder);
  engine.frame();
  EXPECT_EQ(engine.passQuietFrames(), 0u);
}

// Draws nothing, as it is the presence of a renderer that matters to the engine.
struct NoDrawing : FrameRenderer {
  void draw(Engine&) override {}
};

INSTANTIATE_TEST_SUITE_P(
    Busy, QuietFramesKept,
    ::testing::Values(Busy{"aTaskEachFrame", [](Engine&, Recorder& r) { r.startTask(again(nextFrame())); }},
                      Busy{"aConditionTestedEachFrame",
                           [](Engine&, Recorder& r) { r.startTask(again(waitUntil([] { return false; }))); }},
                      Busy{"aDeadlineMet",
                           [](Engine&, Recorder& r) {
                             // A zero wait does not end inside startTask, so it ends in the frame
                             // that the test runs next.
                             r.startTask(waitThenMark(r.events, waitRealSeconds(0.0), "now"));
                           }},
                      Busy{"aPress", [](Engine& e, Recorder&) { e.queueInput([] {}); }},
                      Busy{"aMotionWithSomethingToTell",
                           [](Engine& e, Recorder& r) { r.startTask(again(motionStep(e.clock().gameTime()))); }},
                      Busy{"anAnimation",
                           [](Engine& e, Recorder& r) {
                             r.gameObject().addComponent<Animated>().framesLeft = 5;
                             // This frame and the test's own bring the count from 5 to 3, so the
                             // component is still animating when the test asks.
                             e.frame();
                           }},
                      Busy{"aRenderer",
                           [](Engine& e, Recorder&) {
                             // Static, because the engine still uses the renderer after this
                             // lambda has returned.
                             static NoDrawing renderer;
                             e.setRenderer(&renderer);
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
