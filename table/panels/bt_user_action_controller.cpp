/*
 * Offers the user the moves allowed now and slides their panel in or out. onShowPanelUserAction
 * switches the buttons, then sets "isShow" on the animator of the same object. awake publishes
 * Instance, through which TurnPrompt finds the panel.
 */
#include "table/panels/bt_user_action_controller.h"

#include <array>

#include "platform/animator.h"

namespace razuzo {

void BtUserActionController::awake() { Instance = selfRef(this); }

void BtUserActionController::onShowPanelUserAction(bool isShowHit, bool isShowStand, bool isShowDouble,
                                                   bool isShowInsurance) {
  const std::array<platform::GameObject*, 4> buttons{bt_Hit, bt_Stand, bt_Double, bt_Insurance};
  const std::array<bool, 4> flags{isShowHit, isShowStand, isShowDouble, isShowInsurance};
  for (platform::GameObject* button : buttons) {
    if (button) button->setActive(false);
  }
  // Both arrays keep the same order, so flags[2] decides bt_Double.
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    if (flags[index] && buttons[index]) buttons[index]->setActive(true);
  }
  // With no move allowed, the panel leaves instead of standing empty.
  if (isShowHit || isShowStand || isShowDouble || isShowInsurance) {
    onShowPanel();
  } else {
    onHidePanel();
  }
}

void BtUserActionController::onShowPanel() {
  if (auto* animator = getComponent<platform::Animator>()) animator->setBool("isShow", true);
}

void BtUserActionController::onHidePanel() {
  if (auto* animator = getComponent<platform::Animator>()) animator->setBool("isShow", false);
}

}  // namespace razuzo
