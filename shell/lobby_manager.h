#pragma once
// The lobby: the user's gold, the table background chosen before, the free gold of a
// rewarded video, and the way to the table.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/image_element.h"
#include "platform/ref.h"
#include "platform/task.h"
#include "platform/text_label.h"
#include "rules/user.h"

namespace razuzo {

class LobbyManager : public platform::Component {
 public:
  static inline platform::Ref<LobbyManager> Instance;

  User userMeInfo;
  std::int64_t moneyReq = 0;  // the table opens for more gold than this
  platform::TextLabel* txMoney = nullptr;
  std::int64_t moneyCurrent = 0;
  platform::GameObject* popupNotice = nullptr;
  std::vector<platform::ImageElement*> listChoseCity;  // one highlight per table background
  platform::ImageElement* img_avatar = nullptr;
  platform::TextLabel* tx_name = nullptr;
  // The lobby's settings panel, the music and effects switches, on its bool "isshow".
  platform::Animator* animatorSetting = nullptr;

  void onClickPlayNow();
  void onLoadLevelDeck();
  void onChangeCity(int indexBg);
  void onClickFreeChip();
  void addMoneyUser(std::int64_t moneyAdd);
  void onShowPopupAdReward(std::function<void()> actionCallBack, const std::string& msg);
  void updateMoneyWithAnimation(std::int64_t newMoney);
  void onClickSetting();
  // The next of the user's portraits, kept in the stored record.
  void onClickAvatar();
  void onHideSetting();
  bool isSettingShown() const;

 protected:
  void awake() override;
  void start() override;

 private:
  platform::Task updateMoneyAnimationUp(platform::TextLabel* label, std::int64_t newMoney, std::int64_t oldMoney);
  platform::Task updateMoneyAnimationDown(platform::TextLabel* label, std::int64_t newMoney, std::int64_t oldMoney);
  void loadUser();
};

}  // namespace razuzo
