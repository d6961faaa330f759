/*
 * Writes 64-bit amounts as text through fmt's locale-aware format, using one process-wide locale
 * held in a function-local static. The other setters go through useLocale, which puts the
 * invariant form in place of a locale that groups no digits. The text builders share full, so a
 * change of locale shows in the next amount written.
 */
#include "rules/money_text.h"

#include <limits>
#include <stdexcept>

#include <fmt/format.h>

namespace razuzo {

namespace {

class InvariantPunct : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return '.'; }
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

const std::locale& invariantLocale() {
  // The locale owns the facet and deletes it, so this new needs no matching delete.
  static const std::locale invariant(std::locale::classic(), new InvariantPunct);
  return invariant;
}

std::locale& currentLocale() {
  static std::locale current = invariantLocale();
  return current;
}

bool groupsNothing(const std::locale& loc) {
  const std::string grouping = std::use_facet<std::numpunct<char>>(loc).grouping();
  // The first entry sizes the rightmost group; zero, a negative value or CHAR_MAX there means no
  // separators.
  return grouping.empty() || grouping[0] <= 0 || grouping[0] == std::numeric_limits<char>::max();
}

}  // namespace

void MoneyText::useLocale(const std::locale& loc) { currentLocale() = groupsNothing(loc) ? invariantLocale() : loc; }

bool MoneyText::useLocaleNamed(const std::string& name) {
  try {
    useLocale(std::locale(name));
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

void MoneyText::useUserLocale() {
  if (!useLocaleNamed("")) useLocale(std::locale::classic());
}

const std::locale& MoneyText::locale() { return currentLocale(); }

std::string MoneyText::full(std::int64_t money) { return fmt::format(locale(), "{:L}", money); }

std::string MoneyText::withCurrency(std::int64_t money) { return "$ " + full(money); }

std::string MoneyText::change(std::int64_t money) {
  if (money > 0) return "+" + full(money);
  if (money == 0) return full(0);
  // The sign is written apart from the grouped digits; the most negative amount has no
  // positive counterpart, so its digits are written as they stand.
  if (money == std::numeric_limits<std::int64_t>::min()) return full(money);
  // For -12000 the negation gives 12000, and the text is "-12,000".
  return "-" + full(-money);
}

}  // namespace razuzo
