/*
 * Checks the short money text, the chip index, the player key and the screen position conversion
 * against fixed expected values. Each money case reads the same amount twice: first under the
 * locale the fixture starts with, then after MoneyText has been switched to a German-like one. The
 * other tests do not touch the locale.
 */
#include "rules/const.h"

#include <gtest/gtest.h>

#include "rules/money_text.h"
#include "tests/rules/pinned_locale.h"

namespace razuzo {
namespace {

struct ShortCase {
  std::int64_t money;
  std::string invariant;
  std::string german;
};

void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.money; }

// Takes WithParamInterface rather than TestWithParam because PinnedLocale already brings in the
// gtest Test base, and a second one would make the fixture ambiguous.
class ConstShortText : public test::PinnedLocale, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ConstShortText, writesThousandsAndMillions) {
  EXPECT_EQ(Const::getStringViewMoneyShort(GetParam().money), GetParam().invariant);
  // The locale is state that the next call reads, so the invariant check has to come before this
  // switch.
  MoneyText::useLocale(test::germanLike());
  EXPECT_EQ(Const::getStringViewMoneyShort(GetParam().money), GetParam().german);
}

// The unit is settled before rounding: 999999 is 999.999 thousands, which rounds to 1000 and still
// keeps its K. Negative amounts are not shortened but written in full with grouping.
INSTANTIATE_TEST_SUITE_P(Amounts, ConstShortText,
                         ::testing::Values(ShortCase{0, "0", "0"}, ShortCase{999, "999", "999"},
                                           ShortCase{1000, "1K", "1K"}, ShortCase{1500, "1.5K", "1,5K"},
                                           ShortCase{12345, "12.34K", "12,34K"},
                                           // Exact halves go to the even neighbour.
                                           ShortCase{1125, "1.12K", "1,12K"}, ShortCase{1375, "1.38K", "1,38K"},
                                           ShortCase{1625, "1.62K", "1,62K"}, ShortCase{1125000, "1.12M", "1,12M"},
                                           ShortCase{999999, "1000K", "1000K"}, ShortCase{1000000, "1M", "1M"},
                                           ShortCase{1234567, "1.23M", "1,23M"}, ShortCase{500000000, "500M", "500M"},
                                           // Fifteen significant digits, and no grouping however large.
                                           ShortCase{INT64_MAX, "9223372036854.78M", "9223372036854,78M"},
                                           ShortCase{-5, "-5", "-5"}, ShortCase{-1500, "-1,500", "-1.500"},
                                           ShortCase{-2000000, "-2,000,000", "-2.000.000"}));

struct ChipCase {
  std::int64_t money;
  int index;
};

void PrintTo(const ChipCase& c, std::ostream* os) { *os << c.money; }

class ConstChipIndex : public ::testing::TestWithParam<ChipCase> {};

TEST_P(ConstChipIndex, picksTheLargestChipNotAbove) {
  EXPECT_EQ(Const::getIndexMustyMax(GetParam().money), GetParam().index);
}

// Cases sit on both sides of a step, such as 499 and 500. Amounts below 100 share index 0 with 100
// itself, and index 14 holds for everything from 500000000 up.
INSTANTIATE_TEST_SUITE_P(Amounts, ConstChipIndex,
                         ::testing::Values(ChipCase{-1, 0}, ChipCase{0, 0}, ChipCase{99, 0}, ChipCase{100, 0},
                                           ChipCase{499, 0}, ChipCase{500, 1}, ChipCase{999, 1}, ChipCase{1000, 2},
                                           ChipCase{19999999, 10}, ChipCase{20000000, 11}, ChipCase{49999999, 11},
                                           ChipCase{50000000, 12}, ChipCase{499999999, 13}, ChipCase{500000000, 14},
                                           ChipCase{600000000, 14}, ChipCase{INT64_MAX, 14}));

TEST(Const, keyPlayerPutsTheIdInTheKey) {
  EXPECT_EQ(Const::keyPlayer(0), "player.0");
  EXPECT_EQ(Const::keyPlayer(4), "player.4");
}

TEST(Const, convertPosDividesTheScreenSizeFirst) {
  // 7 * (1920 / 1440) is 9.333334 in single precision; multiplying first gives 9.333333.
  const platform::Vec3 p = Const::convertPos({7.0f, -3.0f, 9.0f}, 1920, 1440);
  // Compared exactly, since the two orders of calculation differ by one float step, which
  // EXPECT_FLOAT_EQ would let through.
  EXPECT_EQ(p.x, 9.333334f);
  EXPECT_EQ(p.y, -3.0f);
  EXPECT_EQ(p.z, 0.0f);
}

}  // namespace
}  // namespace razuzo
