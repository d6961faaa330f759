#include "shell/lobby_scene.h"

#include <functional>
#include <iterator>
#include <string>

#include "platform/button.h"
#include "platform/camera.h"
#include "platform/drawable.h"
#include "platform/engine.h"
#include "platform/image_element.h"
#include "platform/text_label.h"
#include "rules/const.h"
#include "rules/money_text.h"
#include "shell/lobby_manager.h"
#include "shell/scene_parts.h"
#include "shell/table_backgrounds.h"
#include "table/panel_templates.h"

namespace razuzo {

namespace {

// The lobby's words are larger and stand on the dark cloth: a deeper shadow.
platform::TextLabel& addLobbyText(platform::Engine& engine, platform::GameObject& parent, const std::string& name,
                                  platform::Vec3 at, const std::string& text, float fontSize, platform::Vec2 box) {
  return addText(engine, parent, name, at, text, fontSize, box, 0.05f);
}

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

// The lobby's layout, in world units (y up, 20 from the bottom of the screen to the top).
// The profile and the free gold stand in the top corners, a fixed margin from the edges,
// so they follow the aspect from 4:3 to 21:9; everything else is centred.
enum LobbyLayer : int {
  LOBBY_LAYER_FELT = 0,
  LOBBY_LAYER_UI = 6,
  LOBBY_LAYER_POPUP = 7,
};
constexpr float kEdgeMargin = 0.7f;
constexpr float kTopRowY = 8.4f;
constexpr Vec2 kAvatar{1.9f, 1.9f};
constexpr Vec2 kProfilePanel{7.4f, 2.3f};
constexpr float kNameTextSize = 0.5f;
constexpr float kMoneyTextSize = 0.62f;
constexpr Vec2 kCoin{0.62f, 0.62f};
constexpr Vec2 kFreeGoldButton{4.4f, 1.6f};
constexpr Vec3 kTitlePlace{0.0f, 5.2f, 0.0f};
constexpr float kTitleTextSize = 2.6f;
constexpr Vec3 kSubtitlePlace{0.0f, 3.35f, 0.0f};
constexpr float kSubtitleTextSize = 0.6f;
constexpr Vec3 kChoicePanelPlace{0.0f, -1.5f, 0.0f};
constexpr Vec2 kChoicePanel{21.0f, 7.6f};
constexpr Vec3 kChoiceTitlePlace{0.0f, 3.1f, 0.0f};
constexpr float kChoiceStep = 6.8f;
constexpr float kChoiceY = -0.35f;
constexpr Vec2 kPreview{4.0f, 2.77f};  // the preview art's own proportions
constexpr Vec2 kSelectedFrame{kPreview.x + 0.4f, kPreview.y + 0.4f};
constexpr Vec2 kCardBack{1.3f, 1.82f};
constexpr float kCardGap = 0.3f;
constexpr float kChoiceNameDrop = 2.1f;
constexpr Vec3 kPlayPlace{0.0f, -7.3f, 0.0f};
constexpr Vec2 kPlayButton{6.4f, 2.0f};
constexpr Vec2 kFeltCover{80.0f, 40.0f};
constexpr const char* kChoiceNames[] = {"Green", "Blue", "Red"};
static_assert(std::size(kChoiceNames) == kTableBackgrounds.size());

const platform::Colour kGold{1.0f, 0.84f, 0.3f, 1.0f};
// Reads on the gold of the free-gold button.
const platform::Colour kDarkGold{0.36f, 0.2f, 0.0f, 1.0f};
const platform::Colour kSoftWhite{1.0f, 1.0f, 1.0f, 0.85f};


std::function<void()> call(LobbyManager& lobby, void (LobbyManager::*handler)()) {
  return [ref = lobby.selfRef(&lobby), handler] {
    if (ref) (ref.get()->*handler)();
  };
}

void buildProfile(platform::Engine& engine, GameObject& canvas, LobbyManager& lobby, float halfWidth) {
  const Vec3 at{-halfWidth + kEdgeMargin + kProfilePanel.x * 0.5f, kTopRowY, 0.0f};
  GameObject& profile = place(engine, canvas, "profile", at);
  addImage(profile, "panel/point", kProfilePanel);
  const float left = -kProfilePanel.x * 0.5f;
  GameObject& avatar = place(engine, profile, "img_avatar", {left + 0.25f + kAvatar.x * 0.5f, 0.0f, 0.0f});
  lobby.img_avatar = &addImage(avatar, "avatar/0", kAvatar);
  const float textLeft = left + 0.25f + kAvatar.x + 0.3f;
  const float textWidth = kProfilePanel.x * 0.5f - textLeft - 0.3f;
  auto& name = addLobbyText(engine, profile, "tx_name", {textLeft + textWidth * 0.5f, 0.42f, 0.0f}, "", kNameTextSize,
                       {textWidth, 0.6f});
  name.alignment = platform::TextAlign::MiddleLeft;
  name.colour = kSoftWhite;
  lobby.tx_name = &name;
  GameObject& coin = place(engine, profile, "img_coin", {textLeft + kCoin.x * 0.5f, -0.38f, 0.0f});
  addImage(coin, "lobby/coin", kCoin);
  const float moneyLeft = textLeft + kCoin.x + 0.18f;
  const float moneyWidth = kProfilePanel.x * 0.5f - moneyLeft - 0.3f;
  auto& money = addLobbyText(engine, profile, "tx_money", {moneyLeft + moneyWidth * 0.5f, -0.38f, 0.0f}, "",
                        kMoneyTextSize, {moneyWidth, 0.75f});
  money.alignment = platform::TextAlign::MiddleLeft;
  money.colour = kGold;
  lobby.txMoney = &money;
}

void buildTitle(platform::Engine& engine, GameObject& canvas) {
  auto& title = addLobbyText(engine, canvas, "tx_title", kTitlePlace, "RAZUZO", kTitleTextSize, {18.0f, 2.8f});
  title.colour = kGold;
  title.outlineWidth = 0.09f;
  title.outlineColour = {0.25f, 0.12f, 0.0f, 0.95f};
  title.shadowOffset = {0.0f, -0.16f};
  auto& subtitle = addLobbyText(engine, canvas, "tx_subtitle", kSubtitlePlace, "Vietnamese blackjack against the dealer",
                           kSubtitleTextSize, {18.0f, 0.8f});
  subtitle.colour = kSoftWhite;
}

void buildChoice(platform::Engine& engine, GameObject& canvas, LobbyManager& lobby) {
  GameObject& panel = place(engine, canvas, "panel_city", kChoicePanelPlace);
  addImage(panel, "panel/setting", kChoicePanel);
  addLobbyText(engine, panel, "tx_choose", kChoiceTitlePlace, "Choose your table", 0.62f, {12.0f, 0.8f});
  const float groupWidth = kPreview.x + kCardGap + kCardBack.x;
  for (std::size_t index = 0; index < kTableBackgrounds.size(); ++index) {
    const TableBackground& background = kTableBackgrounds[index];
    const float groupX = (static_cast<float>(index) - 1.0f) * kChoiceStep;
    const float previewX = groupX - groupWidth * 0.5f + kPreview.x * 0.5f;
    const int choice = static_cast<int>(index);
    GameObject& button = addButton(engine, panel, "bt_city_" + std::to_string(index), {previewX, kChoiceY, 0.0f},
                                   background.preview, kPreview, [ref = lobby.selfRef(&lobby), choice] {
                                     if (ref) ref->onChangeCity(choice);
                                   }).gameObject();
    auto& highlight = addImage(place(engine, button, "img_chose", {}), "preview/selected", kSelectedFrame);
    highlight.setEnabled(false);
    lobby.listChoseCity.push_back(&highlight);
    const float cardX = groupX + groupWidth * 0.5f - kCardBack.x * 0.5f;
    addImage(place(engine, panel, "img_back_" + std::to_string(index), {cardX, kChoiceY, 0.0f}), background.cardBack,
             kCardBack);
    addLobbyText(engine, panel, "tx_city_" + std::to_string(index), {groupX, kChoiceY - kChoiceNameDrop, 0.0f},
            kChoiceNames[index], 0.5f, {groupWidth, 0.6f})
        .colour = kSoftWhite;
  }
}

}  // namespace

void buildLobbyScene(platform::Engine& engine) {
  const platform::Camera camera(engine.screenWidth(), engine.screenHeight());
  const float halfWidth = camera.halfWidth();

  GameObject& felt = engine.createObject("felt");
  felt.addComponent<platform::Canvas>().layer = LOBBY_LAYER_FELT;
  addImage(felt, "background/0", {camera.worldWidth(), platform::Camera::kWorldHeight});
  // The table's printing would read as a table; the lobby keeps only its cloth, darkened.
  auto& shade = addImage(place(engine, felt, "shade", {}), "panel/dim", kFeltCover);
  shade.colour = {1.0f, 1.0f, 1.0f, 0.6f};

  GameObject& managers = engine.createObject("managers");
  auto& lobby = managers.addComponent<LobbyManager>();

  GameObject& canvas = engine.createObject("canvas");
  canvas.addComponent<platform::Canvas>().layer = LOBBY_LAYER_UI;
  buildProfile(engine, canvas, lobby, halfWidth);
  GameObject& freeGold = addButton(engine, canvas, "bt_free_gold",
                                   {halfWidth - kEdgeMargin - kFreeGoldButton.x * 0.5f, kTopRowY, 0.0f},
                                   "button/bet", kFreeGoldButton, call(lobby, &LobbyManager::onClickFreeChip))
                                   .gameObject();
  addLobbyText(engine, freeGold, "tx_free_gold", {0.0f, 0.2f, 0.0f}, "FREE GOLD", 0.5f, {kFreeGoldButton.x - 0.4f, 0.6f});
  addLobbyText(engine, freeGold, "tx_free_amount", {0.0f, -0.32f, 0.0f}, "+" + MoneyText::full(Const::MONEY_REWARD_VIDEO_ADS), 0.4f, {kFreeGoldButton.x - 0.4f, 0.5f})
      .colour = kDarkGold;
  buildTitle(engine, canvas);
  buildChoice(engine, canvas, lobby);
  GameObject& play = addButton(engine, canvas, "bt_play", kPlayPlace, "button/ok", kPlayButton,
                               call(lobby, &LobbyManager::onClickPlayNow))
                               .gameObject();
  addLobbyText(engine, play, "tx_play", {}, "PLAY", 0.95f, {kPlayButton.x - 0.6f, 1.2f});

  GameObject& popups = engine.createObject("popups");
  popups.addComponent<platform::Canvas>().layer = LOBBY_LAYER_POPUP;
  GameObject& popup = place(engine, popups, "popup_notice", {});
  buildNoticePopup(popup);
  lobby.popupNotice = &popup;
}

}  // namespace razuzo
