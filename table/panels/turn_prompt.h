#pragma once
// Tells the player when the table waits for them and what they can do: "Place your bet"
// over the quick bets, "Your move" over the actions until the first of them is taken, and a
// glow round their seat for as long as the table waits for them.

#include "platform/component.h"

namespace platform {
class GameObject;
}

namespace razuzo {

class TurnPrompt : public platform::Component {
 public:
  static constexpr const char* BET_TEXT = "Place your bet";
  static constexpr const char* MOVE_TEXT = "Your move";

  platform::GameObject* betPrompt = nullptr;   // over the quick-bet panel
  platform::GameObject* movePrompt = nullptr;  // over the action panel
  platform::GameObject* seatGlow = nullptr;    // round the user's avatar

  TurnPrompt() { receiveUpdates(); }

  // Adds a prompt line over a panel of buttons; hidden until the table waits.
  static platform::GameObject& addPrompt(platform::GameObject& panel, const char* text);

 protected:
  void start() override { update(); }
  void update() override;

 private:
  float glowSeconds_ = 0.0f;
};

}  // namespace razuzo
