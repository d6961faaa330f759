// The stored player record, read from any text: it is refused or read without a fault, the
// name never passes its limit, and the record the game writes back reads as the same player.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "rules/user.h"

namespace {

using razuzo::User;
using razuzo_fuzz::require;

std::size_t utf8Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u; }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool nameCut = true;
  const std::optional<User> user = User::fromStoredText(text, &nameCut);
  if (!user) {
    require(!nameCut, "a refused record says its name was cut");
    return 0;
  }
  require(utf8Characters(user->userName) <= User::MAX_NAME_LENGTH, "the name is longer than its limit");

  bool cutAgain = true;
  const std::optional<User> again = User::fromStoredText(user->toJson(), &cutAgain);
  require(again.has_value(), "the record the game writes cannot be read back");
  require(again->money == user->money, "the gold changes on the way back");
  require(again->playerId == user->playerId && again->avatar == user->avatar,
          "the id or avatar changes on the way back");
  require(again->userName == user->userName && !cutAgain, "the name changes on the way back");
  return 0;
}
