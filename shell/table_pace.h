#pragma once
// Runs the table at the speed the player chose (1x, 2x or 4x): every wait of the round and
// every flight shortens together, and the lobby runs at its own pace again.

#include "platform/component.h"

namespace razuzo {

class TablePace : public platform::Component {
 public:
  // Takes a speed chosen while the table is open.
  void apply();

 protected:
  void awake() override { apply(); }
  void onDestroy() override;
};

}  // namespace razuzo
