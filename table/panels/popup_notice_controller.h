#pragma once
// A message popup with one close button and an action to run once when it closes.

#include <functional>
#include <string>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/text_label.h"

namespace razuzo {

class PopupNoticeController : public platform::Component {
 public:
  platform::Animator* animatorControll = nullptr;
  platform::TextLabel* tx_msg = nullptr;
  std::function<void()> popupCallback;

  void onShowPopUp(const std::string& msg);
  void onClickClosePopup();
  void SetEventCallback(std::function<void()> callback) { popupCallback = std::move(callback); }
  bool isShown() const;
};

}  // namespace razuzo
