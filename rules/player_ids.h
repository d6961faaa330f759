#pragma once
// Player ids name the hands at the table: the user, the four bots, then the dealer.

namespace razuzo {

inline constexpr int kUserId = 0;
inline constexpr int kFirstBot = 1;
inline constexpr int kLastBot = 4;
inline constexpr int kDealerId = 5;
inline constexpr int kSeatCount = 5;  // ids 0 to 4 bet and hold records
inline constexpr int kHands = 6;      // ids 0 to 5 hold cards

}  // namespace razuzo
