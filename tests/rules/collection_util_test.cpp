#include "rules/collection_util.h"

#include <climits>
#include <deque>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

namespace razuzo {
namespace {

class CollectionUtilShuffle : public ::testing::TestWithParam<int> {};

// Fisher-Yates from the end, drawing with the bounds n, n-1, ..., 2.
TEST_P(CollectionUtilShuffle, drawsBoundsFromNDownToTwo) {
  const int n = GetParam();
  std::vector<int> reference(static_cast<std::size_t>(n));
  std::iota(reference.begin(), reference.end(), 0);
  std::vector<int> shuffled = reference;

  CollectionUtil::seed(77);
  for (int m = n; m > 1;) {
    const int k = CollectionUtil::nextBelow(m);
    --m;
    std::swap(reference[static_cast<std::size_t>(k)], reference[static_cast<std::size_t>(m)]);
  }
  const int drawAfterReference = CollectionUtil::nextBelow(1 << 30);

  CollectionUtil::seed(77);
  CollectionUtil::Shuffle(shuffled);
  EXPECT_EQ(shuffled, reference);
  // The same next number proves the shuffle drew exactly n-1 times.
  EXPECT_EQ(CollectionUtil::nextBelow(1 << 30), drawAfterReference);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CollectionUtilShuffle, ::testing::Values(0, 1, 2, 3, 10, 52));

TEST(CollectionUtil, nextBelowReplaysTheSameNumbersEverywhere) {
  // The draw is the generator's word modulo the bound (rejections are vanishingly rare for
  // small bounds), which no standard library changes.
  std::mt19937_64 reference(12345);
  CollectionUtil::seed(12345);
  for (int n : {2, 3, 6, 13, 51, 52, 1000, INT_MAX}) {
    for (int i = 0; i < 20; ++i) {
      const auto expected = static_cast<int>(reference() % static_cast<std::uint64_t>(n));
      EXPECT_EQ(CollectionUtil::nextBelow(n), expected) << n;
    }
  }
}

TEST(CollectionUtil, nextBelowCoversTheRangeEvenly) {
  CollectionUtil::seed(99);
  std::vector<int> counts(6, 0);
  for (int i = 0; i < 60000; ++i) {
    const int k = CollectionUtil::nextBelow(6);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 6);
    ++counts[static_cast<std::size_t>(k)];
  }
  for (int count : counts) {
    EXPECT_NEAR(count, 10000, 500);
  }
}

// Hands out fixed words and counts how many were taken.
struct ScriptedWords {
  std::deque<std::uint64_t> words;
  int taken = 0;
  std::uint64_t operator()() {
    ++taken;
    const std::uint64_t w = words.front();
    words.pop_front();
    return w;
  }
};

struct RejectCase {
  int bound;
  std::vector<std::uint64_t> words;
  int expected;
  int taken;
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << "below " << c.bound; }

class CollectionUtilDrawBelow : public ::testing::TestWithParam<RejectCase> {};

// 2^64 mod 3 is 1 and 2^64 mod 6 is 4: words below those would make small results likelier.
TEST_P(CollectionUtilDrawBelow, rejectsTheWordsThatWouldBias) {
  const RejectCase& c = GetParam();
  ScriptedWords source{{c.words.begin(), c.words.end()}};
  EXPECT_EQ(CollectionUtil::drawBelow(source, c.bound), c.expected);
  EXPECT_EQ(source.taken, c.taken);
}

INSTANTIATE_TEST_SUITE_P(Words, CollectionUtilDrawBelow,
                         ::testing::Values(RejectCase{3, {0, 7}, 1, 2}, RejectCase{3, {1}, 1, 1},
                                           RejectCase{6, {0, 1, 2, 3, 10}, 4, 5}, RejectCase{6, {4}, 4, 1},
                                           RejectCase{6, {UINT64_MAX}, static_cast<int>(UINT64_MAX % 6), 1},
                                           RejectCase{1, {}, 0, 0}, RejectCase{0, {}, 0, 0}));

}  // namespace
}  // namespace razuzo
