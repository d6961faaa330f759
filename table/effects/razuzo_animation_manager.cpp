#include "table/effects/razuzo_animation_manager.h"

#include "platform/image_element.h"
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
