#include "rules/user_utils.h"

#include <algorithm>
#include <limits>

#include "rules/const.h"

namespace razuzo {

std::vector<std::int64_t> UserUtils::getListQuickBet(std::int64_t moneyUser, std::int64_t moneyReq) {
  // A table without a positive minimum bet rounds to whole units instead of dividing by zero.
  const std::int64_t unit = std::max<std::int64_t>(moneyReq, 1);
  std::vector<std::int64_t> bets;
  for (double share : Const::QUICK_BET_PERCENT) {
    const auto part = static_cast<std::int64_t>(share * static_cast<double>(moneyUser));
    // Near the top of the 64-bit range the round-up stops at the largest multiple there is
    // instead of wrapping around.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t roundedUp = part > kMax - (unit - 1) ? kMax : part + unit - 1;
    const std::int64_t bet = roundedUp - roundedUp % unit;
    // Bets travel as single-precision numbers, so large ones land on what a float holds; the
    // float nearest the largest amounts lies above the range and stops at its top.
    const float travelled = static_cast<float>(bet);
    const auto shown = travelled >= 9.2233720368547758e18f ? kMax : static_cast<std::int64_t>(travelled);
    if (shown > moneyReq) bets.push_back(shown);
  }
  if (bets.empty()) bets.push_back(std::min(moneyReq, moneyUser));
  return bets;
}

}  // namespace razuzo
