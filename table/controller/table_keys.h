#pragma once
// The keys a desktop player plays with, by the names the window gives them, and the hint
// each button shows of its key.

#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace razuzo {

struct TableKeys {
  static constexpr std::array<const char*, 3> QUICK_BETS{"1", "2", "3"};
  static constexpr const char* ALL_IN = "a";
  static constexpr const char* HIT = "h";
  static constexpr const char* STAND = "s";
  static constexpr const char* DOUBLE = "d";
  static constexpr const char* INSURANCE = "i";
  static constexpr const char* SETTINGS = "escape";  // opens the settings panel, and closes it

  // What a button shows of its key: "1", "H", "Esc".
  static std::string hint(std::string_view key) {
    if (key == SETTINGS) return "Esc";
    std::string text(key);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }
};

}  // namespace razuzo
