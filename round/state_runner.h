#pragma once
// The round's current state and the one task that runs it. Entering a state ends the task
// of the state before, so a task never acts for a state the round has left.

#include "platform/task.h"
#include "round/game_states.h"

namespace platform {
class Component;
}

namespace razuzo {

class StateRunner {
 public:
  // The state's tasks belong to the owner's scene object and end with it.
  explicit StateRunner(platform::Component& owner) : owner_(owner) {}

  GameStates state() const { return state_; }
  // Stops the running task, then records the state and starts its task, which runs up to
  // its first wait inside this call. A task may enter the next state itself: it then ends at
  // its next wait.
  void enter(GameStates state, platform::Task task);
  // Ends the running task and starts none; the state stays as it was.
  void stop();
  bool running() const { return !task_.done(); }
  // A state has been entered since the runner was made.
  bool entered() const { return entries_ > 0; }

 private:
  platform::Component& owner_;
  GameStates state_ = GameStates::GAME_START;
  platform::TaskRef task_;
  unsigned entries_ = 0;
};

}  // namespace razuzo
