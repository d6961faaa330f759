#pragma once
// Plays the four bot seats: one bet per round, then hit or stand until the seat is done.

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/task.h"

namespace razuzo {

class BotController : public platform::Component {
 public:
  static inline platform::Ref<BotController> Instance;

  void onAutoBet();
  void onAutoCheckCard();

 protected:
  void awake() override;

 private:
  platform::Task botAutoBet(int playerId);
  platform::Task botAutoCheckCard(int playerId);
};

}  // namespace razuzo
