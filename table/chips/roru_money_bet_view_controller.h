#pragma once
// A bet label: the staked amount in short form, and the point beside it where its chips stand.

#include <cstdint>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/geometry.h"
#include "platform/text_label.h"

namespace razuzo {

class RoruMoneyBetViewController : public platform::Component {
 public:
  platform::TextLabel* txViewMoney = nullptr;
  platform::GameObject* posChipLeft = nullptr;
  platform::GameObject* posChipRight = nullptr;

  void onViewMoneyBet(std::int64_t moneyBet, bool isLeft);
  // Places the label at posViewMoney and returns where its chips stand.
  platform::Vec3 getPosChip(platform::Vec3 posViewMoney, bool isLeft);
};

}  // namespace razuzo
