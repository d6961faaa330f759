// A stored name is cut to 32 characters when read, never inside a character.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/user.h"

namespace razuzo {
namespace {

// The name goes into the JSON as it stands, so it must hold no quote, backslash or control
// character.
std::string recordNamed(const std::string& name) {
  return R"({"user_name":")" + name + R"(","player_id":"0","money":"10","avatar":"0"})";
}

std::string times(const std::string& piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

struct NameCase {
  std::string stored;
  std::string read;
};

// The limit counts characters, not bytes: 32 two-byte letters are 64 bytes and stay whole. In the
// mixed cases 31 letters come first, so the three- or four-byte character is the 32nd and is kept
// with all its bytes, while the one after it goes.
TEST(User, aStoredNameIsCutTo32CharactersCountingEachUtf8CharacterOnce) {
  const std::vector<NameCase> cases{
      {"", ""},
      {times("a", 32), times("a", 32)},
      {times("a", 33), times("a", 32)},
      {times("a", 100000), times("a", 32)},
      {times("\xC3\xA9", 32), times("\xC3\xA9", 32)},  // é, two bytes each
      {times("\xC3\xA9", 40), times("\xC3\xA9", 32)},
      {times("a", 31) + "\xE2\x82\xAC" + "b", times("a", 31) + "\xE2\x82\xAC"},  // € kept whole
      {times("a", 31) + "\xF0\x9F\x82\xA1" + "\xF0\x9F\x82\xA1", times("a", 31) + "\xF0\x9F\x82\xA1"},
  };
  for (const NameCase& c : cases) {
    // Starts as true, so a name that fits passes only if the call itself writes false.
    bool cut = true;
    const auto user = User::fromStoredText(recordNamed(c.stored), &cut);
    ASSERT_TRUE(user.has_value()) << c.stored.size();
    EXPECT_EQ(user->userName, c.read) << c.stored.size();
    EXPECT_EQ(cut, c.read != c.stored) << c.stored.size();
    EXPECT_EQ(user->money, 10);
  }
}

// The flag must not keep its old value when no user comes back, or a caller would report a cut
// that did not happen.
TEST(User, theCutFlagIsClearedForARecordThatCannotBeRead) {
  bool cut = true;
  EXPECT_EQ(User::fromStoredText("not a record", &cut), std::nullopt);
  EXPECT_FALSE(cut);
  EXPECT_EQ(User::fromStoredText(recordNamed(times("a", 40)))->userName, times("a", 32)) << "no flag asked for";
}

}  // namespace
}  // namespace razuzo
