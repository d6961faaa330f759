#pragma once
// The quick-bet panel: up to three amounts and all in; one press places the user's bet.

#include <cstdint>
#include <vector>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/game_object.h"

namespace razuzo {

class BtMoneyBetController : public platform::Component {
 public:
  platform::GameObject* bt_money_small = nullptr;
  platform::GameObject* bt_money_normal = nullptr;
  platform::GameObject* bt_money_big = nullptr;
  platform::GameObject* bt_money_all = nullptr;
  platform::Animator* animaControl = nullptr;
  std::int64_t money_bet_small = 0;
  std::int64_t money_bet_normal = 0;
  std::int64_t money_bet_big = 0;
  std::int64_t money_allin = 0;

  void onSetMoneyBet(const std::vector<std::int64_t>& listMoneyBet, std::int64_t maxbet);
  void onShow();
  void onHide();
  void onClickBtBet(int type);
};

}  // namespace razuzo
