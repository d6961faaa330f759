/*
 * Holds the few computed parts of the game's constants: storage keys, shortened money text, the
 * chip for an amount and a position scaled to the screen. Money text takes its locale from
 * MoneyText, so short and full amounts agree on the decimal separator.
 */
#include "rules/const.h"

#include <cmath>
#include <locale>

#include <fmt/format.h>

#include "rules/money_text.h"

namespace razuzo {

namespace {

// Two decimals, halves to even, in the general form with the locale's decimal separator
// and no grouping.
std::string shortNumber(double quotient) {
  // 1125 becomes 1.125, then 112.5, which rounds to the even 112 and shows as "1.12K".
  const double rounded = std::nearbyint(quotient * 100.0) / 100.0;
  std::string text = fmt::format("{:.15g}", rounded);
  const char point = std::use_facet<std::numpunct<char>>(MoneyText::locale()).decimal_point();
  for (char& c : text) {
    if (c == '.') c = point;
  }
  return text;
}

}  // namespace

std::string Const::keyPlayer(int playerId) { return fmt::format(fmt::runtime(KEY_SAVE_USE_BY_PLAYER_ID), playerId); }

std::string Const::getStringViewMoneyShort(std::int64_t money) {
  if (money <= 999) return MoneyText::full(money);
  // The unit is chosen before rounding, so 999999 reads "1000K", not "1M".
  if (money < 1000000) return shortNumber(static_cast<double>(money) / 1000.0) + "K";
  return shortNumber(static_cast<double>(money) / 1000000.0) + "M";
}

int Const::getIndexMustyMax(std::int64_t money) {
  // Walks down from the largest chip, relying on the ascending list: 7000 stops at 5000, index 3.
  // Testing before the decrement keeps the unsigned index from wrapping.
  for (std::size_t i = listMoneyMusty.size(); i-- > 0;) {
    if (listMoneyMusty[i] <= money) return static_cast<int>(i);
  }
  return 0;
}

platform::Vec3 Const::convertPos(platform::Vec3 pos, int screenWidth, int screenHeight) {
  const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  return {pos.x * aspect, pos.y, 0.0f};
}

std::string Const::freeGoldOffer() {
  return "You will receive " + MoneyText::full(MONEY_REWARD_VIDEO_ADS) + " gold after watching the promotional video";
}

}  // namespace razuzo
