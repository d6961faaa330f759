#pragma once
// The action panel: Hit, Stand, Double and Insurance, of which only the allowed show.

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace razuzo {

class BtUserActionController : public platform::Component {
 public:
  static inline platform::Ref<BtUserActionController> Instance;

  platform::GameObject* bt_Hit = nullptr;
  platform::GameObject* bt_Stand = nullptr;
  platform::GameObject* bt_Double = nullptr;
  platform::GameObject* bt_Insurance = nullptr;

  void onShowPanelUserAction(bool isShowHit, bool isShowStand, bool isShowDouble, bool isShowInsurance);
  void onShowPanel();
  void onHidePanel();

 protected:
  void awake() override;
};

}  // namespace razuzo
