#include "table/panels/popup_notice_controller.h"

#include <utility>

namespace razuzo {

void PopupNoticeController::onShowPopUp(const std::string& msg) {
  if (animatorControll) animatorControll->setBool("isshow", true);
  if (tx_msg) tx_msg->text = msg;
}

void PopupNoticeController::onClickClosePopup() {
  if (animatorControll) animatorControll->setBool("isshow", false);
  if (!popupCallback) return;
  // The action runs once and is cleared after it, so one it sets while running is lost. It
  // runs moved out of the field, so that setting a new one cannot destroy it mid-call.
  std::function<void()> action = std::move(popupCallback);
  popupCallback = nullptr;
  action();
  popupCallback = nullptr;
}

bool PopupNoticeController::isShown() const { return animatorControll && animatorControll->getBool("isshow"); }

}  // namespace razuzo
