#include "rules/collection_util.h"

#include <chrono>

namespace razuzo {

std::mt19937_64& CollectionUtil::rng() {
  // Created on first use; rounds need not repeat unless a seed is given.
  static std::mt19937_64 generator(
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

void CollectionUtil::seed(std::uint64_t s) { rng().seed(s); }

int CollectionUtil::nextBelow(int n) { return drawBelow(rng(), n); }

}  // namespace razuzo
