#include "rules/user_utils.h"

#include <algorithm>

#include "rules/const.h"

namespace razuzo {

std::vector<std::int64_t> UserUtils::getListQuickBet(std::int64_t moneyUser, std::int64_t moneyReq) {
  // A table without a positive minimum bet rounds to whole units instead of dividing by zero.
  const std::int64_t unit = std::max<std::int64_t>(moneyReq, 1);
  std::vector<std::int64_t> bets;
  for (double share : Const::QUICK_BET_PERCENT) {
    const auto part = static_cast<std::int64_t>(share * static_cast<double>(moneyUser));
    const std::int64_t roundedUp = part + unit - 1;
    const std::int64_t bet = roundedUp - roundedUp % unit;
    // Bets travel as single-precision numbers, so large ones land on what a float holds.
    const auto shown = static_cast<std::int64_t>(static_cast<float>(bet));
    if (shown > moneyReq) bets.push_back(shown);
  }
  if (bets.empty()) bets.push_back(std::min(moneyReq, moneyUser));
  return bets;
}

}  // namespace razuzo
