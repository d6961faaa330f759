/*
 * Turns a key into the buttons it may press, found by their paths in the scene. The layers are
 * asked from the top down: a notice, then the settings panel, then the statistics, and last the
 * bare lobby. Each open layer returns early, so a key never reaches the buttons it covers.
 */
#include "shell/lobby_key_map.h"

#include <string>

#include "platform/engine.h"
#include "shell/lobby_manager.h"
#include "shell/lobby_scene.h"
#include "shell/panel_key_map.h"
#include "shell/statistics_panel.h"
#include "shell/table_key_map.h"

namespace razuzo {

std::vector<platform::GameObject*> lobbyButtonsForKey(platform::Engine& engine, std::string_view key) {
  std::vector<platform::GameObject*> buttons = popupButtonsForKey(engine, key);
  // The play keys also answer a notice; without this return they could start the table from behind
  // it.
  if (noticeUp(engine)) return buttons;
  auto add = [&](std::string_view path) {
    if (platform::GameObject* button = engine.find(path)) buttons.push_back(button);
  };
  // A panel over the lobby takes the keys, Escape closing it: the settings, with the comfort
  // panel on them, or the statistics.
  const LobbyManager* lobby = LobbyManager::Instance.get();
  if (lobby && lobby->isSettingShown()) {
    if (platform::GameObject* panel = engine.find("popups/panel_setting")) {
      for (platform::GameObject* button : settingsPanelButtonsForKey(*panel, key)) buttons.push_back(button);
    }
    // Added after the panel's own buttons, so one of those that can be pressed takes the key
    // before the whole panel closes.
    if (key == LobbyKeys::SETTINGS) add("popups/panel_setting/close");
    return buttons;
  }
  const platform::GameObject* canvas = engine.find("canvas");
  const StatisticsPanel* statistics = canvas ? canvas->getComponent<StatisticsPanel>() : nullptr;
  if (statistics && statistics->isShown()) {
    if (key == PanelKeys::EXPORT) add("popups/panel_statistics/bt_export");
    if (key == LobbyKeys::SETTINGS) add("popups/panel_statistics/close");
    return buttons;
  }
  if (key == LobbyKeys::SETTINGS) add("canvas/bt_setting");
  if (key == LobbyKeys::PLAY[0] || key == LobbyKeys::PLAY[1]) {
    add("canvas/bt_play");
  }
  for (std::size_t index = 0; index < LobbyKeys::TABLES.size(); ++index) {
    // The key's place in the list is the button's number: the second key presses bt_city_1.
    if (key == LobbyKeys::TABLES[index]) add("canvas/panel_city/bt_city_" + std::to_string(index));
  }
  return buttons;
}

std::vector<platform::GameObject*> sceneButtonsForKey(platform::Engine& engine, std::string_view key) {
  if (engine.sceneName() == kLobbySceneName) return lobbyButtonsForKey(engine, key);
  return tableButtonsForKey(engine, key);
}

}  // namespace razuzo
