#pragma once
// The lobby's keys, and which button a key presses in the scene on screen, in the order to
// try them: the first that a finger could press right now takes the key.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "table/controller/table_keys.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace razuzo {

struct LobbyKeys {
  // Play; a notice over the lobby takes them first, as its OK.
  static constexpr std::array<const char*, 2> PLAY{"return", "space"};
  // The table backgrounds, by index: the keys of the table's quick bets, as the two never meet.
  static constexpr std::array<const char*, 3> TABLES = TableKeys::QUICK_BETS;
  static constexpr const char* SETTINGS = TableKeys::SETTINGS;

  // What a button shows of its key: "Enter", "1", "Esc".
  static std::string hint(std::string_view key) { return key == PLAY[0] ? "Enter" : TableKeys::hint(key); }
};

std::vector<platform::GameObject*> lobbyButtonsForKey(platform::Engine& engine, std::string_view key);

// The lobby's buttons for a key while the lobby is on screen, the table's otherwise.
std::vector<platform::GameObject*> sceneButtonsForKey(platform::Engine& engine, std::string_view key);

}  // namespace razuzo
