#pragma once
// Whose turn it is, at a seat: a golden glow round the avatar of the seat the table waits
// for, and beside the countdown ring the whole seconds of the betting time it has left.

#include "platform/component.h"

namespace platform {
class GameObject;
class Slider;
class TextLabel;
}  // namespace platform

namespace razuzo {

// Shows the seconds the seat's countdown ring has left, while it runs.
class CountdownBadge : public platform::Component {
 public:
  platform::Slider* ring = nullptr;
  platform::GameObject* badge = nullptr;
  platform::TextLabel* seconds = nullptr;

  CountdownBadge() { receiveUpdates(); }

 protected:
  void start() override { update(); }
  void update() override;

 private:
  int shownSeconds_ = -1;
};

// Adds, under a seat built by buildSeat, the seconds badge and (for the user's seat) the
// glow, hidden; returns the glow, or nullptr.
platform::GameObject* addTurnMarks(platform::GameObject& seat, bool glow);

}  // namespace razuzo
