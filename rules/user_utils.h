#pragma once
// Player money helpers.

#include <cstdint>
#include <vector>

namespace razuzo {

class UserUtils {
 public:
  UserUtils() = default;

  // The quick bets: 20%, 50% and 70% of the money, each rounded up to a multiple of the
  // minimum bet, kept when above the minimum bet; never empty.
  static std::vector<std::int64_t> getListQuickBet(std::int64_t moneyUser, std::int64_t moneyReq);
};

}  // namespace razuzo
