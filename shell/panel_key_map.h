#pragma once
// The keys of the settings panels, the lobby's and the table's alike, and of the comfort and
// statistics panels on them; which of their buttons a key presses; and the caps that show
// the keys on the buttons. Escape closes whichever panel is on top.

#include <array>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "table/controller/table_keys.h"

namespace platform {
class GameObject;
}  // namespace platform

namespace razuzo {

struct PanelKeys {
  static constexpr const char* MUSIC = "m";
  static constexpr const char* EFFECTS = "e";
  static constexpr const char* ADVICE = "a";
  static constexpr const char* COMFORT = "c";
  static constexpr const char* LOBBY = "l";
  // The table backgrounds by index, as the lobby chooses them.
  static constexpr std::array<const char*, 3> TABLES = TableKeys::QUICK_BETS;
  static constexpr const char* CLOSE = TableKeys::SETTINGS;
  // The comfort panel's switches.
  static constexpr const char* SPEED = "s";
  static constexpr const char* FOUR_COLOUR = "f";
  static constexpr const char* LARGE_INDEX = "i";
  static constexpr const char* REDUCED_MOTION = "r";
  static constexpr const char* PLAYER_SEED = "p";
  // The statistics panel's CSV.
  static constexpr const char* EXPORT = "e";
};

// The buttons of a shown settings panel for a key, the open comfort panel's first: while it is
// open it lies over the settings and takes their keys. Nothing while the panel's question
// before leaving stands over it, which answers its own keys.
std::vector<platform::GameObject*> settingsPanelButtonsForKey(platform::GameObject& panel, std::string_view key);

// A key's cap astride the top left corner of a panel's button of this size.
void addPanelKeyCap(platform::GameObject& button, platform::Vec2 buttonSize, std::string_view key);
// Escape's cap under a panel's round close button of this size, as under the settings' own.
void addCloseKeyCap(platform::GameObject& button, platform::Vec2 buttonSize);

}  // namespace razuzo
