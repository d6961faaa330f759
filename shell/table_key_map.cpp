#include "shell/table_key_map.h"

#include <algorithm>

#include "platform/engine.h"
#include "shell/admod_manager.h"
#include "shell/local_ad_network.h"
#include "shell/panel_key_map.h"
#include "shell/settings_manager.h"
#include "table/controller/razuzo_game_state.h"
#include "table/controller/table_keys.h"
#include "table/panels/bt_money_bet_controller.h"
#include "table/panels/bt_user_action_controller.h"
#include "table/panels/popup_notice_controller.h"

namespace razuzo {

namespace {

bool isConfirmKey(std::string_view key) {
  return std::find(PopupKeys::CONFIRM.begin(), PopupKeys::CONFIRM.end(), key) != PopupKeys::CONFIRM.end();
}

}  // namespace

std::vector<platform::GameObject*> popupButtonsForKey(platform::Engine& engine, std::string_view key) {
  std::vector<platform::GameObject*> buttons;
  const bool confirm = isConfirmKey(key);
  const bool close = key == PopupKeys::CLOSE;
  if (!confirm && !close) return buttons;
  AdmodManager* ads = AdmodManager::Instance.get();
  if (ads && &ads->engine() == &engine) {
    if (const auto* network = dynamic_cast<const LocalAdNetwork*>(&ads->network())) {
      // Confirming leaves a video only once it has paid: a stray Enter must not cost the reward.
      if (network->videoShown() && (close || network->videoProgress() >= 1.0f)) {
        buttons.push_back(network->videoCloseButton());
      }
      if (network->interstitialShown() && close) buttons.push_back(network->interstitialCloseButton());
    }
  }
  // The notice has one way out, which carries on with what it announced.
  if (platform::GameObject* ok = engine.find("popups/popup_notice/bt_close")) buttons.push_back(ok);
  return buttons;
}

bool noticeUp(platform::Engine& engine) {
  const platform::GameObject* popup = engine.find("popups/popup_notice");
  const auto* notice = popup ? popup->getComponent<PopupNoticeController>() : nullptr;
  return notice && notice->isShown();
}

std::vector<platform::GameObject*> tableButtonsForKey(platform::Engine& engine, std::string_view key) {
  std::vector<platform::GameObject*> buttons = popupButtonsForKey(engine, key);
  platform::GameObject* panel = engine.find("popups/panel_setting");
  const SettingManager* settings = SettingManager::Instance.get();
  const bool panelShown = panel && settings && settings->isShown();
  // A notice asked for while the settings panel is open waits under it, still as the pause
  // holds its slide, and the panel keeps its keys until it closes.
  if (noticeUp(engine) && !panelShown) return buttons;
  auto add = [&](platform::GameObject* button) {
    if (button) buttons.push_back(button);
  };
  const bool confirm = isConfirmKey(key);
  // The question before leaving answers its keys over the panel it stands on.
  if (confirm) add(engine.find("popups/panel_setting/confirm_leave/bt_leave"));
  // The settings panel, shown, covers the table: its own keys are the only ones.
  if (panelShown) {
    for (platform::GameObject* button : settingsPanelButtonsForKey(*panel, key)) add(button);
  }
  if (key == TableKeys::SETTINGS) {
    add(engine.find("popups/panel_setting/confirm_leave/bt_stay"));
    // Closes an open panel, or opens it: the open panel covers its own opening button.
    add(engine.find("popups/panel_setting/close"));
    add(engine.find("canvas/setting"));
    return buttons;
  }
  if (panelShown) return buttons;
  if (const RazuzoGameState* controller = RazuzoGameState::Instance.get()) {
    if (const BtMoneyBetController* bets = controller->btMoneyBetController) {
      if (key == TableKeys::QUICK_BETS[0]) add(bets->bt_money_small);
      if (key == TableKeys::QUICK_BETS[1]) add(bets->bt_money_normal);
      if (key == TableKeys::QUICK_BETS[2]) add(bets->bt_money_big);
      if (key == TableKeys::ALL_IN) add(bets->bt_money_all);
    }
  }
  if (const BtUserActionController* actions = BtUserActionController::Instance.get()) {
    if (key == TableKeys::HIT) add(actions->bt_Hit);
    if (key == TableKeys::STAND) add(actions->bt_Stand);
    if (key == TableKeys::DOUBLE) add(actions->bt_Double);
    if (key == TableKeys::INSURANCE) add(actions->bt_Insurance);
  }
  return buttons;
}

}  // namespace razuzo
