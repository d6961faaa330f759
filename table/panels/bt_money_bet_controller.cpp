/*
 * Fills the quick-bet buttons and turns a press into a bet on the round. onSetMoneyBet comes
 * before a press, because onClickBtBet sends the stored amounts and never reads the labels.
 * Showing is separate: onShow and onHide only set the animator's "isShow", which the slide clips
 * act on.
 */
#include "table/panels/bt_money_bet_controller.h"

#include <array>

#include "platform/text_label.h"
#include "round/razuzo_manager.h"
#include "rules/money_text.h"

namespace razuzo {

namespace {

// The amount goes on the button's first child, so the all-in button's second caption is left
// alone.
platform::TextLabel* labelOf(platform::GameObject* button) {
  if (!button || button->childCount() == 0) return nullptr;
  return button->child(0)->getComponent<platform::TextLabel>();
}

}  // namespace

void BtMoneyBetController::onSetMoneyBet(const std::vector<std::int64_t>& listMoneyBet, std::int64_t maxbet) {
  const std::array<platform::GameObject*, 3> buttons{bt_money_small, bt_money_normal, bt_money_big};
  const std::array<std::int64_t*, 3> amounts{&money_bet_small, &money_bet_normal, &money_bet_big};
  // All three are hidden first, so a list of two amounts leaves bt_money_big hidden.
  for (platform::GameObject* button : buttons) {
    if (button) button->setActive(false);
  }
  for (std::size_t place = 0; place < buttons.size() && place < listMoneyBet.size(); ++place) {
    if (platform::GameObject* button = buttons[place]) {
      button->setActive(true);
      if (platform::TextLabel* label = labelOf(button)) label->text = MoneyText::full(listMoneyBet[place]);
    }
    *amounts[place] = listMoneyBet[place];
  }
  money_allin = maxbet;
  if (platform::TextLabel* label = labelOf(bt_money_all)) label->text = MoneyText::full(maxbet);
}

void BtMoneyBetController::onShow() {
  if (animaControl) animaControl->setBool("isShow", true);
}

void BtMoneyBetController::onHide() {
  if (animaControl) animaControl->setBool("isShow", false);
}

void BtMoneyBetController::onClickBtBet(int type) {
  // Stays null for a type outside 0 to 3: no bet is sent, yet the panel still hides.
  const std::int64_t* amount = nullptr;
  switch (type) {
    case 0: amount = &money_bet_small; break;
    case 1: amount = &money_bet_normal; break;
    case 2: amount = &money_bet_big; break;
    case 3: amount = &money_allin; break;
    default: break;
  }
  if (amount && RazuzoManager::Instance) RazuzoManager::Instance->onPlayerBet(0, *amount);
  onHide();
}

}  // namespace razuzo
