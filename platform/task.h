#pragma once
// Timed tasks: C++20 coroutines resumed by the main loop.
//
//   Task blink(SpriteView& view) {
//     while (true) { view.setEnabled(!view.enabled()); co_await waitGameSeconds(0.5f); }
//   }
//   TaskRef ref = component.startTask(blink(view));
//
// Starting a task runs it at once up to its first wait; it is never resumed inside the call
// that started it, even after a wait of 0 s. A task belongs to a scope (its scene object):
// destroying the object destroys the coroutine frame, so the task's locals are destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Scheduler;
class TaskScope;

enum class WaitKind {
  None,
  GameSeconds,
  RealSeconds,
  NextFrame,
  EndOfFrame,
  FixedTick,
  Until,
  State,
  Motion,
  MotionTick
};

struct TaskState {
  TaskState() = default;
  TaskState(const TaskState&) = delete;
  TaskState& operator=(const TaskState&) = delete;
  ~TaskState() {
    if (handle) handle.destroy();
  }

  std::coroutine_handle<> handle;
  Scheduler* scheduler = nullptr;
  TaskScope* scope = nullptr;  // the owner's scope, where the task's own sub-tasks go
  // Who started the task (the state or method), for the log; a child has its parent's.
  const char* name = nullptr;
  std::uint64_t sequence = 0;    // start order: tasks due in one pass resume in this order
  std::uint64_t waitNumber = 0;  // counts the task's waits: a queue entry holds the one it is for
  std::size_t slot = 0;          // place in the scheduler's list of live tasks
  WaitKind wait = WaitKind::None;
  std::function<bool()> condition;
  std::exception_ptr error;
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
};

// The coroutine's return object: owns a task that has not been started yet. Dropping it
// unstarted destroys the coroutine without running any of it.
class [[nodiscard]] Task {
 public:
  struct promise_type {
    TaskState* state = nullptr;
    Task get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { state->error = std::current_exception(); }
  };

  Task(Task&&) noexcept = default;
  Task& operator=(Task&&) noexcept = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  // `co_await child()` inside a task starts the child in the same scope and goes on once
  // the child has finished: on the frame after, or at once if it never waited.
  struct ChildAwaiter {
    std::shared_ptr<TaskState> child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{std::move(state_)}; }

 private:
  explicit Task(std::shared_ptr<TaskState> state) : state_(std::move(state)) {}
  std::shared_ptr<TaskState> state_;
  friend class Scheduler;
  friend class TaskScope;
};

// A weak handle to a started task: it can only ask whether the task is done and stop it.
// Stopping a finished task is harmless.
class TaskRef {
 public:
  TaskRef() = default;
  bool done() const;
  void stop() const;

 private:
  explicit TaskRef(std::weak_ptr<TaskState> state) : state_(std::move(state)) {}
  std::weak_ptr<TaskState> state_;
  friend class Scheduler;
};

// The waits a task can make. Each suspends the task; the main loop resumes it.
struct Wait {
  WaitKind kind;
  double seconds = 0.0;
  std::function<bool()> condition;
  // A motion's step: the real time (absolute) beside the game time in `seconds`.
  double realSeconds = std::numeric_limits<double>::infinity();

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> handle);
  void await_resume() const noexcept {}
};

// Stands still while the time scale is 0.
inline Wait waitGameSeconds(double seconds) { return {WaitKind::GameSeconds, seconds, {}}; }
// Goes on whatever the time scale.
inline Wait waitRealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
inline Wait nextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }
// Resumes after drawing, in this frame if drawing has not happened yet.
inline Wait endOfFrame() { return {WaitKind::EndOfFrame, 0.0, {}}; }
// Fixed ticks come with game time: none while the time scale is 0.
inline Wait nextFixedTick() { return {WaitKind::FixedTick, 0.0, {}}; }
// Tested once per frame, from the next frame on.
inline Wait waitUntil(std::function<bool()> condition) { return {WaitKind::Until, 0.0, std::move(condition)}; }
// Tested as waitUntil is, for a condition on the state of the scene alone: it can come true
// only in a frame in which something happens (a press, a deadline, a task or an animation
// at work), never by time passing by itself, so a loop need not run the frames between for
// it. A condition that reads the clock too gives the real time from which it may come true
// that way, and from then on counts as tested every frame.
inline Wait waitUntilState(std::function<bool()> condition, double realFrom = std::numeric_limits<double>::infinity()) {
  return {WaitKind::State, realFrom, std::move(condition)};
}

// A motion's next step, resumed at the end of the frame as endOfFrame() is, for a motion that
// sets what is drawn from the clock alone (not by adding up frames), so that it shows the
// same whichever frames ran before. Frames that nobody sees (a headless run that draws
// nothing) may be passed over it until the game time `gameDue` or the real time `realDue`
// (both absolute): the next moment it does more than move what is drawn (it ends, calls an
// event, sets what others read). In every frame that runs it is resumed as before.
inline Wait motionStep(double gameDue, double realDue = std::numeric_limits<double>::infinity()) {
  return {WaitKind::Motion, gameDue, {}, realDue};
}
// The same, resumed at the next fixed tick as nextFixedTick() is; the ticks of passed frames
// are counted by the engine (Engine::fixedTickCount), not resumed.
inline Wait motionTick(double gameDue, double realDue = std::numeric_limits<double>::infinity()) {
  return {WaitKind::MotionTick, gameDue, {}, realDue};
}

class Clock;

// Owns the started tasks and resumes them in a stable order: the order they were started.
// Each pass touches only what may be due: game-time and real-time waits stand in queues
// ordered by deadline, the other waits in lists of their own. A stopped task's entry may
// stay queued until it comes up, and then resumes nothing.
class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  TaskRef start(Task task);
  void stop(TaskState& state);

  // The frame's passes, called by the engine in frame order.
  void beginFrame();
  void resumeFixedTick();
  // The motions waiting for a fixed tick, in a frame without one that follows frames passed
  // with ticks: they catch up as the frame shows. A task waiting for a tick keeps waiting.
  void resumeMotionTicks();
  void resumeFrame();
  void resumeEndOfFrame();

  std::size_t taskCount() const { return tasks_.size(); }
  // One line for each task that is still waiting, in start order: its name, its owner and
  // what it waits for.
  std::vector<std::string> describeWaiting() const;
  // For a loop that sleeps between frames. Whether a task waits for the next frame, its end,
  // a condition (tested each frame: a condition on the state only until it is first tested
  // and from the real time it names) or, while game time runs, a fixed tick. When nobody sees
  // the frames, a motion's step does not count: its deadlines do (earliestMotionDeadlines).
  bool waitsEachFrame(bool gameTimeRuns, bool framesSeen = true) const;
  // Lowers `game` and `real` to the earliest deadlines of the motions' steps.
  void earliestMotionDeadlines(double& game, double& real) const;
  // The earliest deadlines in game and in real time; infinity when none. A stopped task's
  // deadline may still count until it comes up: a wake for nothing, never a late one. The
  // real time from which a condition on the state may come true by itself counts as one.
  double earliestGameDeadline() const { return earliest(gameWaits_, WaitKind::GameSeconds); }
  double earliestRealDeadline() const;
  // Tasks resumed since this frame began because a deadline passed or a condition came true,
  // and tasks that ran and then stopped running each frame (they ended, or began to wait for
  // a time or a condition): news, unlike a task that goes on each frame.
  std::size_t wokenThisFrame() const { return woken_ + settled_; }
  // Entries in the wait queues, stopped tasks' included: stays within about twice the
  // waiting tasks however many are stopped.
  std::size_t queuedWaitCount() const;
  void suspend(TaskState& state, const Wait& wait);

 private:
  struct Entry {
    double deadline = 0.0;
    std::uint64_t sequence = 0;
    std::uint64_t waitNumber = 0;
    std::shared_ptr<TaskState> task;
    double realDeadline = 0.0;  // a motion's step's, beside its game-time one in `deadline`
    // The wait the task is in: it was not stopped, and began no later wait.
    bool current() const { return !task->finished && task->waitNumber == waitNumber; }
  };
  using Queue = std::vector<Entry>;  // a binary heap, earliest deadline on top

  static void takeDue(Queue& queue, double now, std::vector<Entry>& due);
  void runList(std::vector<Entry>& waiting);
  void resume(TaskState& state);
  void release(TaskState& state);
  void dropStoppedTimedWaits();
  double earliest(const Queue& queue, WaitKind kind) const;

  const Clock& clock_;
  std::vector<std::shared_ptr<TaskState>> tasks_;  // live tasks, in no particular order
  std::uint64_t nextSequence_ = 0;
  Queue gameWaits_;
  Queue realWaits_;
  std::size_t timedWaiting_ = 0;  // tasks in a game-time or real-time wait
  std::size_t woken_ = 0;
  std::size_t settled_ = 0;
  std::vector<Entry> untilWaits_;  // in start order, conditions of both kinds
  std::vector<Entry> frameWaits_;  // next-frame waits, due at this frame's task pass
  // Waits begun since this frame began: they may end from the next frame on.
  std::vector<Entry> newWaits_;  // in game or real time, or until a condition holds
  std::vector<Entry> nextFrameWaits_;
  std::vector<Entry> endOfFrameWaits_;  // and the motions' steps
  std::vector<Entry> fixedTickWaits_;   // and the motions' ticks
  std::vector<Entry> due_;              // the pass at work; kept to reuse its memory
  std::vector<Entry> untilTested_;
};

// The tasks of one scene object. Killing them destroys their coroutine frames.
class TaskScope {
 public:
  // owner: the name of the scene object the tasks belong to, which outlives them; may be null.
  explicit TaskScope(Scheduler& scheduler, const std::string* owner = nullptr)
      : scheduler_(&scheduler), owner_(owner) {}
  const std::string* owner() const { return owner_; }
  ~TaskScope() { stopAll(); }
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;

  // name: who starts the task (a state, a method), a string that outlives it.
  TaskRef start(Task task, const char* name = nullptr);
  void stopAll();
  std::size_t liveCount() const;

 private:
  Scheduler* scheduler_;
  const std::string* owner_;
  std::vector<TaskRef> tasks_;
  std::size_t tidyAt_ = 16;  // the list drops its ended tasks when it grows to this
};

}  // namespace platform
