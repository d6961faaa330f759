#pragma once
// Money text tests build their own locales, so that no test depends on what the machine has
// installed, and every test starts and ends on the default invariant form.

#include <locale>
#include <string>

#include <gtest/gtest.h>

#include "rules/money_text.h"

namespace razuzo::test {

class Punct : public std::numpunct<char> {
 public:
  Punct(char thousands, std::string grouping, char decimal)
      : thousands_(thousands), grouping_(std::move(grouping)), decimal_(decimal) {}

 protected:
  char do_thousands_sep() const override { return thousands_; }
  std::string do_grouping() const override { return grouping_; }
  char do_decimal_point() const override { return decimal_; }

 private:
  char thousands_;
  std::string grouping_;
  char decimal_;
};

inline std::locale localeWith(char thousands, std::string grouping, char decimal) {
  return std::locale(std::locale::classic(), new Punct(thousands, std::move(grouping), decimal));
}

// '.' between groups of three, ',' for decimals.
inline std::locale germanLike() { return localeWith('.', "\3", ','); }
// Groups of three, then of two: 1,23,45,678.
inline std::locale indianLike() { return localeWith(',', "\3\2", '.'); }

class PinnedLocale : public ::testing::Test {
 protected:
  // The C locale groups nothing, so it selects the invariant form.
  void SetUp() override { MoneyText::useLocale(std::locale::classic()); }
  void TearDown() override { MoneyText::useLocale(std::locale::classic()); }
};

}  // namespace razuzo::test
