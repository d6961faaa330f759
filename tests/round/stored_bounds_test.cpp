// What the table makes of stored values set by hand: the minimum bet at its full width and
// never below 1, and player names cut to the seat's length.

#include <limits>

#include "tests/round/round_fixture.h"

namespace round_test {
namespace {

// Counts the lines that begin with the key, so a key mentioned further along a line is not
// counted.
std::size_t linesAbout(const std::vector<std::string>& lines, std::string_view key) {
  std::size_t n = 0;
  for (const std::string& line : lines) n += line.starts_with(key) ? 1 : 0;
  return n;
}

// An empty `store` means that nothing is written, which leaves the default of 500.
struct MoneyReqCase {
  const char* name;
  std::function<void(platform::SettingsStore&)> store;
  std::int64_t moneyReq;
  std::size_t logLines;
};

class StoredMinimumBet : public RoundTable, public ::testing::WithParamInterface<MoneyReqCase> {};

TEST_P(StoredMinimumBet, isReadAtFullWidthWithABadOrTooSmallValueReplacedInOneLogLine) {
  const MoneyReqCase& c = GetParam();
  // Calling an empty std::function would throw, hence the check. Values are written before open(),
  // since that is when the table reads them.
  if (c.store) c.store(engine.settings());
  open();
  EXPECT_EQ(round().moneyReq, c.moneyReq);
  EXPECT_EQ(linesAbout(logLines(), "key_money_req"), c.logLines);
}

// The large values catch a read through 32 bits: 2^31 would turn negative, and 2^32 + 500 would
// shrink to 500 and look like the default. Text falls back to 500, while 0 and negative numbers
// are raised to 1, each with one log line. A stored 1 is the lowest value taken as it is, with no
// line.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredMinimumBet,
    ::testing::Values(MoneyReqCase{"absent", nullptr, 500, 0},
                      MoneyReqCase{"anInt", [](auto& s) { s.setInt("key_money_req", 700); }, 700, 0},
                      MoneyReqCase{"twoTo31", [](auto& s) { s.setInt64("key_money_req", 1LL << 31); }, 1LL << 31, 0},
                      MoneyReqCase{"twoTo32Plus500", [](auto& s) { s.setInt64("key_money_req", (1LL << 32) + 500); },
                                   (1LL << 32) + 500, 0},
                      MoneyReqCase{"text", [](auto& s) { s.setString("key_money_req", "1000"); }, 500, 1},
                      MoneyReqCase{"zero", [](auto& s) { s.setInt("key_money_req", 0); }, 1, 1},
                      MoneyReqCase{
                          "negative",
                          [](auto& s) { s.setInt64("key_money_req", std::numeric_limits<std::int64_t>::min()); }, 1, 1},
                      MoneyReqCase{"one", [](auto& s) { s.setInt("key_money_req", 1); }, 1, 0}),
    ByName());

class StoredValues : public RoundTable {};

TEST_F(StoredValues, anUnreadableMinimumBetIsLeftAsItWas) {
  engine.settings().setString("key_money_req", "1000");
  open();
  // The fallback of 500 is used at the table only; the stored text is not overwritten.
  EXPECT_EQ(engine.settings().getString("key_money_req", ""), "1000");
}

TEST_F(StoredValues, aStoredNameLongerThan32CharactersIsCutAtTheSeatWithOneLogLine) {
  // One character over the limit, so exactly the last one must go.
  const std::string name(33, 'n');
  engine.settings().setString("player.0",
                              R"({"user_name":")" + name + R"(","player_id":"0","money":"4000","avatar":"1"})");
  // A far longer name on a bot's seat, to show that the cut doesn't cost the rest of the record:
  // its money is still read as 7.
  engine.settings().setString("player.3", R"({"user_name":")" + std::string(5000, 'b') + R"(","money":"7"})");
  open();
  EXPECT_EQ(seats().getUserByPlayerId(0).userName, name.substr(0, 32));
  EXPECT_EQ(money(0), 4000);
  // The seat's label gets the cut name from its first and only showing.
  EXPECT_EQ(journal.texts("seat0.info"), (std::vector<std::string>{"seat0.info " + name.substr(0, 32) + " 4000 1"}));
  EXPECT_EQ(linesAbout(logLines(), "player.0"), 1u);
  EXPECT_EQ(linesAbout(logLines(), "player.3"), 1u);
  EXPECT_EQ(money(3), 7);
}

TEST_F(StoredValues, aNameOf32CharactersIsKeptWholeAndNothingIsLogged) {
  // Exactly at the limit, the longest name that passes untouched.
  const std::string name(32, 'n');
  engine.settings().setString("player.0", R"({"user_name":")" + name + R"(","money":"4000"})");
  open();
  EXPECT_EQ(seats().getUserByPlayerId(0).userName, name);
  EXPECT_EQ(linesAbout(logLines(), "player.0"), 0u);
}

}  // namespace
}  // namespace round_test
