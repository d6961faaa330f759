/*
 * Fills a bet label with the short amount, aligned right when isLeft is set and left otherwise,
 * and places it to find its chips' spot.
 */
#include "table/chips/roru_money_bet_view_controller.h"

#include "rules/const.h"

namespace razuzo {

void RoruMoneyBetViewController::onViewMoneyBet(std::int64_t moneyBet, bool isLeft) {
  if (!txViewMoney) return;
  txViewMoney->alignment = isLeft ? platform::TextAlign::MiddleRight : platform::TextAlign::MiddleLeft;
  txViewMoney->text = Const::getStringViewMoneyShort(moneyBet);
}

platform::Vec3 RoruMoneyBetViewController::getPosChip(platform::Vec3 posViewMoney, bool isLeft) {
  // The move comes before the anchor is read, so an anchor attached to this label gives its new
  // place.
  gameObject().setPosition(posViewMoney);
  const platform::GameObject* anchor = isLeft ? posChipLeft : posChipRight;
  return anchor ? anchor->position() : posViewMoney;
}

}  // namespace razuzo
