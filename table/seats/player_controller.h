#pragma once
// table/seats/: the six places at the table. A player controller is the view of one seat
// (its avatar, name, money and countdown ring); the seat templates lay out its objects.
//
// The view of one seat: avatar, name, money that counts to each new amount, and the
// countdown ring of the betting time.

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/image_element.h"
#include "platform/slider.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_label.h"
#include "round/round_views.h"

namespace razuzo {

class PlayerController : public platform::Component, public SeatView {
 public:
  std::vector<platform::Sprite> listFaceAvatar;
  platform::ImageElement* img_avatar = nullptr;
  platform::TextLabel* tx_playerName = nullptr;
  platform::TextLabel* tx_money = nullptr;
  platform::GameObject* sliderStroke = nullptr;
  std::int64_t moneyCurrent = 0;
  // The user's own seat ticks through the countdown's last seconds.
  bool tickLastSeconds = false;

  platform::GameObject& seatObject() override { return gameObject(); }
  void onViewInfo(User& user) override;
  void updateMoneyWithAnimation(std::int64_t newMoney) override;
  void loadCountDown(float time) override;
  void stopCountDown() override;
  void stopCountDown(float time);
  void updateMoney(std::int64_t newMoney);

 private:
  platform::TextLabel* moneyLabel() const;
  platform::Task updateMoneyAnimationUp(platform::TextLabel* textUserMoney, std::int64_t newMoney,
                                        std::int64_t oldMoney);
  platform::Task updateMoneyAnimationDown(platform::TextLabel* textUserMoney, std::int64_t newMoney,
                                          std::int64_t oldMoney);
  platform::Task updateMoneyAnimation(platform::TextLabel* textUserMoney, std::int64_t newMoney, std::int64_t oldMoney);
  platform::Task processLoadStroke(platform::Slider* slider, float time);

  platform::TaskRef countDownHandle;
  platform::TaskRef moneyCountTask;
  bool countDownStarted = false;
};

}  // namespace razuzo
