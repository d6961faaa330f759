#include "round/state_runner.h"

#include <utility>

#include "platform/component.h"

namespace razuzo {

void StateRunner::enter(GameStates state, platform::Task task) {
  stop();
  state_ = state;
  const unsigned entered = ++entries_;
  platform::TaskRef started = owner_.startTask(std::move(task), toString(state));
  // The task entered a further state before its first wait: that state's task is the one
  // that runs now, and this one ends at its wait.
  if (entries_ != entered) {
    started.stop();
    return;
  }
  task_ = started;
}

void StateRunner::stop() { task_.stop(); }

}  // namespace razuzo
