#pragma once
// Tells the player when the table waits for them and what they can do: "Place your bet"
// over the quick bets, "Your move" over the actions until the first of them is taken, and a
// glow round their seat for as long as the table waits for them.

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace razuzo {

class TurnPrompt : public platform::Component {
 public:
  static constexpr const char* BET_TEXT = "Place your bet";
  static constexpr const char* MOVE_TEXT = "Your move";

  platform::Ref<platform::GameObject> betPrompt;   // over the quick-bet panel
  platform::Ref<platform::GameObject> movePrompt;  // over the action panel
  platform::Ref<platform::GameObject> seatGlow;    // round the user's avatar

  TurnPrompt() { receiveUpdates(); }

  // Adds a prompt line over a panel of buttons; hidden until the table waits.
  static platform::GameObject& addPrompt(platform::GameObject& panel, const char* text);

 protected:
  void start() override { update(); }
  void update() override;
};

}  // namespace razuzo
