#include "platform/task.h"

#include <algorithm>
#include <limits>

#include "platform/clock.h"

namespace platform {

namespace {
// A deadline met within this margin counts as met, so that sums of frame steps that land on
// it by a rounding error still end the wait on the expected frame.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Task Task::promise_type::get_return_object() {
  auto created = std::make_shared<TaskState>();
  created->handle = std::coroutine_handle<promise_type>::from_promise(*this);
  state = created.get();
  return Task(std::move(created));
}

bool Task::ChildAwaiter::await_suspend(std::coroutine_handle<promise_type> parent) {
  TaskState& self = *parent.promise().state;
  if (!child->name) child->name = self.name;
  Task childTask(std::move(child));
  TaskRef ref = self.scope ? self.scope->start(std::move(childTask)) : self.scheduler->start(std::move(childTask));
  if (ref.done()) return false;
  // The child ends in a frame of its own running, or is stopped by something that runs.
  self.scheduler->suspend(self, waitUntilState([ref] { return ref.done(); }));
  return true;
}

bool TaskRef::done() const {
  auto state = state_.lock();
  return !state || state->finished;
}

void TaskRef::stop() const {
  if (auto state = state_.lock(); state && !state->finished && state->scheduler) {
    state->scheduler->stop(*state);
  }
}

void Wait::await_suspend(std::coroutine_handle<Task::promise_type> handle) {
  TaskState& state = *handle.promise().state;
  state.scheduler->suspend(state, *this);
}

namespace {
bool isTimed(WaitKind kind) { return kind == WaitKind::GameSeconds || kind == WaitKind::RealSeconds; }

// Moves the entries from `first` on to the end of `to`.
template <class Entries>
void moveRest(Entries& from, std::size_t first, Entries& to) {
  to.insert(to.end(), std::make_move_iterator(from.begin() + static_cast<std::ptrdiff_t>(first)),
            std::make_move_iterator(from.end()));
  from.clear();
}

constexpr auto bySequence = [](const auto& a, const auto& b) { return a.sequence < b.sequence; };

// The heaps' order: the earliest deadline on top, equal deadlines in start order.
constexpr auto later = [](const auto& a, const auto& b) {
  return a.deadline != b.deadline ? a.deadline > b.deadline : a.sequence > b.sequence;
};

// Into start order. Waits mostly begin in start order, as the passes resume tasks in it:
// then there is nothing to do.
template <class Iterator>
void sortBySequence(Iterator first, Iterator last) {
  if (!std::is_sorted(first, last, bySequence)) std::sort(first, last, bySequence);
}
}  // namespace

Scheduler::~Scheduler() {
  // Destroying the frames runs the tasks' destructors; a destructor that starts or stops a
  // task must not see a half-cleared list, so take the list first. They end in start order.
  auto tasks = std::move(tasks_);
  tasks_.clear();
  std::sort(tasks.begin(), tasks.end(), [](const auto& a, const auto& b) { return bySequence(*a, *b); });
  for (auto& state : tasks) release(*state);
}

TaskRef Scheduler::start(Task task) {
  std::shared_ptr<TaskState> state = std::move(task.state_);
  state->scheduler = this;
  state->sequence = nextSequence_++;
  state->slot = tasks_.size();
  tasks_.push_back(state);
  resume(*state);
  return TaskRef(state);
}

void Scheduler::stop(TaskState& state) {
  if (state.finished) return;
  if (state.running) {
    // The task is stopping itself (or an ancestor's destruction reached it from inside its
    // own step): its frame goes as soon as it suspends.
    state.stopRequested = true;
    return;
  }
  release(state);
}

void Scheduler::release(TaskState& state) {
  state.finished = true;
  state.condition = nullptr;
  const bool timed = isTimed(state.wait);
  state.wait = WaitKind::None;
  if (state.handle) {
    auto handle = state.handle;
    state.handle = nullptr;
    handle.destroy();
  }
  // Out of the live list by swapping in the last task. The caller holds the state. The
  // destructor has taken the list away, and then this task is not in it.
  const std::size_t slot = state.slot;
  if (slot < tasks_.size() && tasks_[slot].get() == &state) {
    if (slot + 1 != tasks_.size()) {
      tasks_[slot] = std::move(tasks_.back());
      tasks_[slot]->slot = slot;
    }
    tasks_.pop_back();
  }
  if (timed) {
    --timedWaiting_;
    // Its entry stays queued. Once most of the queued entries are such, sweep them out, so
    // that starting and stopping long waits again and again keeps the queues small.
    if (gameWaits_.size() + realWaits_.size() > 2 * timedWaiting_ + 64) dropStoppedTimedWaits();
  }
}

void Scheduler::dropStoppedTimedWaits() {
  for (Queue* queue : {&gameWaits_, &realWaits_}) {
    std::erase_if(*queue, [](const Entry& entry) { return !entry.current(); });
    std::make_heap(queue->begin(), queue->end(), later);
  }
}

void Scheduler::suspend(TaskState& state, const Wait& wait) {
  state.wait = wait.kind;
  Entry entry{0.0, state.sequence, ++state.waitNumber, tasks_[state.slot], 0.0};
  switch (wait.kind) {
    case WaitKind::GameSeconds:
      entry.deadline = clock_.gameTime() + wait.seconds;
      ++timedWaiting_;
      newWaits_.push_back(std::move(entry));
      break;
    case WaitKind::RealSeconds:
      entry.deadline = clock_.realTime() + wait.seconds;
      ++timedWaiting_;
      newWaits_.push_back(std::move(entry));
      break;
    case WaitKind::State: entry.deadline = wait.seconds; [[fallthrough]];
    case WaitKind::Until:
      state.condition = wait.condition;
      newWaits_.push_back(std::move(entry));
      break;
    case WaitKind::NextFrame: nextFrameWaits_.push_back(std::move(entry)); break;
    case WaitKind::EndOfFrame:
      // Begun before this frame's end-of-frame pass: resumed by it; during or after it: by
      // the next frame's.
      endOfFrameWaits_.push_back(std::move(entry));
      break;
    case WaitKind::FixedTick: fixedTickWaits_.push_back(std::move(entry)); break;
    case WaitKind::Motion:
      entry.deadline = wait.seconds;
      entry.realDeadline = wait.realSeconds;
      endOfFrameWaits_.push_back(std::move(entry));
      break;
    case WaitKind::MotionTick:
      entry.deadline = wait.seconds;
      entry.realDeadline = wait.realSeconds;
      fixedTickWaits_.push_back(std::move(entry));
      break;
    case WaitKind::None: break;
  }
}

void Scheduler::resume(TaskState& state) {
  if (isTimed(state.wait)) --timedWaiting_;
  state.wait = WaitKind::None;
  state.running = true;
  state.handle.resume();
  state.running = false;
  if (state.handle.done() || state.stopRequested) release(state);
  if (state.finished || isTimed(state.wait) || state.wait == WaitKind::Until || state.wait == WaitKind::State) {
    ++settled_;
  }
  if (state.error) {
    auto error = state.error;
    state.error = nullptr;
    std::rethrow_exception(error);
  }
}

void Scheduler::beginFrame() {
  woken_ = 0;
  settled_ = 0;
  // The waits begun since the last frame began may end from this frame on.
  if (frameWaits_.empty()) {
    frameWaits_.swap(nextFrameWaits_);
  } else {
    moveRest(nextFrameWaits_, 0, frameWaits_);
  }
  const std::size_t oldUntil = untilWaits_.size();
  for (Entry& entry : newWaits_) {
    if (!entry.current()) continue;
    switch (entry.task->wait) {
      case WaitKind::GameSeconds:
        gameWaits_.push_back(std::move(entry));
        std::push_heap(gameWaits_.begin(), gameWaits_.end(), later);
        break;
      case WaitKind::RealSeconds:
        realWaits_.push_back(std::move(entry));
        std::push_heap(realWaits_.begin(), realWaits_.end(), later);
        break;
      case WaitKind::Until:
      case WaitKind::State: untilWaits_.push_back(std::move(entry)); break;
      default:  // the other waits have lists of their own
        break;
    }
  }
  newWaits_.clear();
  // Conditions stay in start order: the pass tests each one where its task stands.
  const auto middle = untilWaits_.begin() + static_cast<std::ptrdiff_t>(oldUntil);
  sortBySequence(middle, untilWaits_.end());
  if (middle != untilWaits_.begin() && middle != untilWaits_.end() && bySequence(*middle, *(middle - 1))) {
    std::inplace_merge(untilWaits_.begin(), middle, untilWaits_.end(), bySequence);
  }
}

void Scheduler::takeDue(Queue& queue, double now, std::vector<Entry>& due) {
  while (!queue.empty() && queue.front().deadline <= now + kTimeEpsilon) {
    std::pop_heap(queue.begin(), queue.end(), later);
    if (queue.back().current()) due.push_back(std::move(queue.back()));
    queue.pop_back();
  }
}

void Scheduler::resumeFrame() {
  // What is due now, in start order; the waits this pass begins are kept for the next frame.
  due_.swap(frameWaits_);
  const std::size_t frameWaits = due_.size();
  takeDue(gameWaits_, clock_.gameTime(), due_);
  takeDue(realWaits_, clock_.realTime(), due_);
  woken_ += due_.size() - frameWaits;
  sortBySequence(due_.begin(), due_.end());
  untilTested_.swap(untilWaits_);
  std::size_t next = 0;
  std::size_t tested = 0;
  try {
    // The due tasks and the conditions together, in start order: a condition sees what the
    // tasks before it did in this pass.
    while (next < due_.size() || tested < untilTested_.size()) {
      const bool condition =
          tested < untilTested_.size() && (next == due_.size() || untilTested_[tested].sequence < due_[next].sequence);
      if (!condition) {
        Entry& entry = due_[next++];
        if (entry.current()) resume(*entry.task);
        continue;
      }
      Entry& entry = untilTested_[tested];
      const bool met = entry.current() && entry.task->condition();
      ++tested;
      if (met) {
        ++woken_;
        resume(*entry.task);
      } else if (entry.current()) {
        untilWaits_.push_back(std::move(entry));
      }
    }
  } catch (...) {
    // What the pass did not reach stays due for the next one.
    moveRest(due_, next, frameWaits_);
    moveRest(untilTested_, tested, untilWaits_);
    throw;
  }
  due_.clear();
  untilTested_.clear();
}

void Scheduler::runList(std::vector<Entry>& waiting) {
  // Waits begun during the pass go to the emptied list: they are for the next pass.
  due_.swap(waiting);
  sortBySequence(due_.begin(), due_.end());
  std::size_t next = 0;
  try {
    while (next < due_.size()) {
      Entry& entry = due_[next++];
      if (entry.current()) resume(*entry.task);
    }
  } catch (...) {
    moveRest(due_, next, waiting);
    throw;
  }
  due_.clear();
}

void Scheduler::resumeFixedTick() { runList(fixedTickWaits_); }

void Scheduler::resumeEndOfFrame() { runList(endOfFrameWaits_); }

void Scheduler::resumeMotionTicks() {
  std::vector<Entry> others;
  for (Entry& entry : fixedTickWaits_) {
    if (entry.current() && entry.task->wait != WaitKind::MotionTick) others.push_back(std::move(entry));
  }
  std::erase_if(fixedTickWaits_, [](const Entry& entry) { return !entry.task; });
  runList(fixedTickWaits_);
  moveRest(others, 0, fixedTickWaits_);
}

bool Scheduler::waitsEachFrame(bool gameTimeRuns, bool framesSeen) const {
  if (!frameWaits_.empty() || !nextFrameWaits_.empty()) return true;
  // Unseen, only the waits that are not a motion's step count.
  const auto counts = [framesSeen](const std::vector<Entry>& list, WaitKind kind) {
    if (framesSeen) return !list.empty();
    return std::any_of(list.begin(), list.end(),
                       [kind](const Entry& entry) { return entry.current() && entry.task->wait == kind; });
  };
  if (counts(endOfFrameWaits_, WaitKind::EndOfFrame)) return true;
  if (gameTimeRuns && counts(fixedTickWaits_, WaitKind::FixedTick)) return true;
  const double now = clock_.realTime();
  const bool polled = std::any_of(untilWaits_.begin(), untilWaits_.end(), [now](const Entry& entry) {
    return entry.current() && (entry.task->wait == WaitKind::Until || entry.deadline <= now + kTimeEpsilon);
  });
  // A condition not yet tested may hold already.
  return polled || std::any_of(newWaits_.begin(), newWaits_.end(), [](const Entry& entry) {
           return entry.current() && (entry.task->wait == WaitKind::Until || entry.task->wait == WaitKind::State);
         });
}

void Scheduler::earliestMotionDeadlines(double& game, double& real) const {
  for (const std::vector<Entry>* list : {&endOfFrameWaits_, &fixedTickWaits_}) {
    for (const Entry& entry : *list) {
      if (!entry.current()) continue;
      if (entry.task->wait != WaitKind::Motion && entry.task->wait != WaitKind::MotionTick) continue;
      game = std::min(game, entry.deadline);
      real = std::min(real, entry.realDeadline);
    }
  }
}

double Scheduler::earliestRealDeadline() const {
  double first = earliest(realWaits_, WaitKind::RealSeconds);
  for (const std::vector<Entry>* list : {&untilWaits_, &newWaits_}) {
    for (const Entry& entry : *list) {
      if (entry.current() && entry.task->wait == WaitKind::State) first = std::min(first, entry.deadline);
    }
  }
  return first;
}

double Scheduler::earliest(const Queue& queue, WaitKind kind) const {
  double first = queue.empty() ? std::numeric_limits<double>::infinity() : queue.front().deadline;
  for (const Entry& entry : newWaits_) {
    if (entry.current() && entry.task->wait == kind) first = std::min(first, entry.deadline);
  }
  return first;
}

std::size_t Scheduler::queuedWaitCount() const {
  return gameWaits_.size() + realWaits_.size() + untilWaits_.size() + frameWaits_.size() + newWaits_.size() +
         nextFrameWaits_.size() + endOfFrameWaits_.size() + fixedTickWaits_.size();
}

std::vector<std::string> Scheduler::describeWaiting() const {
  std::vector<const TaskState*> waiting;
  for (const auto& task : tasks_) {
    if (!task->finished) waiting.push_back(task.get());
  }
  std::sort(waiting.begin(), waiting.end(),
            [](const TaskState* a, const TaskState* b) { return a->sequence < b->sequence; });
  std::vector<std::string> lines;
  for (const TaskState* task : waiting) {
    std::string line = "task ";
    line += task->name ? task->name : "(unnamed)";
    if (task->scope && task->scope->owner()) line += " of " + *task->scope->owner();
    line += " waits ";
    switch (task->wait) {
      case WaitKind::None: line += "to run"; break;
      case WaitKind::GameSeconds: line += "for game time"; break;
      case WaitKind::RealSeconds: line += "for real time"; break;
      case WaitKind::NextFrame: line += "for the next frame"; break;
      case WaitKind::EndOfFrame: line += "for the end of the frame"; break;
      case WaitKind::FixedTick: line += "for a fixed tick"; break;
      case WaitKind::Until: line += "for a condition"; break;
      case WaitKind::State: line += "for a change"; break;
      case WaitKind::Motion: line += "for a motion's next frame"; break;
      case WaitKind::MotionTick: line += "for a motion's next fixed tick"; break;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

TaskRef TaskScope::start(Task task, const char* name) {
  if (name) task.state_->name = name;
  if (tasks_.size() >= tidyAt_) {
    std::erase_if(tasks_, [](const TaskRef& ref) { return ref.done(); });
    tidyAt_ = std::max<std::size_t>(16, 2 * tasks_.size());
  }
  task.state_->scope = this;
  TaskRef ref = scheduler_->start(std::move(task));
  if (!ref.done()) tasks_.push_back(ref);
  return ref;
}

void TaskScope::stopAll() {
  auto tasks = std::move(tasks_);
  tasks_.clear();
  for (const TaskRef& ref : tasks) ref.stop();
}

std::size_t TaskScope::liveCount() const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const TaskRef& ref) { return !ref.done(); }));
}

}  // namespace platform
