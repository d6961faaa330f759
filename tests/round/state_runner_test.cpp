// The round's state runner: one state, one running task.

#include "round/state_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace state_runner_test {
namespace {

using razuzo::GameStates;

struct Owner : platform::Component {};

class StateRunner : public ::testing::Test {
 protected:
  // The order matters: the owner is created in the engine, and the runner is bound to the owner.
  platform::Engine engine;
  Owner& owner = engine.createObject("round").addComponent<Owner>();
  razuzo::StateRunner runner{owner};
  std::vector<std::string> steps;

  // Writes `name` now and again after every second of game time, for ever.
  platform::Task ticking(std::string name) {
    while (true) {
      steps.push_back(name);
      co_await platform::waitGameSeconds(1.0);
    }
  }
  platform::Task entering(GameStates next) {
    steps.push_back("enter next");
    // Replaces the very task that is making this call. It still runs on to its next wait, and
    // there it ends.
    runner.enter(next, ticking("next"));
    co_await platform::waitGameSeconds(1.0);
    steps.push_back("after entering");  // never: the state was left
  }
};

TEST_F(StateRunner, enteringAStateEndsThePreviousStatesTask) {
  runner.enter(GameStates::PLAYER_BET, ticking("bet"));
  // 64 frames make one second: "bet" is written at 0 s and 1 s, then no more. "deal" follows at 0,
  // 1, 2 and 3 s, four times.
  engine.runFrames(64);
  runner.enter(GameStates::DEAL_CARDS, ticking("deal"));
  EXPECT_EQ(runner.state(), GameStates::DEAL_CARDS);
  engine.runFrames(64 * 3);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "bet"), 2);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "deal"), 4);
  EXPECT_EQ(steps.back(), "deal");
}

TEST_F(StateRunner, aTaskThatEntersTheNextStateBeforeItsFirstWaitEndsThere) {
  runner.enter(GameStates::CHECK_CARDS, entering(GameStates::SHOWDOWN));
  // The inner enter must win: the outer one, returning later, may not put CHECK_CARDS back.
  EXPECT_EQ(runner.state(), GameStates::SHOWDOWN);
  engine.runFrames(64 * 2);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "after entering"), 0);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "next"), 3);
  runner.stop();
  engine.runFrames(64 * 2);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "next"), 3) << "stopped, nothing runs";
  // Stopping ends the task but keeps the last state.
  EXPECT_EQ(runner.state(), GameStates::SHOWDOWN);
  EXPECT_FALSE(runner.running());
}

}  // namespace
}  // namespace state_runner_test
