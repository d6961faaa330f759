#pragma once
// The engine's random generator: clock-seeded, seedable so that a run can be replayed.

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  Random();  // seeded from the clock
  explicit Random(std::uint64_t seed) { this->seed(seed); }

  void seed(std::uint64_t seed) { engine_.seed(seed); }
  // A float between the two bounds, both included.
  float range(float minInclusive, float maxInclusive);
  // An int in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);

 private:
  std::uint64_t below(std::uint64_t bound);  // unbiased, the same on every standard library
  std::mt19937_64 engine_;
};

}  // namespace platform
