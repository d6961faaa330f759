#pragma once
// The outcome of one bet or insurance at the showdown.

#include <cstdint>

namespace razuzo {

struct UserResult {
  int result = 0;             // 1 win, 0 draw, -1 lose
  std::int64_t moneyPay = 0;  // won on top of the returned stake, or the stake lost
  UserResult() = default;
  UserResult(int resultIn, std::int64_t money);
  friend bool operator==(const UserResult&, const UserResult&) = default;
};

}  // namespace razuzo
