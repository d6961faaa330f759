#include "shell/table_scene.h"

#include <array>
#include <string>

#include "content/art_catalogue.h"
#include "platform/animator.h"
#include "platform/button.h"
#include "platform/camera.h"
#include "platform/canvas_group.h"
#include "platform/drawable.h"
#include "platform/engine.h"
#include "platform/image_element.h"
#include "platform/letterbox.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "round/player_manager.h"
#include "rules/const.h"
#include "shell/background_manager.h"
#include "shell/comfort_panel.h"
#include "shell/felt_notes.h"
#include "shell/panel_key_map.h"
#include "shell/scene_parts.h"
#include "shell/settings_manager.h"
#include "shell/table_backgrounds.h"
#include "shell/table_key_map.h"
#include "shell/table_layout_controller.h"
#include "shell/table_pace.h"
#include "table/cards/card_model.h"
#include "table/cards/card_templates.h"
#include "table/chips/chip_templates.h"
#include "table/controller/razuzo_game_state.h"
#include "table/controller/table_keys.h"
#include "table/controller/table_layout.h"
#include "table/controller/table_wiring.h"
#include "table/panels/panel_clips.h"
#include "table/panels/panel_templates.h"
#include "table/panels/turn_prompt.h"
#include "table/seats/player_controller.h"
#include "table/seats/seat_templates.h"
#include "table/seats/seat_turn_marks.h"

namespace razuzo {

using content::Art;

namespace {

using platform::GameObject;
using platform::Vec3;

// The deck shows a few backs, each a little higher, as a pile does.
constexpr int kDeckCards = 3;
constexpr Vec3 kDeckStep{0.03f, 0.05f, 0.0f};
// Where the settings panel's parts stand inside it.
constexpr Vec3 kTitlePlace{0.0f, 3.75f, 0};
constexpr platform::Vec2 kConfirmSize{10.0f, 5.6f};
constexpr const char* kLeaveText =
    "The round in play is settled by the rules: a stake not yet dealt comes back, a hand in play "
    "stands and the dealer plays it out.";
constexpr Vec3 kSoundPlace{-4.2f, 2.0f, 0};
constexpr Vec3 kClosePlace{6.3f, 3.8f, 0};
constexpr Vec3 kExitPlace{0.0f, -3.0f, 0};
constexpr Vec3 kAdvicePlace{4.2f, -3.0f, 0};
constexpr float kPreviewsY = -0.7f;
constexpr float kPreviewStep = 3.2f;

// "Esc" on a key cap under a round button, for a player at a keyboard.
void addKeyHint(platform::Engine& engine, GameObject& button, platform::Vec2 buttonSize) {
  constexpr platform::Vec2 kCap{0.9f, TableSizes::keyCap.y};
  GameObject& cap = place(engine, button, "hint", {0.0f, -buttonSize.y * 0.5f - kCap.y * 0.5f - 0.04f, 0});
  addImage(cap, content::sprite(Art::KeyCap), kCap);
  auto& hint = addText(engine, cap, "tx_hint", {}, TableKeys::hint(TableKeys::SETTINGS), TableSizes::buttonHintSize,
                       {kCap.x - 0.1f, kCap.y - 0.04f}, 0.0f);
  hint.colour = {0.12f, 0.12f, 0.14f, 1.0f};
}

// The question before leaving: over the panel's own buttons, which it shields while shown.
void buildLeaveConfirmation(platform::Engine& engine, GameObject& panel, SettingManager& settings) {
  GameObject& box = place(engine, panel, "confirm_leave", {0.0f, -0.4f, 0});
  addImage(box, content::sprite(Art::PopupNotice), kConfirmSize).raycastTarget = true;
  addText(engine, box, "tx_title", {0.0f, kConfirmSize.y * 0.5f - 0.45f, 0}, "Leave the table?", 0.5f, {8.0f, 0.7f});
  auto& text = addText(engine, box, "tx_confirm", {0.0f, 0.35f, 0}, kLeaveText, 0.42f, {kConfirmSize.x - 1.2f, 2.2f});
  text.wrap = true;
  text.bold = false;
  auto& leave = addButton(engine, box, "bt_leave", {-1.5f, -1.6f, 0}, content::sprite(Art::ButtonStand),
                          TableSizes::button, [&settings] { settings.onClickExit(); });
  addText(engine, leave.gameObject(), "tx_leave", {}, "Leave", TableSizes::buttonTextSize,
          {TableSizes::button.x - 0.3f, 0.7f});
  auto& stay = addButton(engine, box, "bt_stay", {1.5f, -1.6f, 0}, content::sprite(Art::ButtonWide), TableSizes::button,
                         [ref = box.ref()] {
                           if (GameObject* shown = ref.get()) shown->setActive(false);
                         });
  addText(engine, stay.gameObject(), "tx_stay", {}, "Stay", TableSizes::buttonTextSize,
          {TableSizes::button.x - 0.3f, 0.7f});
  addKeyCap(leave.gameObject(), "Enter", kNoticeKeyCap.x);
  addKeyCap(stay.gameObject(), TableKeys::hint(PopupKeys::CLOSE), 0.9f);
  box.setActive(false);
}

void buildSettingsPanel(platform::Engine& engine, GameObject& canvas, const TableLayout& layout) {
  GameObject& panel = place(engine, canvas, "panel_setting", layout.settingsPanel);
  panel.addComponent<platform::Canvas>().layer = LAYER_POPUPS;
  // Faded out with its slide: hidden above the screen, its dimmer would still hang over the
  // table's top half and take its presses.
  panel.addComponent<platform::CanvasGroup>();
  auto& dim = place(engine, panel, "dim", {}).addComponent<platform::ImageElement>();
  dim.sprite = content::sprite(Art::PanelDim);
  dim.size = {80.0f, 40.0f};
  dim.raycastTarget = true;
  addImage(panel, content::sprite(Art::PanelSetting), TableSizes::settingsPanel).raycastTarget = true;
  auto& settings = panel.addComponent<SettingManager>();
  settings.animatorControl = &panel.addComponent<platform::Animator>();
  auto slide = makeSlideClips("isshow", layout.settingsPanel, layout.settingsPanel + Vec3{0.0f, 20.0f, 0});
  PanelClips& clips = *slide;
  settings.animatorControl->setClips(std::move(slide));
  // The effects switch stands beside the music's, on the same line.
  addSoundSwitches(panel, settings, kSoundPlace, {1.8f, kSoundPlace.y, 0});
  addText(engine, panel, "tx_table", {0.0f, kPreviewsY + 1.5f, 0}, "Table", 0.45f, {4.0f, 0.6f});
  for (int index = 0; index < static_cast<int>(kTableBackgrounds.size()); ++index) {
    const float x = (static_cast<float>(index) - 1.0f) * kPreviewStep;
    auto& preview = addButton(engine, panel, "background_" + std::to_string(index), {x, kPreviewsY, 0},
                              kTableBackgrounds[static_cast<std::size_t>(index)].preview, TableSizes::preview,
                              [&settings, index] { settings.onClickChangeBg(index); });
    settings.listBtBg.push_back(&preview.gameObject());
  }
  // Drawn over the previews, where the chosen table's stands.
  GameObject& chosen = place(engine, panel, "img_bg_selected", {-kPreviewStep, kPreviewsY, 0});
  addImage(chosen, content::sprite(Art::PreviewSelected), {TableSizes::preview.x + 0.3f, TableSizes::preview.y + 0.3f});
  settings.img_bg_selected = &chosen;
  // The previews' keys over the frame, which would hide the chosen one's.
  for (std::size_t index = 0; index < kTableBackgrounds.size(); ++index) {
    GameObject& keys =
        place(engine, panel, "keys_background_" + std::to_string(index), settings.listBtBg[index]->localPosition());
    addPanelKeyCap(keys, TableSizes::preview, PanelKeys::TABLES[index]);
  }
  addText(engine, panel, "tx_title", kTitlePlace, "Settings", 0.6f, {6.0f, 0.9f});
  // Leaving asks first, and says what becomes of the round in play; the question is made
  // last so that it lies over every other part of the panel.
  const auto showConfirmation = [ref = panel.ref()](bool shown) {
    if (GameObject* owner = ref.get()) {
      if (GameObject* box = owner->findChild("confirm_leave")) box->setActive(shown);
    }
  };
  auto& close = addButton(engine, panel, "close", kClosePlace, content::sprite(Art::ButtonClose),
                          TableSizes::closeButton, [&settings, showConfirmation] {
                            showConfirmation(false);
                            settings.onClickExitGame();
                          });
  addKeyHint(engine, close.gameObject(), TableSizes::closeButton);
  auto& exit = addButton(engine, panel, "exit", kExitPlace, content::sprite(Art::ButtonWide), TableSizes::button,
                         [showConfirmation] { showConfirmation(true); });
  addText(engine, exit.gameObject(), "tx_exit", {}, "Lobby", TableSizes::buttonTextSize,
          {TableSizes::button.x - 0.3f, 0.7f});
  addPanelKeyCap(exit.gameObject(), TableSizes::button, PanelKeys::LOBBY);
  addAdviceSwitch(panel, kAdvicePlace);
  addComfortSettings(panel, {-kAdvicePlace.x, kAdvicePlace.y, 0});
  buildLeaveConfirmation(engine, panel, settings);
  clips.snap(panel, false);  // the panel starts hidden
}

// The deck: a short pile of backs, the top one a card like any other, so it shows the
// back of the chosen table.
void buildDeck(platform::Engine& engine, GameObject& table, const TableLayout& layout) {
  GameObject& deck = place(engine, table, "deck", layout.deck);
  deck.setLocalScale({TableSizes::deckScale, TableSizes::deckScale, 1.0f});
  for (int index = 0; index < kDeckCards; ++index) {
    GameObject& card = place(engine, deck, "deck_card_" + std::to_string(index),
                             kDeckStep * static_cast<float>(index - kDeckCards + 1));
    auto& sprite = card.addComponent<platform::SpriteView>();
    sprite.sprite = cardBackSprite();
    sprite.size = TableSizes::card;
    sprite.layer = LAYER_CARDS;
    sprite.sortingOrder = -kDeckCards + index;
    auto& model = card.addComponent<CardModel>();
    model.cardBack = cardBackSprite();
  }
}

// What the cloth has printed at a seat: the betting circle its bet stands on and, at the
// user's (the bots never insure), the smaller spot of an insurance below it.
void printSpots(platform::Engine& engine, GameObject& chipPlace, bool insurance) {
  auto& spot = place(engine, chipPlace, "felt_spot", {}).addComponent<platform::SpriteView>();
  spot.sprite = content::sprite(Art::ChipSpot);
  spot.size = TableSizes::chipSpot;
  spot.layer = LAYER_FELT;
  spot.sortingOrder = 1;
  if (!insurance) return;
  auto& insuranceSpot = place(engine, chipPlace, "felt_insurance", {0.0f, -TableSizes::insuranceDrop, 0.0f})
                            .addComponent<platform::SpriteView>();
  insuranceSpot.sprite = content::sprite(Art::InsuranceSpot);
  insuranceSpot.size = TableSizes::insuranceSpot;
  insuranceSpot.layer = LAYER_FELT;
  insuranceSpot.sortingOrder = 1;
}

// The dealer's place: the chip tray at the top of the table, with its plate.
void buildDealerPlace(platform::Engine& engine, GameObject& places, const TableLayout& layout) {
  auto& plaque = place(engine, places, "dealer_plaque", layout.dealerPlaque).addComponent<platform::SpriteView>();
  plaque.sprite = content::sprite(Art::DealerPlace);
  plaque.size = TableSizes::dealerPlaque;
  plaque.layer = LAYER_FELT;
  plaque.sortingOrder = 2;
}

}  // namespace

void buildTableScene(platform::Engine& engine) {
  const platform::Camera camera(engine.screenWidth(), engine.screenHeight());
  const TableLayout layout = TableLayout::forAspect(camera.aspect());
  GameObject& table = engine.createObject("table");

  auto& background = table.addComponent<BackgroundManager>();
  GameObject& backgroundImage = place(engine, table, "img_deck_bg", {});
  background.img_deck_bg = &addImage(backgroundImage, content::sprite(Art::Background, 0), layout.background);
  background.img_deck_bg->layer = LAYER_FELT;
  backgroundImage.addComponent<platform::Letterbox>().sprite = feltEdgeSprite(background.img_deck_bg->sprite.name);
  for (const TableBackground& choice : kTableBackgrounds) {
    background.listSpriteBg.push_back(choice.background);
    background.listSpriteCardBack.push_back(choice.cardBack);
  }

  TableParts parts;
  GameObject& places = place(engine, table, "places", {});
  for (int id = 0; id < TableLayout::kHands; ++id) {
    const std::string suffix = std::to_string(id);
    parts.chipPlaces.push_back(&place(engine, places, "pos_chip_" + suffix, layout.chipPlaces[id]));
    parts.cardPlaces.push_back(&place(engine, places, "pos_card_" + suffix, layout.cardPlaces[id]));
    if (id < TableLayout::kSeats) {
      printSpots(engine, *parts.chipPlaces.back(), id == 0);
      parts.seatPlaces.push_back(&place(engine, places, "pos_player_" + suffix,
                                        seatMark(layout.seatPlaces[id], engine.screenWidth(), engine.screenHeight())));
    }
  }
  buildDealerPlace(engine, places, layout);
  buildDeck(engine, table, layout);

  GameObject& seats = place(engine, table, "seats", {});
  std::vector<GameObject*> seatObjects;
  GameObject* userGlow = nullptr;
  for (int id = 0; id < TableLayout::kSeats; ++id) {
    GameObject& seat = place(engine, seats, "seat_" + std::to_string(id), layout.seatPlaces[id]);
    buildSeat(seat, id);
    GameObject* glow = addTurnMarks(seat, id == 0);
    if (id == 0) userGlow = glow;
    parts.seats.push_back(seat.getComponent<PlayerController>());
    seat.getComponent<PlayerController>()->tickLastSeconds = id == 0;
    seatObjects.push_back(&seat);
  }

  parts.trash = &place(engine, table, "trash", {});
  GameObject& labels = engine.createObject("labels");
  labels.addComponent<platform::Canvas>().layer = LAYER_LABELS;
  parts.trashCanvas = &place(engine, labels, "trash_canvas", {});
  parts.moneyLabels = &place(engine, labels, "panel_text_money", {});
  buildFeltNotes(labels);
  GameObject& canvas = engine.createObject("canvas");
  canvas.addComponent<platform::Canvas>().layer = LAYER_PANELS;
  parts.betPanel = &place(engine, canvas, "panel_money_bet", layout.quickBetPanel);
  parts.actionPanel = &place(engine, canvas, "panel_user_action", layout.actionPanel);
  GameObject& popups = engine.createObject("popups");
  popups.addComponent<platform::Canvas>().layer = LAYER_POPUPS;
  parts.popup = &place(engine, popups, "popup_notice", layout.popup);

  GameObject& managers = engine.createObject("managers");
  managers.addComponent<TablePace>();
  const TableManagers made = wireTableManagers(managers, parts);
  auto& turn = managers.addComponent<TurnPrompt>();
  turn.betPrompt = TurnPrompt::addPrompt(*parts.betPanel, TurnPrompt::BET_TEXT).ref();
  turn.movePrompt = TurnPrompt::addPrompt(*parts.actionPanel, TurnPrompt::MOVE_TEXT).ref();
  if (userGlow) turn.seatGlow = userGlow->ref();
  auto& setting = addButton(engine, canvas, "setting", layout.settingsButton, content::sprite(Art::ButtonSetting),
                            TableSizes::settingsButton, [controller = made.controller->selfRef(made.controller)] {
                              if (controller) controller->onClickSetting();
                            });
  addKeyHint(engine, setting.gameObject(), TableSizes::settingsButton);
  buildSettingsPanel(engine, popups, layout);

  auto& relayout = managers.addComponent<TableLayoutController>();
  relayout.layout = layout;
  relayout.background = background.img_deck_bg;
  relayout.letterbox = backgroundImage.getComponent<platform::Letterbox>();
  relayout.places = parts;
  relayout.seatObjects = seatObjects;
  relayout.deck = table.findChild("deck");
  relayout.settingsButton = canvas.findChild("setting");
}

// The scale of the other seats' points, as their card manager sets it.
constexpr float kOtherSeatPointScale = 0.6f;

platform::DrawList tableSceneArt(platform::Engine& engine) {
  using platform::ButtonLook;
  using platform::Vec2;
  platform::DrawList list;
  const auto add = [&](const std::string& sprite, Vec2 size, ButtonLook look = ButtonLook::Normal) {
    platform::DrawItem& item = list.items.emplace_back();
    item.sprite = sprite;
    item.size = size;
    item.artSize = size;
    item.look = look;
  };
  const auto addArt = [&](Art art, Vec2 size) {
    for (int index = 0; index < content::artCount(art); ++index) add(content::sprite(art, index).name, size);
  };
  // A button may show any of its looks: under the pointer, pressed, turned off.
  const auto addButtonArt = [&](Art art, Vec2 size) {
    for (ButtonLook look : {ButtonLook::Normal, ButtonLook::Hover, ButtonLook::Pressed, ButtonLook::Disabled}) {
      for (int index = 0; index < content::artCount(art); ++index) add(content::sprite(art, index).name, size, look);
    }
  };
  const platform::Camera camera(engine.screenWidth(), engine.screenHeight());
  const TableLayout layout = TableLayout::forAspect(camera.aspect());
  int cloth = engine.settings().getIntKept(Const::KEY_BG_SETTING, 0);
  if (cloth < 0 || cloth >= static_cast<int>(kTableBackgrounds.size())) cloth = 0;
  const TableBackground& chosen = kTableBackgrounds[static_cast<std::size_t>(cloth)];

  // The cloth, the cards in the user's look and the chosen back, the chips, the seats.
  add(chosen.background.name, layout.background);
  for (const platform::Sprite& face : cardFaceSprites(engine.settings())) add(face.name, TableSizes::card);
  add(chosen.cardBack.name, TableSizes::card);
  add(cardBackSprite().name, TableSizes::card);  // the back a card is made with, before it takes the cloth's
  // The deck, the cards in flight and the other seats' hands stand at the deck's scale: the
  // cards at that size too, so a frame copies them unscaled.
  const Vec2 smallCard{TableSizes::card.x * TableSizes::deckScale, TableSizes::card.y * TableSizes::deckScale};
  for (const platform::Sprite& face : cardFaceSprites(engine.settings())) add(face.name, smallCard);
  add(chosen.cardBack.name, smallCard);
  add(cardBackSprite().name, smallCard);
  addArt(Art::Chip, TableSizes::chip);
  addArt(Art::ChipAllIn, TableSizes::chip);
  // Chips are drawn by the hundred at their own scale: their pictures at that size as well,
  // so each is copied unscaled.
  const Vec2 chipOnTable{TableSizes::chip.x * kChipScale, TableSizes::chip.y * kChipScale};
  addArt(Art::Chip, chipOnTable);
  addArt(Art::ChipAllIn, chipOnTable);
  addArt(Art::Avatar, TableSizes::avatar);
  for (Art art : {Art::CountdownRing, Art::MoneyPanel, Art::TurnGlow, Art::ChipSpot, Art::InsuranceSpot,
                  Art::DealerPlace, Art::MarkerBlackjack, Art::MarkerBust, Art::EffectWin, Art::EffectLose,
                  Art::EffectDraw, Art::EffectRays, Art::KeyCap, Art::PanelSetting, Art::PopupNotice, Art::PanelDim}) {
    addArt(art, content::artSize(art));
  }
  // The pills behind points, badges, stamps and the notes printed on the cloth, at their sizes.
  for (Vec2 size : {TableSizes::pointPanel, TableSizes::pointPanelWide, Vec2{0.62f, 0.5f}, Vec2{2.8f, 0.85f},
                    Vec2{7.0f, 2.2f}, Vec2{6.2f, 1.9f}}) {
    add(content::sprite(Art::PanelPoint).name, size);
  }
  // The other seats' points, at their hands' smaller scale.
  for (Vec2 size : {TableSizes::pointPanel, TableSizes::pointPanelWide}) {
    add(content::sprite(Art::PanelPoint).name, {size.x * kOtherSeatPointScale, size.y * kOtherSeatPointScale});
  }
  add(content::sprite(Art::KeyCap).name, {0.9f, TableSizes::keyCap.y});
  add(content::sprite(Art::KeyCap).name, kNoticeKeyCap);
  add(content::sprite(Art::PopupNotice).name, kConfirmSize);
  add(content::sprite(Art::PanelSetting).name, {10.0f, 9.0f});  // the comfort settings' box
  // The buttons, and the settings panel's with the cloths' previews.
  for (Art art : {Art::ButtonBet, Art::ButtonAllIn, Art::ButtonHit, Art::ButtonStand, Art::ButtonDouble,
                  Art::ButtonInsurance, Art::ButtonOk, Art::ButtonWide}) {
    addButtonArt(art, TableSizes::button);
  }
  addButtonArt(Art::ButtonWide, {3.4f, 1.1f});
  addButtonArt(Art::ButtonWide, {7.0f, 1.1f});
  addButtonArt(Art::ButtonSetting, TableSizes::settingsButton);
  addButtonArt(Art::ButtonClose, TableSizes::closeButton);
  addButtonArt(Art::ButtonSoundOn, TableSizes::soundButton);
  addButtonArt(Art::ButtonSoundOff, TableSizes::soundButton);
  addButtonArt(Art::Preview, TableSizes::preview);
  add(content::sprite(Art::PreviewSelected).name, {TableSizes::preview.x + 0.3f, TableSizes::preview.y + 0.3f});
  return list;
}

}  // namespace razuzo
