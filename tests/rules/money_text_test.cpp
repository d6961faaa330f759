/*
 * Checks how money amounts become text: plain grouped digits, a "$ " prefix, and an explicit sign
 * for gains and losses. The chosen locale is state that stays set from one call to the next, so
 * the fixtures build on PinnedLocale, which puts the default form back before and after a test.
 * Tables of cases feed the parameterised tests, while the fixed tests at the end cover how a
 * locale is chosen, refused or taken from the environment.
 */
#include "rules/money_text.h"

#include <climits>
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "rules/const.h"
#include "tests/rules/pinned_locale.h"

namespace razuzo {
namespace {

using test::germanLike;
using test::indianLike;

// The texts are std::string, so the test can put "$ " in front of them with a plain +.
struct FullCase {
  std::int64_t money;
  std::string invariant;
  std::string german;
  std::string indian;
};

// GoogleTest finds this by argument lookup and prints the amount to identify a failing case.
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.money; }

class MoneyTextFull : public test::PinnedLocale, public ::testing::WithParamInterface<FullCase> {};

// The first two checks rely on the invariant form left by SetUp. Each useLocale then holds for the
// calls after it, so the order of the blocks matters.
TEST_P(MoneyTextFull, groupsByTheLocale) {
  const FullCase& c = GetParam();
  EXPECT_EQ(MoneyText::full(c.money), c.invariant);
  EXPECT_EQ(MoneyText::withCurrency(c.money), "$ " + c.invariant);
  MoneyText::useLocale(germanLike());
  EXPECT_EQ(MoneyText::full(c.money), c.german);
  EXPECT_EQ(MoneyText::withCurrency(c.money), "$ " + c.german);
  MoneyText::useLocale(indianLike());
  EXPECT_EQ(MoneyText::full(c.money), c.indian);
}

// In the Indian-like form 12345678 splits off 678, then takes pairs: 45, 23 and the remaining 1.
// INT64_MIN is here because its magnitude does not fit in an int64_t, so simply negating it would
// overflow.
INSTANTIATE_TEST_SUITE_P(Amounts, MoneyTextFull,
                         ::testing::Values(FullCase{0, "0", "0", "0"}, FullCase{999, "999", "999", "999"},
                                           FullCase{1000, "1,000", "1.000", "1,000"},
                                           FullCase{10000, "10,000", "10.000", "10,000"},
                                           FullCase{12345678, "12,345,678", "12.345.678", "1,23,45,678"},
                                           FullCase{-1234, "-1,234", "-1.234", "-1,234"},
                                           FullCase{INT64_MIN, "-9,223,372,036,854,775,808",
                                                    "-9.223.372.036.854.775.808", "-92,23,37,20,36,85,47,75,808"}));

struct ChangeCase {
  std::int64_t money;
  const char* text;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.money; }

class MoneyTextChange : public test::PinnedLocale, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(MoneyTextChange, signsAGainOrALossBeforeTheGroupedDigits) {
  EXPECT_EQ(MoneyText::change(GetParam().money), GetParam().text);
}

// Zero is neither gain nor loss and takes no sign. The two ends of the range must keep all their
// digits.
INSTANTIATE_TEST_SUITE_P(Amounts, MoneyTextChange,
                         ::testing::Values(ChangeCase{5500, "+5,500"}, ChangeCase{-12000, "-12,000"},
                                           ChangeCase{0, "0"}, ChangeCase{INT64_MAX, "+9,223,372,036,854,775,807"},
                                           ChangeCase{INT64_MIN, "-9,223,372,036,854,775,808"}));

using MoneyTextLocale = test::PinnedLocale;

TEST_F(MoneyTextLocale, aLocaleThatGroupsNothingGivesTheInvariantForm) {
  MoneyText::useLocale(germanLike());
  MoneyText::useLocale(std::locale::classic());
  EXPECT_EQ(MoneyText::full(10000), "10,000");
  // The short form holds a decimal mark, so this shows that the point is back as well as the comma
  // between groups.
  EXPECT_EQ(Const::getStringViewMoneyShort(1500), "1.5K");

  MoneyText::useLocale(germanLike());
  ASSERT_TRUE(MoneyText::useLocaleNamed("C"));
  EXPECT_EQ(MoneyText::full(10000), "10,000");

  // Grouping that never applies is no grouping either.
  MoneyText::useLocale(test::localeWith(' ', std::string(1, CHAR_MAX), ','));
  // CHAR_MAX as a group size means no further grouping, so the space given as separator must not
  // appear.
  EXPECT_EQ(MoneyText::full(10000), "10,000");
}

TEST_F(MoneyTextLocale, anUnknownNameChangesNothing) {
  MoneyText::useLocale(germanLike());
  // The refused name must leave the German-like locale in force, not drop back to the invariant
  // form.
  EXPECT_FALSE(MoneyText::useLocaleNamed("xx_NOWHERE.UTF-8"));
  EXPECT_EQ(MoneyText::full(10000), "10.000");
}

// Sets LC_ALL for one test and puts the old value back.
class ScopedLcAll {
 public:
  explicit ScopedLcAll(const char* value) {
    // The value is copied at once, as a later setenv may invalidate the pointer getenv gave.
    if (const char* old = std::getenv("LC_ALL")) saved_ = old;
    ::setenv("LC_ALL", value, 1);
  }
  ~ScopedLcAll() {
    if (saved_) {
      ::setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
  }

 private:
  // Empty when the variable was not set at all, which the destructor must tell apart from a
  // variable set to an empty text.
  std::optional<std::string> saved_;
};

TEST_F(MoneyTextLocale, theUserLocaleFallsBackToTheInvariantForm) {
  for (const char* environment : {"C", "xx_NOWHERE.UTF-8"}) {
    const ScopedLcAll scoped(environment);
    // Starting from another grouping shows that useUserLocale itself brings the invariant form
    // back.
    MoneyText::useLocale(germanLike());
    MoneyText::useUserLocale();
    EXPECT_EQ(MoneyText::full(10000), "10,000") << environment;
  }
}

}  // namespace
}  // namespace razuzo
