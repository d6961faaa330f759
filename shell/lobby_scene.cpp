/*
 * Assembles the lobby from game objects and hands LobbyManager pointers to the parts that change
 * while it runs. buildLobbyScene measures the screen's aspect, creates the root objects for the
 * felt, the managers, the main canvas and the popups, then lets one helper fill in one part. The
 * LobbyManager component is added before those helpers run, because they write into its public
 * fields and bind their buttons to its handlers. Places come partly from LobbySizes, which are
 * fixed, and partly from LobbyLayout, which depends on the aspect; the parts placed by the latter
 * go to LobbyLayoutController at the end.
 */
#include "shell/lobby_scene.h"

#include <functional>
#include <iterator>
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
#include "platform/text_label.h"
#include "rules/const.h"
#include "rules/money_text.h"
#include "shell/comfort_panel.h"
#include "shell/lobby_key_map.h"
#include "shell/lobby_layout.h"
#include "shell/lobby_manager.h"
#include "shell/scene_parts.h"
#include "shell/settings_manager.h"
#include "shell/statistics_panel.h"
#include "shell/table_backgrounds.h"
#include "table/controller/table_layout.h"
#include "table/panels/panel_clips.h"
#include "table/panels/panel_templates.h"

namespace razuzo {

using content::Art;

namespace {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;
using S = LobbySizes;

// Captions in the order of kTableBackgrounds: buildChoice uses one index for the background, its
// caption and its key.
constexpr const char* kChoiceNames[] = {"Green", "Blue", "Red"};
// Adding a background without a caption and a key stops the build here, where buildChoice would
// otherwise read past the end of the shorter array.
static_assert(std::size(kChoiceNames) == kTableBackgroundCount);
static_assert(std::size(kChoiceNames) == LobbyKeys::TABLES.size());

const platform::Colour kGold{1.0f, 0.84f, 0.3f, 1.0f};
// Reads on the gold of the free-gold button.
const platform::Colour kDarkGold{0.36f, 0.2f, 0.0f, 1.0f};
const platform::Colour kSoftWhite{1.0f, 1.0f, 1.0f, 0.85f};

// The lobby's words are larger and stand on the dark cloth: a deeper shadow.
platform::TextLabel& addLobbyText(platform::Engine& engine, GameObject& parent, const std::string& name, Vec3 at,
                                  const std::string& text, float fontSize, Vec2 box) {
  return addText(engine, parent, name, at, text, fontSize, box, 0.05f);
}

// A key's hint for a player at a keyboard, on a dark badge in the top left corner of a
// picture of this size, so that it reads on every cloth.
void addKeyBadge(platform::Engine& engine, GameObject& button, Vec2 buttonSize, std::string_view key) {
  // Measured from the picture's centre: out to the corner, back by half the badge, then a small
  // inset. With a picture 4 wide and a badge 1 wide, x is -2 + 0.5 + 0.22 = -1.28.
  const Vec3 at{-buttonSize.x * 0.5f + S::keyBadge.x * 0.5f + 0.22f, buttonSize.y * 0.5f - S::keyBadge.y * 0.5f - 0.2f,
                0.0f};
  GameObject& badge = place(engine, button, "hint", at);
  addImage(badge, content::sprite(Art::PanelPoint), S::keyBadge);
  addText(engine, badge, "tx_hint", {}, LobbyKeys::hint(key), S::hintTextSize, S::keyBadge, 0.0f).colour = {
      1.0f, 1.0f, 1.0f, 0.95f};
}

// On a key cap under a round button, as the table's "Esc".
void addHintBelow(platform::Engine& engine, GameObject& button, Vec2 buttonSize, std::string_view key) {
  // Half the button plus half the cap puts the two edge to edge; the last 0.04 is the gap between
  // them.
  GameObject& cap = place(engine, button, "hint", {0.0f, -buttonSize.y * 0.5f - S::hintBox.y * 0.5f - 0.04f, 0.0f});
  addImage(cap, content::sprite(Art::KeyCap), S::hintBox);
  addText(engine, cap, "tx_hint", {}, LobbyKeys::hint(key), S::hintTextSize,
          {S::hintBox.x - 0.1f, S::hintBox.y - 0.04f}, 0.0f)
      .colour = {0.12f, 0.12f, 0.14f, 1.0f};
}

// Wraps a handler without arguments as a button callback. The lambda holds a Ref, not a plain
// pointer, and tests it at the press, so a press that finds the reference empty does nothing. A
// handler that needs an argument, such as onChangeCity, has to write its own lambda in the same
// way.
std::function<void()> call(LobbyManager& lobby, void (LobbyManager::*handler)()) {
  return [ref = lobby.selfRef(&lobby), handler] {
    if (ref) (ref.get()->*handler)();
  };
}

// Lays the panel out from its left edge: portrait, then the name above the coin and the gold. The
// two labels start empty, and their pointers go to the lobby, which supplies the text. Positions
// are centres, so a box that starts at a given x is placed half its width further right.
GameObject& buildProfile(platform::Engine& engine, GameObject& canvas, LobbyManager& lobby, Vec3 at) {
  GameObject& profile = place(engine, canvas, "profile", at);
  addImage(profile, content::sprite(Art::PanelPoint), S::profilePanel);
  const float left = -S::profilePanel.x * 0.5f;
  GameObject& avatar = place(engine, profile, "img_avatar", {left + 0.25f + S::avatar.x * 0.5f, 0.0f, 0.0f});
  lobby.img_avatar = &addImage(avatar, content::sprite(Art::Avatar, 0), S::avatar);
  // A press on the portrait shows the next one the user can sit down with.
  GameObject& tag =
      place(engine, avatar, "portrait_tag", {0.0f, (S::portraitTag.y - S::avatar.y) * 0.5f + 0.02f, 0.0f});
  // A small gold button, as the free gold's, so that it reads as one to press.
  addImage(tag, content::sprite(Art::ButtonBet), S::portraitTag);
  addText(engine, tag, "tx_portrait_tag", {}, "Change", S::portraitTagTextSize,
          {S::portraitTag.x - 0.16f, S::portraitTag.y - 0.04f}, 0.0f)
      .colour = kDarkGold;
  // The button sits on the portrait object with the portrait's size as its press area, so a press
  // anywhere on the picture counts, not just one on the tag.
  auto& pick = avatar.addComponent<platform::Button>();
  pick.hitSize = S::avatar;
  pick.onClick = call(lobby, &LobbyManager::onClickAvatar);
  // With a panel 8 wide and a portrait 2 wide, left is -4, textLeft is -4 + 0.25 + 2 + 0.3 = -1.45
  // and textWidth is 4 + 1.45 - 0.3 = 5.15. The box then ends at 3.7, which leaves a margin of 0.3
  // on the right.
  const float textLeft = left + 0.25f + S::avatar.x + 0.3f;
  const float textWidth = S::profilePanel.x * 0.5f - textLeft - 0.3f;
  auto& name = addLobbyText(engine, profile, "tx_name", {textLeft + textWidth * 0.5f, 0.42f, 0.0f}, "", S::nameTextSize,
                            {textWidth, 0.6f});
  name.alignment = platform::TextAlign::MiddleLeft;
  name.colour = kSoftWhite;
  lobby.tx_name = &name;
  GameObject& coin = place(engine, profile, "img_coin", {textLeft + S::coin.x * 0.5f, -0.38f, 0.0f});
  addImage(coin, content::sprite(Art::LobbyCoin), S::coin);
  // The gold shares its row with the coin, so its box starts after the coin and is narrower than
  // the name's, though both end at the same right margin.
  const float moneyLeft = textLeft + S::coin.x + 0.18f;
  const float moneyWidth = S::profilePanel.x * 0.5f - moneyLeft - 0.3f;
  auto& money = addLobbyText(engine, profile, "tx_money", {moneyLeft + moneyWidth * 0.5f, -0.38f, 0.0f}, "",
                             S::moneyTextSize, {moneyWidth, 0.75f});
  money.alignment = platform::TextAlign::MiddleLeft;
  money.colour = kGold;
  lobby.txMoney = &money;
  return profile;
}

GameObject& buildFreeGold(platform::Engine& engine, GameObject& canvas, LobbyManager& lobby, Vec3 at) {
  GameObject& freeGold = addButton(engine, canvas, "bt_free_gold", at, content::sprite(Art::ButtonBet),
                                   S::freeGoldButton, call(lobby, &LobbyManager::onClickFreeChip))
                             .gameObject();
  const Vec2 lineBox{S::freeGoldButton.x - 0.4f, 0.6f};
  addLobbyText(engine, freeGold, "tx_free_gold", {0.0f, 0.2f, 0.0f}, "FREE GOLD", 0.5f, lineBox);
  // The amount is formatted from the rules' constant, so a change to the reward there changes this
  // caption too.
  addLobbyText(engine, freeGold, "tx_free_amount", {0.0f, -0.32f, 0.0f},
               "+" + MoneyText::full(Const::MONEY_REWARD_VIDEO_ADS), 0.4f, {lineBox.x, 0.5f})
      .colour = kDarkGold;
  return freeGold;
}

void buildTitle(platform::Engine& engine, GameObject& canvas) {
  auto& title = addLobbyText(engine, canvas, "tx_title", S::titlePlace, "RAZUZO", S::titleTextSize, {18.0f, 2.8f});
  title.colour = kGold;
  title.outlineWidth = 0.09f;
  title.outlineColour = {0.25f, 0.12f, 0.0f, 0.95f};
  title.shadowOffset = {0.0f, -0.16f};
  auto& subtitle = addLobbyText(engine, canvas, "tx_subtitle", S::subtitlePlace,
                                "Vietnamese blackjack against the dealer", S::subtitleTextSize, {18.0f, 0.8f});
  subtitle.colour = kSoftWhite;
}

// Builds one group for each background: a preview that works as the button, a card back beside it
// and a caption under both. The card back and the caption have no button of their own.
void buildChoice(platform::Engine& engine, GameObject& canvas, LobbyManager& lobby) {
  GameObject& panel = place(engine, canvas, "panel_city", S::choicePanelPlace);
  addImage(panel, content::sprite(Art::PanelSetting), S::choicePanel);
  addLobbyText(engine, panel, "tx_choose", S::choiceTitlePlace, "Choose your table", 0.62f, {12.0f, 0.8f});
  const float groupWidth = S::preview.x + S::cardGap + S::cardBack.x;
  for (std::size_t index = 0; index < kTableBackgrounds.size(); ++index) {
    const TableBackground& background = kTableBackgrounds[index];
    // Subtracting 1 centres three groups on the panel: indexes 0, 1 and 2 land at -choiceStep, 0
    // and +choiceStep. Another number of backgrounds needs another offset here.
    const float groupX = (static_cast<float>(index) - 1.0f) * S::choiceStep;
    // The preview fills the group's left end and the card back its right end. With a preview 4
    // wide, a gap of 0.2 and a card 1 wide, the group is 5.2 wide; the preview stands at groupX -
    // 0.6 and the card at groupX + 2.1, which leaves exactly the gap between them.
    const float previewX = groupX - groupWidth * 0.5f + S::preview.x * 0.5f;
    const int choice = static_cast<int>(index);
    GameObject& button = addButton(engine, panel, "bt_city_" + std::to_string(index), {previewX, S::choiceY, 0.0f},
                                   background.preview, S::preview,
                                   [ref = lobby.selfRef(&lobby), choice] {
                                     if (ref) ref->onChangeCity(choice);
                                   })
                             .gameObject();
    auto& highlight =
        addImage(place(engine, button, "img_chose", {}), content::sprite(Art::PreviewSelected), S::selectedFrame);
    // No table is marked while the scene is being built; lighting the chosen one is left to the
    // lobby.
    highlight.setEnabled(false);
    // Pushed in loop order, so that entry i of listChoseCity is the frame of table i. Building the
    // groups in another order would break that match.
    lobby.listChoseCity.push_back(&highlight);
    addKeyBadge(engine, button, S::preview, LobbyKeys::TABLES[index]);
    const float cardX = groupX + groupWidth * 0.5f - S::cardBack.x * 0.5f;
    addImage(place(engine, panel, "img_back_" + std::to_string(index), {cardX, S::choiceY, 0.0f}), background.cardBack,
             S::cardBack);
    addLobbyText(engine, panel, "tx_city_" + std::to_string(index), {groupX, S::choiceY - S::choiceNameDrop, 0.0f},
                 kChoiceNames[index], 0.5f, {groupWidth, 0.6f})
        .colour = kSoftWhite;
  }
}

// The sound switches, the same as the table's: what is chosen here is what the table plays.
void buildSettingsPanel(platform::Engine& engine, GameObject& popups, LobbyManager& lobby) {
  // Builds the panel at its shown place, fills it, and at the end gives it the slide that hides
  // it. The parts are children of the panel, so they move and fade with it.
  GameObject& panel = place(engine, popups, "panel_setting", S::settingsPanelPlace);
  // Faded out with its slide, so that hidden it neither shows nor takes presses.
  panel.addComponent<platform::CanvasGroup>();
  // Both the dim and the panel's own picture take presses, so that while the panel is open a press
  // beside a switch does not reach the lobby's buttons beneath.
  addImage(place(engine, panel, "dim", {}), content::sprite(Art::PanelDim), S::cover).raycastTarget = true;
  addImage(panel, content::sprite(Art::PanelSetting), S::settingsPanel).raycastTarget = true;
  auto& switches = panel.addComponent<SoundSwitches>();
  addText(engine, panel, "tx_title", S::settingsTitlePlace, "Settings", 0.6f, {6.0f, 0.7f});
  addSoundSwitches(panel, switches, S::musicPlace, S::effectsPlace);
  addAdviceSwitch(panel, S::advicePlace);
  addComfortSettings(panel, S::comfortPlace);
  const Vec3 closePlace{S::settingsPanel.x * 0.5f - 0.7f, S::settingsPanel.y * 0.5f - 0.6f, 0.0f};
  auto& close = addButton(engine, panel, "close", closePlace, content::sprite(Art::ButtonClose),
                          TableSizes::closeButton, call(lobby, &LobbyManager::onHideSetting));
  // The cap carries the same key as the one under the lobby's settings button, so a player sees
  // one key for opening and closing.
  addHintBelow(engine, close.gameObject(), TableSizes::closeButton, LobbyKeys::SETTINGS);
  lobby.animatorSetting = &panel.addComponent<platform::Animator>();
  // The clips are bound to the name "isshow", the bool through which the lobby moves this panel;
  // renaming it in one place alone would leave the panel still.
  auto slide = makeSlideClips("isshow", S::settingsPanelPlace, S::settingsPanelPlace + S::settingsPanelHiddenOffset);
  // Has to come before setClips, which takes the clips over by move and leaves nothing here to
  // snap with.
  slide->snap(panel, false);  // the panel starts hidden
  lobby.animatorSetting->setClips(std::move(slide));
}

}  // namespace

// The order matters in two places: the lobby component must exist before the helpers that fill its
// fields, and the settings panel must be made before the notice.
void buildLobbyScene(platform::Engine& engine) {
  const platform::Camera camera(engine.screenWidth(), engine.screenHeight());
  const LobbyLayout layout = LobbyLayout::forAspect(camera.aspect());

  GameObject& felt = engine.createObject("felt");
  felt.addComponent<platform::Canvas>().layer = LOBBY_LAYER_FELT;
  // The table's printing would read as a table; the lobby keeps only its cloth, darkened.
  auto& cloth = addImage(felt, content::sprite(Art::Cloth, 0), layout.felt);
  felt.addComponent<platform::Letterbox>().sprite = kTableBackgrounds[0].edge;
  auto& shade = addImage(place(engine, felt, "shade", {}), content::sprite(Art::PanelDim), S::cover);
  // The same dim picture that lies behind the settings panel, at 0.6 alpha here so that the cloth
  // still shows through.
  shade.colour = {1.0f, 1.0f, 1.0f, 0.6f};

  GameObject& managers = engine.createObject("managers");
  auto& lobby = managers.addComponent<LobbyManager>();

  GameObject& canvas = engine.createObject("canvas");
  canvas.addComponent<platform::Canvas>().layer = LOBBY_LAYER_UI;
  GameObject& profile = buildProfile(engine, canvas, lobby, layout.profile);
  GameObject& freeGold = buildFreeGold(engine, canvas, lobby, layout.freeGold);
  auto& setting = addButton(engine, canvas, "bt_setting", layout.settingsButton, content::sprite(Art::ButtonSetting),
                            S::settingsButton, call(lobby, &LobbyManager::onClickSetting));
  addHintBelow(engine, setting.gameObject(), S::settingsButton, LobbyKeys::SETTINGS);
  buildTitle(engine, canvas);
  buildChoice(engine, canvas, lobby);
  GameObject& play = addButton(engine, canvas, "bt_play", S::playPlace, content::sprite(Art::ButtonOk), S::playButton,
                               call(lobby, &LobbyManager::onClickPlayNow))
                         .gameObject();
  addLobbyText(engine, play, "tx_play", S::playCaptionPlace, "PLAY", 0.95f, {S::playButton.x - 0.6f, 1.1f});
  // The key under the word, inside the button, where it cannot be taken for another button's.
  auto& playHint = addText(engine, play, "hint", S::playHintPlace, LobbyKeys::hint(LobbyKeys::PLAY[0]), S::hintTextSize,
                           {S::playButton.x - 1.0f, 0.42f});
  playHint.colour = {1.0f, 1.0f, 1.0f, 0.85f};

  // Popups get a canvas and a layer of their own, apart from the lobby's buttons and texts.
  GameObject& popups = engine.createObject("popups");
  popups.addComponent<platform::Canvas>().layer = LOBBY_LAYER_POPUP;
  buildSettingsPanel(engine, popups, lobby);
  buildStatisticsPanel(canvas, popups);
  // Made after the panel, so that a notice lies over it.
  GameObject& popup = place(engine, popups, "popup_notice", {});
  buildNoticePopup(popup);
  // The lobby keeps the notice's object, as it does the labels and the highlights, to reach it
  // after the scene is built.
  lobby.popupNotice = &popup;

  // The controller receives the layout used above and the four parts that were sized or placed
  // from it. A new part that takes its place from LobbyLayout must be handed over here as well, or
  // it stays where it was when the aspect changes.
  auto& relayout = managers.addComponent<LobbyLayoutController>();
  relayout.layout = layout;
  relayout.felt = &cloth;
  relayout.profile = &profile;
  relayout.freeGold = &freeGold;
  relayout.settingsButton = &setting.gameObject();
}

}  // namespace razuzo
