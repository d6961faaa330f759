#pragma once
// Until the lobby exists, the headless run stands in for it: a user who arrives without
// gold gets the 10,000 gold a rewarded video there would give, and the table opens again.

#include "platform/component.h"

namespace platform {
class Engine;
}

namespace razuzo {

class LobbyStandIn : public platform::Component {
 public:
  int grants = 0;  // how many times this visit granted gold

 protected:
  void start() override;
};

void buildLobbyStandIn(platform::Engine& engine);

}  // namespace razuzo
