#include "rules/collection_util.h"

#include "rules/fair_shuffle.h"

#include <chrono>

namespace razuzo {

std::mt19937_64& CollectionUtil::rng() {
  // Created on first use; rounds need not repeat unless a seed is given.
  static std::mt19937_64 generator(
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

namespace {
std::function<int(int)>& drawSource() {
  static std::function<int(int)> source;
  return source;
}
}  // namespace

void CollectionUtil::seed(std::uint64_t s) {
  rng().seed(s);
  // A replayed run deals the same decks, so the checkable shuffle's secrets repeat too.
  FairShuffle::fixSecrets(s);
}

void CollectionUtil::setDrawSource(std::function<int(int n)> source) { drawSource() = std::move(source); }

bool CollectionUtil::hasDrawSource() { return static_cast<bool>(drawSource()); }

int CollectionUtil::nextBelow(int n) {
  if (n > 1 && drawSource()) return drawSource()(n);
  return drawBelow(rng(), n);
}

}  // namespace razuzo
