#pragma once
// Money amounts as text, in the locale the game was told to use.

#include <cstdint>
#include <locale>
#include <string>

namespace razuzo {

class MoneyText {
 public:
  // A locale that groups nothing (the plain C locale) would print 10000, so such a locale is
  // replaced by the invariant English form: ',' between groups of three, '.' for decimals.
  // That form is also what is used before any call.
  static void useLocale(const std::locale& loc);
  // False, and nothing changes, when no locale of that name is installed.
  static bool useLocaleNamed(const std::string& name);
  // The user's environment locale when it can be made, else C (so the invariant form).
  static void useUserLocale();
  static const std::locale& locale();

  // Digits with the locale's group separators: "10,000".
  static std::string full(std::int64_t money);
  // "$ 10,000".
  static std::string withCurrency(std::int64_t money);
  // A gain or a loss: "+5,500", "-12,000"; nothing either way is "0".
  static std::string change(std::int64_t money);
};

}  // namespace razuzo
