#include "shell/lobby_key_map.h"

#include <string>

#include "platform/engine.h"
#include "shell/lobby_scene.h"
#include "shell/table_key_map.h"

namespace razuzo {

std::vector<platform::GameObject*> lobbyButtonsForKey(platform::Engine& engine, std::string_view key) {
  std::vector<platform::GameObject*> buttons = popupButtonsForKey(engine, key);
  if (noticeUp(engine)) return buttons;
  auto add = [&](std::string_view path) {
    if (platform::GameObject* button = engine.find(path)) buttons.push_back(button);
  };
  if (key == LobbyKeys::SETTINGS) {
    // Closes an open panel, or opens it: the open panel covers its own opening button.
    add("popups/panel_setting/close");
    add("popups/panel_statistics/close");
    add("canvas/bt_setting");
  }
  if (key == LobbyKeys::PLAY[0] || key == LobbyKeys::PLAY[1]) {
    add("canvas/bt_play");
  }
  for (std::size_t index = 0; index < LobbyKeys::TABLES.size(); ++index) {
    if (key == LobbyKeys::TABLES[index]) add("canvas/panel_city/bt_city_" + std::to_string(index));
  }
  return buttons;
}

std::vector<platform::GameObject*> sceneButtonsForKey(platform::Engine& engine, std::string_view key) {
  if (engine.sceneName() == kLobbySceneName) return lobbyButtonsForKey(engine, key);
  return tableButtonsForKey(engine, key);
}

}  // namespace razuzo
