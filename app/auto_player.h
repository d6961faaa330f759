#pragma once
// Plays the user's seat by itself through the real buttons, at human-like moments: it
// sometimes lets the betting time run out, picks among the quick bets and all in, takes
// random allowed actions (doubles and insurance included) and closes notices. In the lobby
// it now and then picks another table, takes the free gold when it has none, and plays.
// Now and then it closes a rewarded video early, or leaves the table and comes back.
// It lives across scenes.

#include <functional>

#include "platform/component.h"
#include "platform/task.h"

namespace platform {
class GameObject;
}

namespace razuzo {

class AutoPlayer : public platform::Component {
 public:
  // Called once when the user has no gold and none can be had: the run cannot go on.
  std::function<void()> onOutOfGold;

 protected:
  void start() override;

 private:
  platform::Task play();
  platform::Task bet();
  platform::Task act();
  platform::Task closeNotice();
  platform::Task visitLobby();
  platform::Task takeFreeGold();
  platform::Task leaveTable();
  platform::Task closeLobbyNotice();
  void press(platform::GameObject* button);
  float humanDelay(float from, float to);

  bool outOfGold_ = false;
};

}  // namespace razuzo
