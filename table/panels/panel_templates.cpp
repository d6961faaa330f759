#include "table/panels/panel_templates.h"

#include <array>
#include <functional>
#include <string>

#include "content/art_catalogue.h"
#include "content/sound_catalogue.h"
#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/button.h"
#include "platform/canvas_group.h"
#include "platform/image_element.h"
#include "platform/text_label.h"
#include "table/controller/razuzo_game_state.h"
#include "table/controller/table_keys.h"
#include "table/controller/table_layout.h"
#include "table/effects/razuzo_audio_manager.h"
#include "table/effects/result_effect_animation.h"
#include "table/panels/action_advice.h"
#include "table/panels/bt_money_bet_controller.h"
#include "table/panels/bt_user_action_controller.h"
#include "table/panels/panel_clips.h"
#include "table/panels/popup_notice_controller.h"

namespace razuzo {

using content::Art;
using content::Sound;

namespace {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

// Local layout of the panels, in world units. The button panels sit at the bottom right
// and leave downward, off the screen; the popup comes down from above.
constexpr float kButtonGap = 2.6f;
constexpr Vec3 kButtonPanelHiddenOffset{0.0f, -4.0f, 0.0f};
constexpr Vec3 kPopupHiddenOffset{0.0f, 20.0f, 0.0f};
constexpr Vec3 kPopupMessagePlace{0.0f, 0.5f, 0.0f};
constexpr Vec2 kPopupMessageBox{10.4f, 2.6f};
constexpr Vec3 kPopupClosePlace{0.0f, -2.1f, 0.0f};
// Wider than any screen: the dim behind a popup takes every press meant for the table.
constexpr Vec2 kDimSize{80.0f, 40.0f};
constexpr Vec3 kAllInCaptionPlace{0.0f, 0.25f, 0.0f};
// A button's value line stands on the cloth just under it, clear of its caption and key
// cap, and above the screen's bottom edge: 12 px lines at 800x600.
constexpr float kAdviceTextSize = 0.42f;
constexpr Vec3 kAdviceLineDrop{0.0f, -TableSizes::button.y * 0.5f - 0.24f, 0.0f};
constexpr Vec2 kAdviceLineBox{TableSizes::button.x, 0.5f};
constexpr float kMistakeTextSize = 0.42f;
constexpr Vec3 kMistakeLineOffset{0.0f, 0.2f, 0.0f};

// Four buttons in a row, centred on the panel.
Vec3 rowPlace(std::size_t index) { return {(static_cast<float>(index) - 1.5f) * kButtonGap, 0.0f, 0.0f}; }

platform::TextLabel& addCaption(GameObject& button, const std::string& name, const std::string& caption, Vec3 at,
                                float fontSize) {
  GameObject& object = button.engine().createObject(name, &button);
  object.setLocalPosition(at);
  auto& label = object.addComponent<platform::TextLabel>();
  label.text = caption;
  label.fontSize = fontSize;
  label.size = {TableSizes::button.x - 0.3f, TableSizes::button.y * 0.6f};
  label.bold = true;
  label.shadowOffset = {0.0f, -0.04f};
  return label;
}

GameObject& addButton(GameObject& parent, const std::string& name, Art style, Vec3 at, const std::string& caption,
                      std::string_view key, std::function<void()> onClick) {
  GameObject& object = parent.engine().createObject(name, &parent);
  object.setLocalPosition(at);
  auto& image = object.addComponent<platform::ImageElement>();
  image.sprite = content::sprite(style);
  image.size = TableSizes::button;
  auto& button = object.addComponent<platform::Button>();
  button.hitSize = TableSizes::button;
  button.onClick = std::move(onClick);
  // The caption is the button's first child, where the panels write their amounts.
  addCaption(object, "tx_" + name, caption, {}, TableSizes::buttonTextSize);
  if (!key.empty()) addKeyCap(object, TableKeys::hint(key));
  return object;
}

platform::Animator& addSlide(GameObject& panel, const char* parameter, Vec3 hiddenOffset) {
  panel.addComponent<platform::CanvasGroup>();
  auto& animator = panel.addComponent<platform::Animator>();
  const Vec3 shown = panel.localPosition();
  auto clips = makeSlideClips(parameter, shown, shown + hiddenOffset);
  clips->snap(panel, false);
  animator.setClips(std::move(clips));
  return animator;
}

}  // namespace

// A key's hint for a player at a keyboard, large enough to read at 800x600. A word such as
// "Enter" gets a wider cap, its left edge where a letter's is.
void addKeyCap(GameObject& button, const std::string& text, float capWidth, Vec2 buttonSize) {
  GameObject& object = button.engine().createObject("hint", &button);
  object.setLocalPosition(
      {-buttonSize.x * 0.5f + 0.3f + (capWidth - TableSizes::keyCap.x) * 0.5f, buttonSize.y * 0.5f, 0.0f});
  auto& cap = object.addComponent<platform::ImageElement>();
  cap.sprite = content::sprite(Art::KeyCap);
  cap.size = {capWidth, TableSizes::keyCap.y};
  GameObject& letter = button.engine().createObject("tx_hint", &object);
  auto& label = letter.addComponent<platform::TextLabel>();
  label.text = text;
  label.fontSize = TableSizes::buttonHintSize;
  label.size = {capWidth - 0.08f, TableSizes::keyCap.y - 0.04f};
  label.bold = true;
  label.colour = {0.12f, 0.12f, 0.14f, 1.0f};
}

BtMoneyBetController& buildMoneyBetPanel(GameObject& panel) {
  auto& bets = panel.addComponent<BtMoneyBetController>();
  const auto press = [ref = bets.selfRef(&bets)](int type) {
    return [ref, type] {
      if (ref) ref->onClickBtBet(type);
    };
  };
  bets.bt_money_small =
      &addButton(panel, "bt_money_small", Art::ButtonBet, rowPlace(0), "", TableKeys::QUICK_BETS[0], press(0));
  bets.bt_money_normal =
      &addButton(panel, "bt_money_normal", Art::ButtonBet, rowPlace(1), "", TableKeys::QUICK_BETS[1], press(1));
  bets.bt_money_big =
      &addButton(panel, "bt_money_big", Art::ButtonBet, rowPlace(2), "", TableKeys::QUICK_BETS[2], press(2));
  bets.bt_money_all = &addButton(panel, "bt_money_all", Art::ButtonAllIn, rowPlace(3), "", TableKeys::ALL_IN, press(3));
  // All in says so above its amount, which moves down to make room.
  bets.bt_money_all->child(0)->setLocalPosition({0.0f, -0.18f, 0.0f});
  bets.bt_money_all->child(0)->getComponent<platform::TextLabel>()->fontSize = TableSizes::buttonTextSize * 0.8f;
  addCaption(*bets.bt_money_all, "tx_allin", "ALL IN", kAllInCaptionPlace, TableSizes::captionSmallSize);
  bets.animaControl = &addSlide(panel, "isShow", kButtonPanelHiddenOffset);
  return bets;
}

BtUserActionController& buildActionPanel(GameObject& panel, RazuzoGameState& controller) {
  auto& actions = panel.addComponent<BtUserActionController>();
  const auto ref = controller.selfRef(&controller);
  actions.bt_Hit = &addButton(panel, "bt_Hit", Art::ButtonHit, rowPlace(0), "Hit", TableKeys::HIT, [ref] {
    if (ref) ref->onClickHit();
  });
  actions.bt_Stand = &addButton(panel, "bt_Stand", Art::ButtonStand, rowPlace(1), "Stand", TableKeys::STAND, [ref] {
    if (ref) ref->onClickStand();
  });
  actions.bt_Double =
      &addButton(panel, "bt_Double", Art::ButtonDouble, rowPlace(2), "Double", TableKeys::DOUBLE, [ref] {
        if (ref) ref->onClickDouble();
      });
  actions.bt_Insurance =
      &addButton(panel, "bt_Insurance", Art::ButtonInsurance, rowPlace(3), "Insurance", TableKeys::INSURANCE, [ref] {
        if (ref) ref->onClickInsurance();
      });
  auto& advice = panel.addComponent<ActionAdvice>();
  const std::array<GameObject*, 4> buttons{actions.bt_Hit, actions.bt_Stand, actions.bt_Double, actions.bt_Insurance};
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    advice.buttons[index] = buttons[index];
    GameObject& object = panel.engine().createObject("tx_advice", &panel);
    object.setLocalPosition(rowPlace(index) + kAdviceLineDrop);
    auto& line = object.addComponent<platform::TextLabel>();
    line.fontSize = kAdviceTextSize;
    line.size = kAdviceLineBox;
    line.bold = true;
    line.outlineWidth = 0.04f;
    advice.lines[index] = &line;
  }
  // The showdown's word on the round's mistakes, where the panel stood: it has left by then.
  if (GameObject* parent = panel.parent()) {
    GameObject& line = panel.engine().createObject("tx_mistakes", parent);
    line.setLocalPosition(panel.localPosition() + kMistakeLineOffset);
    auto& label = line.addComponent<platform::TextLabel>();
    label.fontSize = kMistakeTextSize;
    label.size = {4.0f * kButtonGap, 0.6f};
    label.bold = true;
    label.colour = {1.0f, 0.84f, 0.25f, 1.0f};
    label.outlineWidth = 0.04f;
    advice.mistakeLine = &label;
  }
  addSlide(panel, "isShow", kButtonPanelHiddenOffset);
  return actions;
}

PopupNoticeController& buildNoticePopup(GameObject& popup) {
  auto& dim = popup.engine().createObject("dim", &popup).addComponent<platform::ImageElement>();
  dim.sprite = content::sprite(Art::PanelDim);
  dim.size = kDimSize;
  dim.raycastTarget = true;
  auto& back = popup.addComponent<platform::ImageElement>();
  back.sprite = content::sprite(Art::PopupNotice);
  back.size = TableSizes::popup;
  back.raycastTarget = true;
  auto& notice = popup.addComponent<PopupNoticeController>();
  GameObject& message = popup.engine().createObject("tx_msg", &popup);
  message.setLocalPosition(kPopupMessagePlace);
  notice.tx_msg = &message.addComponent<platform::TextLabel>();
  notice.tx_msg->size = kPopupMessageBox;
  notice.tx_msg->fontSize = 0.5f;
  notice.tx_msg->wrap = true;
  GameObject& ok =
      addButton(popup, "bt_close", Art::ButtonOk, kPopupClosePlace, "OK", "", [ref = notice.selfRef(&notice)] {
        if (ref) ref->onClickClosePopup();
      });
  // Escape presses it as well, but the cap names the key that answers yes.
  addKeyCap(ok, "Enter", kNoticeKeyCap.x);
  notice.animatorControll = &addSlide(popup, "isshow", kPopupHiddenOffset);
  return notice;
}

platform::Template makeResultEffectTemplate(content::Art effect) {
  return {content::sprite(effect).name, [effect](GameObject& root) {
            root.addComponent<platform::CanvasGroup>().blocksInput = false;
            // A win shines: slow rays turn behind its banner.
            if (effect == Art::EffectWin) {
              auto& rays = root.engine().createObject("rays", &root).addComponent<platform::ImageElement>();
              rays.sprite = content::sprite(Art::EffectRays);
              rays.size = TableSizes::effectRays;
              rays.sortingOrder = -1;
            }
            auto& image = root.addComponent<platform::ImageElement>();
            image.sprite = content::sprite(effect);
            image.size = TableSizes::effect;
            root.addComponent<ResultEffectAnimation>();
          }};
}

platform::Template makeSoundActionTemplate() {
  return {"sound_action", [](GameObject& root) { root.addComponent<platform::AudioSource>(); }};
}

RazuzoAudioManager& buildAudioManager(GameObject& root) {
  platform::Engine& engine = root.engine();
  auto& sound = root.addComponent<RazuzoAudioManager>();
  auto& ground = engine.createObject("source_ground", &sound.gameObject()).addComponent<platform::AudioSource>();
  sound.musicTable = content::clip(Sound::MusicTable);
  sound.musicLobby = content::clip(Sound::MusicLobby);
  ground.clip = sound.musicTable;
  ground.loop = true;
  // Under the effects: the music is a backdrop (about -23 LUFS), a chip or a sting stands out of it.
  ground.volume = 0.375f;
  // The music starts by itself with its scene; the manager's start stops it when the
  // stored switch is off, before the first frame is heard.
  ground.play();
  sound.source_ground = &ground;
  sound.source_action =
      &engine.createObject("source_action", &sound.gameObject()).addComponent<platform::AudioSource>();
  sound.moveChip = content::clip(Sound::Chip);
  sound.dealCard = content::clip(Sound::Deal);
  sound.clickButton = content::clip(Sound::Click);
  sound.flipCard = content::clip(Sound::Flip);
  sound.tickCountDown = content::clip(Sound::Tick);
  sound.stingWin = content::clip(Sound::Win);
  sound.stingLose = content::clip(Sound::Lose);
  sound.stingDraw = content::clip(Sound::Draw);
  sound.stingBlackjack = content::clip(Sound::Blackjack);
  sound.cardLand = content::clip(Sound::Card);
  sound.standTap = content::clip(Sound::Stand);
  sound.bustHit = content::clip(Sound::Bust);
  sound.blackjackDealt = content::clip(Sound::Natural);
  sound.goldArrive = content::clip(Sound::Gold);
  sound.soundActionPrefab = makeSoundActionTemplate();
  return sound;
}

}  // namespace razuzo
