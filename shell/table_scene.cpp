#include "shell/table_scene.h"

#include <array>
#include <string>

#include "platform/animator.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/image_element.h"
#include "platform/sprite_view.h"
#include "round/bot_controller.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "shell/background_manager.h"
#include "shell/settings_manager.h"
#include "table/card_templates.h"
#include "table/chip_templates.h"
#include "table/panel_clips.h"
#include "table/panel_templates.h"
#include "table/player_controller.h"
#include "table/razuzo_animation_manager.h"
#include "table/razuzo_card_manager.h"
#include "table/razuzo_chip_manager.h"
#include "table/razuzo_game_state.h"
#include "table/seat_templates.h"

namespace razuzo {

namespace {

using platform::GameObject;
using platform::Vec3;

// The table's layout in world units (y up, 20 units from the bottom of the screen to the
// top). Index = player id; 5 is the dealer.
struct Layout {
  // Bots are designed for a square screen and widened by the screen's aspect at start.
  static constexpr std::array<Vec3, 5> seatPlaces{{{0.0f, -8.2f, 0}, {7.4f, -3.6f, 0}, {7.0f, 3.0f, 0},
                                                   {-7.0f, 3.0f, 0}, {-7.4f, -3.6f, 0}}};
  static constexpr std::array<Vec3, 6> cardPlaces{{{0.0f, -5.0f, 0}, {9.0f, -3.0f, 0}, {8.6f, 3.6f, 0},
                                                   {-8.6f, 3.6f, 0}, {-9.0f, -3.0f, 0}, {0.0f, 6.6f, 0}}};
  static constexpr std::array<Vec3, 6> chipPlaces{{{0.0f, -2.2f, 0}, {5.8f, -2.0f, 0}, {5.4f, 1.6f, 0},
                                                   {-5.4f, 1.6f, 0}, {-5.8f, -2.0f, 0}, {0.0f, 3.4f, 0}}};
  static constexpr Vec3 quickBetPanel{11.0f, -8.4f, 0};
  static constexpr Vec3 actionPanel{11.0f, -8.4f, 0};
  static constexpr Vec3 settingsButton{16.6f, 9.0f, 0};
  static constexpr Vec3 settingsPanel{0.0f, 0.0f, 0};
  static constexpr Vec3 popup{0.0f, 0.0f, 0};
  static constexpr int backgrounds = 3;
};

GameObject& place(platform::Engine& engine, GameObject& parent, const std::string& name, Vec3 at) {
  GameObject& object = engine.createObject(name, &parent);
  object.setLocalPosition(at);
  return object;
}

platform::Button& addButton(platform::Engine& engine, GameObject& parent, const std::string& name, Vec3 at,
                            std::function<void()> onClick) {
  GameObject& object = place(engine, parent, name, at);
  object.addComponent<platform::ImageElement>().sprite = {"button/" + name};
  auto& button = object.addComponent<platform::Button>();
  button.onClick = std::move(onClick);
  return button;
}

void buildSettingsPanel(platform::Engine& engine, GameObject& canvas) {
  GameObject& panel = place(engine, canvas, "panel_setting", Layout::settingsPanel);
  panel.addComponent<platform::ImageElement>().sprite = {"panel/setting"};
  auto& settings = panel.addComponent<SettingManager>();
  settings.animatorControl = &panel.addComponent<platform::Animator>();
  auto slide = makeSlideClips("isshow", Layout::settingsPanel, Layout::settingsPanel + Vec3{0.0f, 20.0f, 0});
  PanelClips& clips = *slide;
  settings.animatorControl->setClips(std::move(slide));
  settings.spriteSoundOn = {"button/sound_on"};
  settings.spriteSoundOff = {"button/sound_off"};
  auto& sound = addButton(engine, panel, "sound", {-3.0f, 2.0f, 0}, [&settings] { settings.onClickSoundSetting(); });
  settings.img_setting_sound = sound.getComponent<platform::ImageElement>();
  for (int index = 0; index < Layout::backgrounds; ++index) {
    addButton(engine, panel, "background_" + std::to_string(index), {-3.0f + 3.0f * static_cast<float>(index), -0.5f, 0},
              [&settings, index] { settings.onClickChangeBg(index); });
  }
  addButton(engine, panel, "close", {4.5f, 3.5f, 0}, [&settings] { settings.onClickExitGame(); });
  addButton(engine, panel, "exit", {0.0f, -3.0f, 0}, [&settings] { settings.onClickExit(); });
  clips.snap(panel, false);  // the panel starts hidden
}

}  // namespace

void buildTableScene(platform::Engine& engine) {
  GameObject& table = engine.createObject("table");

  auto& background = table.addComponent<BackgroundManager>();
  GameObject& backgroundImage = place(engine, table, "img_deck_bg", {});
  background.img_deck_bg = &backgroundImage.addComponent<platform::ImageElement>();
  background.img_deck_bg->size = {35.6f, 20.0f};
  for (int index = 0; index < Layout::backgrounds; ++index) {
    background.listSpriteBg.push_back({"background/" + std::to_string(index)});
    background.listSpriteCardBack.push_back({"card/back/" + std::to_string(index)});
  }

  GameObject& places = place(engine, table, "places", {});
  std::vector<GameObject*> chipPlaces, cardPlaces, seatPlaces;
  for (int id = 0; id < 6; ++id) {
    const std::string suffix = std::to_string(id);
    chipPlaces.push_back(&place(engine, places, "pos_chip_" + suffix, Layout::chipPlaces[id]));
    cardPlaces.push_back(&place(engine, places, "pos_card_" + suffix, Layout::cardPlaces[id]));
    if (id < 5) seatPlaces.push_back(&place(engine, places, "pos_player_" + suffix, Layout::seatPlaces[id]));
  }
  GameObject& deck = place(engine, table, "deck", {4.41f, 8.87f, 0});
  deck.addComponent<platform::SpriteView>().sprite = {"card/back/0"};

  GameObject& seats = place(engine, table, "seats", {});
  std::vector<SeatView*> seatViews;
  for (int id = 0; id < 5; ++id) {
    GameObject& seat = place(engine, seats, "seat_" + std::to_string(id), Layout::seatPlaces[id]);
    buildSeat(seat);
    seatViews.push_back(seat.getComponent<PlayerController>());
  }

  GameObject& trash = place(engine, table, "trash", {});
  GameObject& canvas = engine.createObject("canvas");
  GameObject& trashCanvas = place(engine, canvas, "trash_canvas", {});
  GameObject& moneyLabels = place(engine, canvas, "panel_text_money", {});

  GameObject& managers = engine.createObject("managers");
  auto& players = managers.addComponent<PlayerManager>();
  players.listGamePlayer = seatViews;
  players.listPosChip = chipPlaces;
  players.listPosCard = cardPlaces;
  players.listPosPlayer = seatPlaces;
  managers.addComponent<RazuzoManager>();
  managers.addComponent<BotController>();

  auto& cards = managers.addComponent<RazuzoCardManager>();
  cards.cardStackPrefab = makeCardStackTemplate();
  cards.cardPrefab = makeFlyingCardTemplate();
  cards.pointCardPrefab = makePointLabelTemplate();
  cards.blackJackPrefab = makeBlackjackMarkerTemplate();
  cards.bustPrefab = makeBustMarkerTemplate();
  cards.speedMove = 2.0f;  // a card crosses the table in about half a second
  cards.trash = &trash;
  cards.trashCanvas = &trashCanvas;

  auto& chips = managers.addComponent<RazuzoChipManager>();
  chips.chipPrefab = makeChipTemplate();
  chips.txMoneyViewPrefab = makeBetLabelTemplate();
  chips.panelTextMoneyParent = &moneyLabels;

  auto& effects = managers.addComponent<RazuzoAnimationManager>();
  effects.winPrefab = makeResultEffectTemplate("effect/win");
  effects.losePrefab = makeResultEffectTemplate("effect/lose");
  effects.drawPrefab = makeResultEffectTemplate("effect/draw");
  effects.trashCanvas = &trashCanvas;

  auto& controller = managers.addComponent<RazuzoGameState>();
  controller.btMoneyBetController = &buildMoneyBetPanel(place(engine, canvas, "panel_money_bet", Layout::quickBetPanel));
  buildActionPanel(place(engine, canvas, "panel_user_action", Layout::actionPanel), controller);
  addButton(engine, canvas, "setting", Layout::settingsButton, [&controller] { controller.onClickSetting(); });
  buildSettingsPanel(engine, canvas);

  GameObject& popup = place(engine, canvas, "popup_notice", Layout::popup);
  buildNoticePopup(popup);
  effects.popupNotice = &popup;
}

}  // namespace razuzo
