#include "shell/comfort_panel.h"

#include <functional>
#include <string>
#include <string_view>

#include "content/art.h"
#include "platform/canvas_group.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/image_element.h"
#include "round/comfort_settings.h"
#include "round/razuzo_manager.h"
#include "round/round_shuffle.h"
#include "shell/panel_key_map.h"
#include "shell/scene_parts.h"
#include "table/controller/table_layout.h"

namespace razuzo {

namespace {

using content::Art;
using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

constexpr Vec2 kButton{3.4f, 1.1f};
constexpr Vec2 kPanel{10.0f, 9.0f};
// Wide enough for the player seed's sixteen digits at 12 px lines on an 800x600 screen.
constexpr Vec2 kSwitch{8.6f, 1.1f};

std::string speedText(platform::SettingsStore& store) {
  return "Speed " + std::to_string(ComfortSettings::speed(store)) + "x";
}

std::string switchText(platform::SettingsStore& store, const char* key, const std::string& name) {
  return name + (ComfortSettings::on(store, key) ? ": on" : ": off");
}

std::string seedText(platform::SettingsStore& store) {
  return "Player seed " + RoundShuffle::playerSeed(store) + " · new";
}

// A wide switch whose caption says its state; `press` changes it and gives the new caption.
void addSwitch(GameObject& parent, const std::string& name, std::string_view key, Vec3 at, const std::string& caption,
               std::function<std::string()> press) {
  platform::Engine& engine = parent.engine();
  auto& button = addButton(engine, parent, name, at, content::sprite(Art::ButtonWide), kSwitch, {});
  addPanelKeyCap(button.gameObject(), kSwitch, key);
  auto& label = addText(engine, button.gameObject(), "tx_" + name, {}, caption, TableSizes::buttonTextSize * 0.85f,
                        {kSwitch.x - 0.4f, 0.7f});
  button.onClick = [press = std::move(press), ref = button.gameObject().ref(), &label] {
    if (ref) label.text = press();
  };
}

// Closes the comfort panel with the settings panel it stands on, so that it is not found
// still open the next time the settings are shown.
class CloseWithPanel : public platform::Component {
 public:
  platform::Ref<GameObject> box;
  CloseWithPanel() { receiveUpdates(); }
  void update() override {
    if (!fade_) fade_ = gameObject().getComponent<platform::CanvasGroup>();
    GameObject* shown = box.get();
    if (fade_ && shown && shown->activeSelf() && fade_->alpha <= 0.0f) shown->setActive(false);
  }

 private:
  // A component stays on its object for the object's life.
  const platform::CanvasGroup* fade_ = nullptr;
};

}  // namespace

void addComfortSettings(GameObject& panel, Vec3 buttonPlace) {
  platform::Engine& engine = panel.engine();
  platform::SettingsStore& store = engine.settings();
  // The button first, so that the panel it opens lies over it.
  auto& open = addButton(engine, panel, "comfort", buttonPlace, content::sprite(Art::ButtonWide), kButton, {});
  addPanelKeyCap(open.gameObject(), kButton, PanelKeys::COMFORT);
  addText(engine, open.gameObject(), "tx_comfort", {}, "Comfort", TableSizes::buttonTextSize * 0.85f,
          {kButton.x - 0.3f, 0.7f});
  GameObject& box = place(engine, panel, "comfort_panel", {});
  // The settings under it are shaded and take no press: one panel at a time is the one in use.
  auto& dim = place(engine, box, "dim", {}).addComponent<platform::ImageElement>();
  dim.sprite = content::sprite(Art::PanelDim);
  dim.size = {80.0f, 40.0f};
  dim.raycastTarget = true;
  addImage(box, content::sprite(Art::PanelSetting), kPanel).raycastTarget = true;
  addText(engine, box, "tx_title", {0.0f, kPanel.y * 0.5f - 0.75f, 0.0f}, "Comfort", 0.55f, {6.0f, 0.8f});
  addSwitch(box, "speed", PanelKeys::SPEED, {0.0f, 2.3f, 0.0f}, speedText(store), [&engine] {
    const int speed = ComfortSettings::nextSpeed(engine.settings());
    // At the table the new speed holds from now on; the lobby keeps its own.
    if (RazuzoManager::Instance) engine.clock().setPace(speed);
    return speedText(engine.settings());
  });
  addSwitch(box, "four_colour", PanelKeys::FOUR_COLOUR, {0.0f, 1.05f, 0.0f},
            switchText(store, ComfortSettings::KEY_FOUR_COLOUR, "Four-colour deck"), [&engine] {
              ComfortSettings::toggle(engine.settings(), ComfortSettings::KEY_FOUR_COLOUR);
              return switchText(engine.settings(), ComfortSettings::KEY_FOUR_COLOUR, "Four-colour deck");
            });
  addSwitch(box, "large_index", PanelKeys::LARGE_INDEX, {0.0f, -0.2f, 0.0f},
            switchText(store, ComfortSettings::KEY_LARGE_INDEX, "Large indices"), [&engine] {
              ComfortSettings::toggle(engine.settings(), ComfortSettings::KEY_LARGE_INDEX);
              return switchText(engine.settings(), ComfortSettings::KEY_LARGE_INDEX, "Large indices");
            });
  addSwitch(box, "reduced_motion", PanelKeys::REDUCED_MOTION, {0.0f, -1.45f, 0.0f},
            switchText(store, ComfortSettings::KEY_REDUCED_MOTION, "Reduced motion"), [&engine] {
              ComfortSettings::toggle(engine.settings(), ComfortSettings::KEY_REDUCED_MOTION);
              return switchText(engine.settings(), ComfortSettings::KEY_REDUCED_MOTION, "Reduced motion");
            });
  // The player's own part of every shuffle's key: a new one makes every deck from now on anew.
  addSwitch(box, "player_seed", PanelKeys::PLAYER_SEED, {0.0f, -2.9f, 0.0f}, seedText(store), [&engine] {
    engine.settings().setString(RoundShuffle::KEY_PLAYER_SEED, FairShuffle::newPlayerSeed());
    return seedText(engine.settings());
  });
  const platform::Ref<GameObject> boxRef = box.ref();
  auto& close = addButton(engine, box, "close", {kPanel.x * 0.5f - 0.7f, kPanel.y * 0.5f - 0.65f, 0.0f},
                          content::sprite(Art::ButtonClose), TableSizes::closeButton, [boxRef] {
                            if (GameObject* shown = boxRef.get()) shown->setActive(false);
                          });
  addCloseKeyCap(close.gameObject(), TableSizes::closeButton);
  box.setActive(false);
  panel.addComponent<CloseWithPanel>().box = boxRef;
  open.onClick = [boxRef] {
    if (GameObject* shown = boxRef.get()) shown->setActive(true);
  };
}

}  // namespace razuzo
