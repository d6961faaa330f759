/*
 * Checks both directions of the stored player record: a User written as JSON text, and text read
 * back into a User. In that text the numbers are held as strings. Reading is lenient about the
 * name, id and avatar but strict about the money, so the cases are split into records that give a
 * user and records that give none. Texts go through fromStoredText, which answers with an empty
 * optional on failure, and one test covers the constructor, which throws instead.
 */
#include "rules/user.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "rules/const.h"
#include "tests/rules/pinned_locale.h"

namespace razuzo {
namespace {

// Builds expected users without going through the reader or writer under test.
User userWith(std::string name, int id, std::int64_t money, int avatar) {
  User user;
  user.userName = std::move(name);
  user.playerId = id;
  user.money = money;
  user.avatar = avatar;
  return user;
}

// Compares field by field, so a failure names the field that differs.
void expectSame(const User& actual, const User& expected) {
  EXPECT_EQ(actual.userName, expected.userName);
  EXPECT_EQ(actual.playerId, expected.playerId);
  EXPECT_EQ(actual.money, expected.money);
  EXPECT_EQ(actual.avatar, expected.avatar);
}

TEST(User, startsEmpty) { expectSame(User(), userWith("", 0, 0, 0)); }

// The constant and the writer must agree to the byte, including member order and the quotes around
// numbers. Changing one without the other fails here.
TEST(User, defaultRecordIsTheStoredFormOfTheDefaultPlayer) {
  EXPECT_EQ(userWith("vipPlayer", 0, 10000, 0).toJson(), Const::USER_DUMMY);
  const auto read = User::fromStoredText(Const::USER_DUMMY);
  // ASSERT stops the test here, since the next line dereferences the optional.
  ASSERT_TRUE(read.has_value());
  expectSame(*read, userWith("vipPlayer", 0, 10000, 0));
}

using UserStoredText = test::PinnedLocale;

// The German-like locale would show 1234567 as 1.234.567. Such grouping must stay out of the
// record, because the reader refuses money that holds anything but a sign and digits within its
// outer white space.
TEST_F(UserStoredText, writesPlainDigitsWhateverTheMoneyLocale) {
  MoneyText::useLocale(test::germanLike());
  EXPECT_EQ(userWith("vipUser3", 3, 1234567, 2).toJson(),
            R"({"user_name":"vipUser3","player_id":"3","money":"1234567","avatar":"2"})");
  EXPECT_EQ(userWith("x", -1, -42, 7).toJson(), R"({"user_name":"x","player_id":"-1","money":"-42","avatar":"7"})");
}

// A quote, a backslash and a tab come out as two-character escapes, so the text stays valid JSON.
TEST(User, aNameIsWrittenAsTheJsonWriterEscapesIt) {
  EXPECT_EQ(userWith("say \"hi\"\\\t", 0, 5, 0).toJson(),
            R"({"user_name":"say \"hi\"\\\t","player_id":"0","money":"5","avatar":"0"})");
  // The three bytes e1 bb 85 are one valid UTF-8 letter and pass through unescaped. The lone ff
  // can't occur in UTF-8 and becomes the replacement character U+FFFD, bytes ef bf bd, so a broken
  // name does not stop the record from being written.
  EXPECT_EQ(userWith("Nguy\xe1\xbb\x85n \xff", 0, 5, 0).toJson(),
            "{\"user_name\":\"Nguy\xe1\xbb\x85n \xef\xbf\xbd\",\"player_id\":\"0\",\"money\":\"5\",\"avatar\":\"0\"}");
}

// The money covers both ends of the 64-bit range, and the names include an empty one and one whose
// quotes must be escaped and then restored.
TEST(User, writtenRecordsReadBack) {
  for (const User& user : {userWith("vipUser1", 1, INT64_MAX, 4), userWith("", 2, INT64_MIN, -9),
                           userWith("name with \"quotes\"", 4, 0, 0)}) {
    const auto read = User::fromStoredText(user.toJson());
    ASSERT_TRUE(read.has_value()) << user.toJson();
    expectSame(*read, user);
  }
}

// One stored text with the user it must give. The name only labels the case in test output.
struct ReadCase {
  const char* name;
  const char* text;
  User expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class UserRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(UserRead, readsTheFourMembers) {
  const auto read = User::fromStoredText(GetParam().text);
  ASSERT_TRUE(read.has_value()) << GetParam().text;
  expectSame(*read, GetParam().expected);
}

// These records differ in form but lose nothing. Members may come in any order, and unknown ones
// are ignored. White space around a number and a leading plus are accepted, and "007" is read as
// decimal 7. Of a repeated key only the last value counts, so the numeric money 5 does no harm
// when the string "7" follows it.
INSTANTIATE_TEST_SUITE_P(
    Records, UserRead,
    ::testing::Values(
        ReadCase{"reordered", R"({"avatar":"3","money":"250","player_id":"2","user_name":"bot"})",
                 userWith("bot", 2, 250, 3)},
        ReadCase{"extra_members",
                 R"({"level":7,"user_name":"bot","x":{"y":[1]},"player_id":"2","money":"250","avatar":"3","z":null})",
                 userWith("bot", 2, 250, 3)},
        ReadCase{"spaced_json",
                 "{ \"user_name\" : \"bot\" ,\n \"player_id\":\"2\", \"money\":\"250\", \"avatar\":\"3\" }",
                 userWith("bot", 2, 250, 3)},
        ReadCase{"signs_and_white_space", R"({"user_name":"","player_id":" +4 ","money":"\t-250\n","avatar":"007"})",
                 userWith("", 4, -250, 7)},
        ReadCase{"extremes",
                 R"({"user_name":"a","player_id":"-2147483648","money":"9223372036854775807","avatar":"2147483647"})",
                 userWith("a", INT32_MIN, INT64_MAX, INT32_MAX)},
        ReadCase{"repeated_key_takes_the_last",
                 R"({"user_name":"a","player_id":"1","money":"5","avatar":"0","money":"7","user_name":"b"})",
                 userWith("b", 1, 7, 0)},
        ReadCase{"repeated_key_last_is_a_string",
                 R"({"user_name":"a","player_id":"1","money":5,"avatar":"0","money":"7"})", userWith("a", 1, 7, 0)}));

// Only the money decides whether a record can be read: a damaged name, id or avatar takes its
// default and the gold is kept.
INSTANTIATE_TEST_SUITE_P(
    DamagedBesideTheMoney, UserRead,
    ::testing::Values(
        ReadCase{"missing_name", R"({"player_id":"3","money":"4200","avatar":"2"})", userWith("", 3, 4200, 2)},
        ReadCase{"missing_id", R"({"user_name":"a","money":"4200","avatar":"2"})", userWith("a", 0, 4200, 2)},
        ReadCase{"missing_avatar", R"({"user_name":"a","player_id":"3","money":"4200"})", userWith("a", 3, 4200, 0)},
        ReadCase{"money_alone", R"({"money":"4200"})", userWith("", 0, 4200, 0)},
        ReadCase{"name_as_number", R"({"user_name":5,"player_id":"3","money":"4200","avatar":"2"})",
                 userWith("", 3, 4200, 2)},
        ReadCase{"name_null", R"({"user_name":null,"player_id":"3","money":"4200","avatar":"2"})",
                 userWith("", 3, 4200, 2)},
        ReadCase{"id_as_number", R"({"user_name":"a","player_id":3,"money":"4200","avatar":"2"})",
                 userWith("a", 0, 4200, 2)},
        ReadCase{"id_too_large", R"({"user_name":"a","player_id":"2147483648","money":"4200","avatar":"2"})",
                 userWith("a", 0, 4200, 2)},
        ReadCase{"avatar_as_number", R"({"user_name":"a","player_id":"3","money":"4200","avatar":2})",
                 userWith("a", 3, 4200, 0)},
        ReadCase{"avatar_too_small", R"({"user_name":"a","player_id":"3","money":"4200","avatar":"-2147483649"})",
                 userWith("a", 3, 4200, 0)}));

// A text that must give no user at all; the name labels the case in test output.
struct UnreadableCase {
  const char* name;
  const char* text;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UserUnreadable : public ::testing::TestWithParam<UnreadableCase> {};

// An empty optional is the only sign of failure here: no exception may escape, not even for text
// that is not JSON.
TEST_P(UserUnreadable, givesNoRecord) {
  EXPECT_EQ(User::fromStoredText(GetParam().text), std::nullopt) << GetParam().text;
}

// Joins adjacent string literals, so each argument must be a literal and must bring its own JSON
// quotes. That lets a case pass "10000" to get a bare number where the record expects a string.
#define RECORD(name, id, money, avatar) \
  "{\"user_name\":" name ",\"player_id\":" id ",\"money\":" money ",\"avatar\":" avatar "}"

// Money has to be one whole decimal number in a string. The two range cases lie one beyond each
// end: 9223372036854775808 is INT64_MAX + 1, and -9223372036854775809 is INT64_MIN - 1. With a
// repeated key the last value decides, so a valid "5" does not rescue a later bare 7. The rest are
// texts that are no complete JSON, or whose top level is not an object with money.
INSTANTIATE_TEST_SUITE_P(
    Records, UserUnreadable,
    ::testing::Values(UnreadableCase{"money_as_number", RECORD("\"a\"", "\"0\"", "10000", "\"0\"")},
                      UnreadableCase{"money_letters", RECORD("\"a\"", "\"0\"", "\"12a\"", "\"0\"")},
                      UnreadableCase{"money_empty", RECORD("\"a\"", "\"0\"", "\"\"", "\"0\"")},
                      UnreadableCase{"money_blank", RECORD("\"a\"", "\"0\"", "\"  \"", "\"0\"")},
                      UnreadableCase{"money_sign_only", RECORD("\"a\"", "\"0\"", "\"-\"", "\"0\"")},
                      UnreadableCase{"money_two_signs", RECORD("\"a\"", "\"0\"", "\"+-5\"", "\"0\"")},
                      UnreadableCase{"money_inner_space", RECORD("\"a\"", "\"0\"", "\"1 2\"", "\"0\"")},
                      UnreadableCase{"money_space_after_sign", RECORD("\"a\"", "\"0\"", "\"- 2\"", "\"0\"")},
                      UnreadableCase{"money_grouped", RECORD("\"a\"", "\"0\"", "\"10,000\"", "\"0\"")},
                      UnreadableCase{"money_decimal", RECORD("\"a\"", "\"0\"", "\"1.5\"", "\"0\"")},
                      UnreadableCase{"money_exponent", RECORD("\"a\"", "\"0\"", "\"1e3\"", "\"0\"")},
                      UnreadableCase{"money_hex", RECORD("\"a\"", "\"0\"", "\"0x10\"", "\"0\"")},
                      UnreadableCase{"money_too_large", RECORD("\"a\"", "\"0\"", "\"9223372036854775808\"", "\"0\"")},
                      UnreadableCase{"money_too_small", RECORD("\"a\"", "\"0\"", "\"-9223372036854775809\"", "\"0\"")},
                      UnreadableCase{"missing_money", R"({"user_name":"a","player_id":"0","avatar":"0"})"},
                      UnreadableCase{"repeated_key_last_is_a_number",
                                     R"({"user_name":"a","player_id":"1","money":"5","avatar":"0","money":7})"},
                      UnreadableCase{"empty_text", ""}, UnreadableCase{"not_json", "vipPlayer"},
                      UnreadableCase{"cut_short", R"({"user_name":"a","player_id":"0")"},
                      UnreadableCase{"trailing_text",
                                     R"({"user_name":"a","player_id":"0","money":"1","avatar":"0"} x)"},
                      UnreadableCase{"array", R"([{"user_name":"a","player_id":"0","money":"1","avatar":"0"}])"},
                      UnreadableCase{"string", R"("player")"}, UnreadableCase{"number", "10000"},
                      UnreadableCase{"null", "null"}, UnreadableCase{"empty_object", "{}"}));

#undef RECORD

// The constructor takes JSON that is already parsed and has no empty result to give, so it reports
// missing money, or a value that is no object, as std::invalid_argument.
TEST(User, constructorThrowsOnWhatItCannotRead) {
  // Parsed outside EXPECT_THROW, so only the constructor's own exception can satisfy the check.
  const auto noMoney = nlohmann::ordered_json::parse(R"({"user_name":"a","player_id":"0","avatar":"0"})");
  EXPECT_THROW(User{noMoney}, std::invalid_argument);
  EXPECT_THROW(User{nlohmann::ordered_json::array()}, std::invalid_argument);
  const User read{nlohmann::ordered_json::parse(Const::USER_DUMMY)};
  EXPECT_EQ(read.money, 10000);
}

}  // namespace
}  // namespace razuzo
