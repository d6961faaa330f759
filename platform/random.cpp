/*
 * Turns a 64-bit Mersenne Twister into bounded values; both range overloads draw through below, so
 * one seed and the same calls replay the same results.
 */
#include "platform/random.h"

#include <chrono>

namespace platform {

Random::Random() { seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())); }

// The bound must not be zero. For 10 the limit is UINT64_MAX - 5, a multiple of 10, and draws from
// there up are repeated.
std::uint64_t Random::below(std::uint64_t bound) {
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  std::uint64_t draw = engine_();
  while (draw >= limit) draw = engine_();
  return draw % bound;
}

float Random::range(float minInclusive, float maxInclusive) {
  // 24 random bits give every float step of [0, 1], both ends included.
  const double unit = static_cast<double>(below((1u << 24) + 1)) / static_cast<double>(1u << 24);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, since INT_MAX - INT_MIN overflows an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(below(span)));
}

}  // namespace platform
