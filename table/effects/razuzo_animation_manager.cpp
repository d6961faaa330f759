#include "table/effects/razuzo_animation_manager.h"

#include "content/art_catalogue.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/image_element.h"
#include "platform/text_label.h"
#include "rules/money_text.h"
#include "rules/player_ids.h"
#include "table/controller/table_layout.h"
#include "table/effects/rising_amount.h"
#include "table/panels/popup_notice_controller.h"

namespace razuzo {

void RazuzoAnimationManager::awake() {
  Instance = selfRef(this);
  RoundEffectsView::Instance = selfRef(static_cast<RoundEffectsView*>(this));
}

void RazuzoAnimationManager::startAniWin(platform::Vec3 posShow, platform::Vec3 scaleDes) {
  startEffect(winPrefab, posShow, scaleDes);
}

void RazuzoAnimationManager::startAniLose(platform::Vec3 posShow, platform::Vec3 scaleDes) {
  startEffect(losePrefab, posShow, scaleDes);
}

void RazuzoAnimationManager::startAniDraw(platform::Vec3 posShow, platform::Vec3 scaleDes) {
  startEffect(drawPrefab, posShow, scaleDes);
}

void RazuzoAnimationManager::startEffect(const platform::Template& effect, platform::Vec3 posShow,
                                         platform::Vec3 scaleDes) {
  if (!effect) return;
  // Made under trashCanvas straight away, which keeps the template's local placement.
  platform::GameObject& shown = engine().instantiate(effect, trashCanvas);
  shown.setPosition(posShow);
  if (auto* image = shown.getComponentInChildren<platform::ImageElement>()) {
    image->gameObject().setLocalScale(scaleDes);
  }
  listObjectAni.push_back(&shown);
  effectRefs.push_back(shown.ref());
}

namespace {

// The user's amount is a tag beside their stamp, clear of its picture, level with the lower
// half of its word; a bot's rises above its name, from where it is already clear of the
// avatar, the stamp's rays and the name, so that it reads all the way.
constexpr platform::Vec2 kStampTagSize{2.8f, 0.85f};
constexpr float kStampTagGap = 0.15f;
constexpr platform::Vec3 kStampTagPlace{TableSizes::effect.x * 0.5f + kStampTagGap + kStampTagSize.x * 0.5f, -0.25f,
                                        0.0f};
constexpr platform::Vec3 kStampTagRise{0.0f, -0.7f, 0.0f};  // it comes up from this far below
constexpr platform::Vec3 kSeatAmountStart{0.0f, 2.05f, 0.0f};
constexpr platform::Vec3 kSeatAmountRest{0.0f, 2.6f, 0.0f};
constexpr platform::Vec2 kSeatAmountBox{3.0f, 0.6f};
constexpr float kStampAmountSize = 0.58f;
constexpr float kSeatAmountSize = 0.5f;
// A round that ends level moves no gold: the tag says what became of the stake, not "0".
constexpr const char* kLevelText = "Bet back";

platform::Colour amountColour(std::int64_t net) {
  if (net > 0) return {0.55f, 1.0f, 0.45f, 1.0f};
  if (net < 0) return {1.0f, 0.5f, 0.45f, 1.0f};
  return {1.0f, 1.0f, 1.0f, 1.0f};
}

platform::TextLabel& addAmount(platform::GameObject& object, std::int64_t net, float fontSize, platform::Vec2 box) {
  auto& label = object.addComponent<platform::TextLabel>();
  label.text = net == 0 ? kLevelText : MoneyText::change(net);
  label.bold = true;
  label.colour = amountColour(net);
  label.outlineWidth = 0.05f;
  label.fontSize = fontSize;
  label.size = box;
  return label;
}

}  // namespace

void RazuzoAnimationManager::showSeatResult(int playerId, platform::Vec3 posShow, std::int64_t net) {
  platform::GameObject* stamp = playerId == kUserId && !effectRefs.empty() ? effectRefs.back().get() : nullptr;
  if (stamp) {
    platform::GameObject& tag = engine().createObject("amount_tag", stamp);
    auto& back = tag.addComponent<platform::ImageElement>();
    back.sprite = content::sprite(content::Art::PanelPoint);
    back.size = kStampTagSize;
    platform::GameObject& amount = engine().createObject("tx_result_amount", &tag);
    addAmount(amount, net, kStampAmountSize, {kStampTagSize.x - 0.3f, kStampTagSize.y});
    auto& rise = tag.addComponent<RisingAmount>();
    rise.to = kStampTagPlace;
    rise.from = kStampTagPlace + kStampTagRise;
    rise.fades = &amount;
    tag.setLocalPosition(rise.from);
    return;
  }
  if (!trashCanvas) return;
  platform::GameObject& amount = engine().createObject("tx_result_amount", trashCanvas);
  addAmount(amount, net, kSeatAmountSize, kSeatAmountBox);
  auto& rise = amount.addComponent<RisingAmount>();
  // trashCanvas stands at the world's origin: its children's local places are world places.
  rise.from = posShow + kSeatAmountStart;
  rise.to = posShow + kSeatAmountRest;
  amount.setLocalPosition(rise.from);
  // Not an effect of its own, but cleared with them.
  effectRefs.push_back(amount.ref());
}

void RazuzoAnimationManager::onShowPopupAdReward(std::function<void()> actionCallBack, const std::string& msg) {
  auto* popup = popupNotice ? popupNotice->getComponent<PopupNoticeController>() : nullptr;
  if (!popup) return;
  popup->SetEventCallback(std::move(actionCallBack));
  popup->onShowPopUp(msg);
}

void RazuzoAnimationManager::Reset() {
  for (const auto& effect : effectRefs) {
    if (platform::GameObject* shown = effect.get()) engine().destroy(*shown);
  }
  effectRefs.clear();
  listObjectAni.clear();
}

}  // namespace razuzo
