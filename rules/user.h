#pragma once
// A player at the table and its stored record: a compact JSON object of four strings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace razuzo {

class User {
 public:
  // A stored name longer than this, in characters, is cut to it when read: the seat has room
  // for no more, and a record edited by hand must not make every frame lay out megabytes.
  static constexpr std::size_t MAX_NAME_LENGTH = 32;

  std::string userName;
  int playerId = 0;
  std::int64_t money = 0;
  int avatar = 0;

  User();
  // Reads "user_name", "player_id", "money" and "avatar" in member order; other members are
  // ignored. Throws std::invalid_argument when the value is not an object or "money" is
  // missing, not a string, or does not parse as a 64-bit number. A missing or unreadable
  // name, id or avatar takes its default, so that a damaged record never costs the gold.
  explicit User(const nlohmann::ordered_json& object);
  // The record in a stored text, or none when the text cannot be read as above. nameCut, when
  // given, tells whether the stored name was longer than MAX_NAME_LENGTH.
  static std::optional<User> fromStoredText(std::string_view text, bool* nameCut = nullptr);

  // {"user_name":"...","player_id":"0","money":"10000","avatar":"0"}
  std::string toJson() const;
};

}  // namespace razuzo
