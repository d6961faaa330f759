/*
 * Turns a pressed key into the buttons it stands for on a settings panel, and draws the caps that
 * show those keys. The lookup runs from the key through a table to a child's name, then to the
 * object of that name on the given panel; the buttons are returned, not pressed. Which table is
 * read depends on what is open on the panel at that moment. The names must match those the panels
 * give their buttons, such as "sound" and "advice".
 */
#include "shell/panel_key_map.h"

#include <string>
#include <utility>

#include "content/art.h"
#include "platform/game_object.h"
#include "shell/scene_parts.h"
#include "table/panels/panel_templates.h"

namespace razuzo {

namespace {

using Named = std::pair<const char*, const char*>;  // a key and the name of its button

constexpr std::array<Named, 6> kComfortButtons{{{PanelKeys::SPEED, "speed"},
                                                {PanelKeys::FOUR_COLOUR, "four_colour"},
                                                {PanelKeys::LARGE_INDEX, "large_index"},
                                                {PanelKeys::REDUCED_MOTION, "reduced_motion"},
                                                {PanelKeys::PLAYER_SEED, "player_seed"},
                                                {PanelKeys::CLOSE, "close"}}};

// The lobby's panel has no way to the lobby nor backgrounds: those are only found at the table.
constexpr std::array<Named, 8> kSettingsButtons{{{PanelKeys::MUSIC, "sound"},
                                                 {PanelKeys::EFFECTS, "effects"},
                                                 {PanelKeys::ADVICE, "advice"},
                                                 {PanelKeys::COMFORT, "comfort"},
                                                 {PanelKeys::LOBBY, "exit"},
                                                 {PanelKeys::TABLES[0], "background_0"},
                                                 {PanelKeys::TABLES[1], "background_1"},
                                                 {PanelKeys::TABLES[2], "background_2"}}};

// Compares the text of the keys and goes on after a match, so rows sharing a key would each add a
// button. A name with no child adds nothing, which lets one table serve panels with fewer buttons.
template <std::size_t N>
void addNamed(platform::GameObject& parent, const std::array<Named, N>& named, std::string_view key,
              std::vector<platform::GameObject*>& buttons) {
  for (const auto& [name, child] : named) {
    if (key != name) continue;
    if (platform::GameObject* button = parent.findChild(child)) buttons.push_back(button);
  }
}

bool active(const platform::GameObject* object) { return object && object->activeSelf(); }

}  // namespace

std::vector<platform::GameObject*> settingsPanelButtonsForKey(platform::GameObject& panel, std::string_view key) {
  std::vector<platform::GameObject*> buttons;
  if (active(panel.findChild("confirm_leave"))) return buttons;
  // This returns even when no row matched: with the comfort panel open, "m" gives an empty list
  // instead of reaching the music switch under it.
  if (platform::GameObject* comfort = panel.findChild("comfort_panel"); active(comfort)) {
    addNamed(*comfort, kComfortButtons, key, buttons);
    return buttons;
  }
  addNamed(panel, kSettingsButtons, key, buttons);
  return buttons;
}

void addPanelKeyCap(platform::GameObject& button, platform::Vec2 buttonSize, std::string_view key) {
  addKeyCap(button, TableKeys::hint(key), TableSizes::keyCap.x, buttonSize);
}

void addCloseKeyCap(platform::GameObject& button, platform::Vec2 buttonSize) {
  constexpr platform::Vec2 kCap{0.9f, TableSizes::keyCap.y};
  // With a button 1.0 high and a cap 0.5 high, y is -0.5 - 0.25 - 0.04 = -0.79, which keeps the
  // cap's top edge 0.04 under the button.
  platform::GameObject& cap =
      place(button.engine(), button, "hint", {0.0f, -buttonSize.y * 0.5f - kCap.y * 0.5f - 0.04f, 0.0f});
  addImage(cap, content::sprite(content::Art::KeyCap), kCap);
  addText(button.engine(), cap, "tx_hint", {}, TableKeys::hint(PanelKeys::CLOSE), TableSizes::buttonHintSize,
          {kCap.x - 0.1f, kCap.y - 0.04f}, 0.0f)
      .colour = {0.12f, 0.12f, 0.14f, 1.0f};
}

}  // namespace razuzo
