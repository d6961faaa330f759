#pragma once
// The shared shuffle and the one generator behind every shuffle of the program.

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace razuzo {

class CollectionUtil {
 public:
  // Re-seeds the shared generator so that a run can be replayed (--seed); the checkable
  // shuffle's secrets then repeat as well (FairShuffle::fixSecrets).
  static void seed(std::uint64_t s);

  // Uniform in [0, n) from the shared generator; 0 for n of 1 or less, without drawing.
  static int nextBelow(int n);

  // Tests may decide the draws (for example n - 1 every time, which leaves a shuffled list
  // in its order); an empty function returns to the generator.
  static void setDrawSource(std::function<int(int n)> source);

  // The draw behind nextBelow, for any source of 64-bit words. Rejecting the few lowest
  // words keeps every result equally likely, and unlike the standard distributions it
  // gives the same numbers on every standard library.
  template <class Generator>
  static int drawBelow(Generator& source, int n) {
    if (n <= 1) return 0;
    const auto bound = static_cast<std::uint64_t>(n);
    const std::uint64_t rejectBelow = (0 - bound) % bound;  // 2^64 mod n
    for (;;) {
      const std::uint64_t word = source();
      if (word >= rejectBelow) return static_cast<int>(word % bound);
    }
  }

  // True while a test decides the draws.
  static bool hasDrawSource();

  // Fisher-Yates run from the end: n-1 draws with the bounds n, n-1, ..., 2.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    Shuffle(list, [](int n) { return nextBelow(n); });
  }
  // The same shuffle with the draws below each bound taken from `draw`.
  template <class T, class Draw>
  static void Shuffle(std::vector<T>& list, Draw&& draw) {
    auto n = static_cast<int>(list.size());
    while (n > 1) {
      const int k = draw(n);
      --n;
      T value = list[k];
      list[k] = list[n];
      list[n] = value;
    }
  }

 private:
  static std::mt19937_64& rng();
};

}  // namespace razuzo
