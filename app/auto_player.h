#pragma once
// Plays the user's seat by itself through the real buttons, at human-like moments: it
// sometimes lets the betting time run out, picks among the quick bets and all in, takes
// random allowed actions (doubles and insurance included) and closes notices.

#include "platform/component.h"
#include "platform/task.h"

namespace platform {
class GameObject;
}

namespace razuzo {

class AutoPlayer : public platform::Component {
 protected:
  void start() override;

 private:
  platform::Task play();
  platform::Task bet();
  platform::Task act();
  platform::Task closeNotice();
  void press(platform::GameObject* button);
  float humanDelay(float from, float to);
};

}  // namespace razuzo
