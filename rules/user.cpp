#include "rules/user.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace razuzo {

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// Digits with optional surrounding white space and an optional sign, nothing else, in the
// range of Number.
template <class Number>
std::optional<Number> parseInteger(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
  // from_chars takes a '-' but not a '+', and must not see a second sign.
  const bool plus = text.front() == '+';
  if (plus) text.remove_prefix(1);
  const std::size_t digits = (!plus && !text.empty() && text.front() == '-') ? 1 : 0;
  if (text.size() <= digits || text[digits] < '0' || text[digits] > '9') return std::nullopt;

  Number number{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

std::optional<std::string_view> memberText(const nlohmann::ordered_json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get_ref<const std::string&>();
}

template <class Number>
std::optional<Number> memberNumber(const nlohmann::ordered_json& value) {
  const auto text = memberText(value);
  return text ? parseInteger<Number>(*text) : std::nullopt;
}

// The bytes of text's first `characters` UTF-8 characters; a character is a lead byte with
// the continuation bytes after it, so a cut never splits one.
std::size_t prefixBytes(std::string_view text, std::size_t characters) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u;
    if (!continuation && seen++ == characters) return i;
  }
  return text.size();
}

}  // namespace

User::User() = default;

User::User(const nlohmann::ordered_json& object) {
  if (!object.is_object()) throw std::invalid_argument("player record: not an object");
  // The reader keeps one member per key, holding the value given last. Only the money is
  // worth refusing a record for: a bad name, id or avatar takes its default and the gold stays.
  std::optional<std::int64_t> storedMoney;
  for (const auto& [key, value] : object.items()) {
    if (key == "user_name") {
      userName = std::string(memberText(value).value_or(""));
    } else if (key == "player_id") {
      playerId = memberNumber<int>(value).value_or(0);
    } else if (key == "money") {
      storedMoney = memberNumber<std::int64_t>(value);
    } else if (key == "avatar") {
      avatar = memberNumber<int>(value).value_or(0);
    }
  }
  if (!storedMoney) throw std::invalid_argument("player record: money is missing or not a number");
  money = *storedMoney;
}

std::optional<User> User::fromStoredText(std::string_view text, bool* nameCut) {
  if (nameCut) *nameCut = false;
  const auto object = nlohmann::ordered_json::parse(text, nullptr, false);
  if (object.is_discarded()) return std::nullopt;
  try {
    User user(object);
    const std::size_t keep = prefixBytes(user.userName, MAX_NAME_LENGTH);
    if (keep < user.userName.size()) {
      user.userName.resize(keep);
      if (nameCut) *nameCut = true;
    }
    return user;
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

std::string User::toJson() const {
  // Written at every change of the user's gold: straight, as the JSON writer prints the object.
  std::string text = "{\"user_name\":";
  const bool plain = std::all_of(userName.begin(), userName.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
  });
  if (plain) {
    text += '"' + userName + '"';
  } else {
    // A name that is not valid UTF-8 is written with replacement characters instead of failing.
    text += nlohmann::ordered_json(userName).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  text += ",\"player_id\":\"" + std::to_string(playerId) + "\",\"money\":\"" + std::to_string(money) +
          "\",\"avatar\":\"" + std::to_string(avatar) + "\"}";
  return text;
}

}  // namespace razuzo
