#include "platform/task.h"

#include <algorithm>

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
  Task childTask(std::move(child));
  TaskRef ref = self.scope ? self.scope->start(std::move(childTask)) : self.scheduler->start(std::move(childTask));
  if (ref.done()) return false;
  self.scheduler->suspend(self, waitUntil([ref] { return ref.done(); }));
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

Scheduler::~Scheduler() {
  // Destroying the frames runs the tasks' destructors; a destructor that starts or stops a
  // task must not see a half-cleared list, so take the list first.
  auto tasks = std::move(tasks_);
  for (auto& state : tasks) release(*state);
}

TaskRef Scheduler::start(Task task) {
  std::shared_ptr<TaskState> state = std::move(task.state_);
  state->scheduler = this;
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
  hasFinished_ = true;
  state.condition = nullptr;
  if (state.handle) {
    auto handle = state.handle;
    state.handle = nullptr;
    handle.destroy();
  }
}

void Scheduler::suspend(TaskState& state, const Wait& wait) {
  state.wait = wait.kind;
  switch (wait.kind) {
    case WaitKind::GameSeconds:
      state.deadline = clock_.gameTime() + wait.seconds;
      state.dueFrame = frame_ + 1;
      break;
    case WaitKind::RealSeconds:
      state.deadline = clock_.realTime() + wait.seconds;
      state.dueFrame = frame_ + 1;
      break;
    case WaitKind::NextFrame:
      state.dueFrame = frame_ + 1;
      break;
    case WaitKind::Until:
      state.condition = wait.condition;
      state.dueFrame = frame_ + 1;
      break;
    case WaitKind::EndOfFrame:
      state.dueFrame = endOfFrameDone_ ? frame_ + 1 : frame_;
      break;
    case WaitKind::FixedTick:
      state.dueFrame = tick_ + 1;
      break;
    case WaitKind::None:
      break;
  }
}

void Scheduler::resume(TaskState& state) {
  state.wait = WaitKind::None;
  state.running = true;
  state.handle.resume();
  state.running = false;
  if (state.handle.done() || state.stopRequested) release(state);
  if (state.error) {
    auto error = state.error;
    state.error = nullptr;
    std::rethrow_exception(error);
  }
}

void Scheduler::beginFrame(std::uint64_t frame) {
  frame_ = frame;
  endOfFrameDone_ = false;
}

bool Scheduler::isDue(const TaskState& state, Pass pass, std::uint64_t tick) const {
  switch (state.wait) {
    case WaitKind::GameSeconds:
      return pass == Pass::Frame && frame_ >= state.dueFrame && clock_.gameTime() + kTimeEpsilon >= state.deadline;
    case WaitKind::RealSeconds:
      return pass == Pass::Frame && frame_ >= state.dueFrame && clock_.realTime() + kTimeEpsilon >= state.deadline;
    case WaitKind::NextFrame:
      return pass == Pass::Frame && frame_ >= state.dueFrame;
    case WaitKind::Until:
      return pass == Pass::Frame && frame_ >= state.dueFrame && state.condition();
    case WaitKind::EndOfFrame:
      return pass == Pass::EndOfFrame && frame_ >= state.dueFrame;
    case WaitKind::FixedTick:
      return pass == Pass::FixedTick && tick >= state.dueFrame;
    case WaitKind::None:
      return false;
  }
  return false;
}

void Scheduler::runPass(Pass pass, std::uint64_t tick) {
  // Tasks started during the pass are appended and wait for a later pass.
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TaskState* state = tasks_[i].get();
    if (state->finished || state->running || !isDue(*state, pass, tick)) continue;
    std::shared_ptr<TaskState> keep = tasks_[i];
    resume(*state);
  }
  if (hasFinished_) {
    hasFinished_ = false;
    std::erase_if(tasks_, [](const std::shared_ptr<TaskState>& state) { return state->finished; });
  }
}

void Scheduler::resumeFixedTick(std::uint64_t tick) {
  tick_ = tick;
  runPass(Pass::FixedTick, tick);
}

void Scheduler::resumeFrame() { runPass(Pass::Frame, tick_); }

void Scheduler::resumeEndOfFrame() {
  endOfFrameDone_ = true;
  runPass(Pass::EndOfFrame, tick_);
}

std::size_t Scheduler::taskCount() const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const auto& state) { return !state->finished; }));
}

TaskRef TaskScope::start(Task task) {
  if (tasks_.size() >= 16) std::erase_if(tasks_, [](const TaskRef& ref) { return ref.done(); });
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
  return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const TaskRef& ref) { return !ref.done(); }));
}

}  // namespace platform
