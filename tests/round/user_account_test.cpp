// The user's gold as stored: the record, its ledger, and a round the game could not finish.

#include "round/user_account.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/memory_settings_store.h"
#include "round/round_settlement.h"
#include "rules/const.h"
#include "tests/support/dealt_round.h"
#include "tests/support/hand_text.h"

namespace razuzo {
namespace {

using Json = nlohmann::ordered_json;
using test::card;
using test::handOf;
using test::dealtRound;

class Account : public ::testing::Test {
 protected:
  platform::MemorySettingsStore store;
  platform::Log log;
  UserAccount account{store, log};

  void SetUp() override { log.startCapture(); }

  std::size_t linesWith(const std::string& text) const {
    return static_cast<std::size_t>(std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    }));
  }
  std::int64_t storedGold() { return User::fromStoredText(store.getString("player.0", ""))->money; }
  // A user at `gold` who staked `stake` of it in a round the game was killed in.
  void killedIn(const RoundRecord& round, std::int64_t gold, std::int64_t stake) {
    User user = account.load();
    const std::int64_t amount = gold - user.money;
    user.money = gold;
    account.grant(user, amount, "setup");  // the chain now ends on `gold`
    user.money = gold - stake;
    account.keepRound(user, Json{{"round", round.toJson()}, {"entry", {{"round", 7}}}});
  }
};

TEST_F(Account, aNewUserStartsTheLedgerAndAGrantContinuesIt) {
  User user = account.load();
  EXPECT_EQ(user.money, 10000);
  user.money += 2500;
  account.grant(user, 2500, "video_reward");
  const std::vector<platform::LedgerRow> rows = store.ledgerAfter(0, 10);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Json::parse(rows[0].record)["kind"], "new_player");
  EXPECT_EQ(rows[0].moneyEnd, rows[1].moneyStart);
  EXPECT_EQ(rows[1].moneyEnd, 12500);
  EXPECT_EQ(storedGold(), 12500);
  // Loading again adds nothing to the ledger.
  account.load();
  EXPECT_EQ(store.ledgerAfter(0, 10).size(), 2u);
}

TEST_F(Account, goldChangedBehindTheLedgersBackIsKeptAndRecordedOnce) {
  account.load();
  store.setString("player.0", R"({"user_name":"x","money":"77000"})");
  EXPECT_EQ(account.load().money, 77000);
  account.load();
  const std::vector<platform::LedgerRow> rows = store.ledgerAfter(0, 10);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].moneyStart, 10000);
  EXPECT_EQ(rows[1].moneyEnd, 77000);
  EXPECT_EQ(Json::parse(rows[1].record)["kind"], "outside_change");
  EXPECT_EQ(linesWith("differs from the ledger"), 1u);
}

TEST_F(Account, eachUnreadableRecordIsKeptUnderAKeyOfItsOwn) {
  store.setString("player.0", "first damage");
  account.load();
  store.setString("player.0", "second damage");
  account.load();
  store.setInt("player.0", 42);  // a value of the wrong type is unreadable too
  account.load();
  EXPECT_EQ(store.getString("player.0.unreadable", ""), "first damage");
  EXPECT_EQ(store.getString("player.0.unreadable.2", ""), "second damage");
  EXPECT_EQ(store.getString("player.0.unreadable.3", ""), "42");
  EXPECT_EQ(storedGold(), 10000);
  EXPECT_EQ(linesWith("unreadable"), 3u);
}

TEST_F(Account, aRoundRecordComesBackAsItWasKept) {
  RoundRecord round;
  round.bets = {{0, 1000}, {3, 500}};
  round.insurances = {{0, 500}};
  round.insured = {0};
  round.hands[0] = handOf("AS 10H");
  round.hands[5] = handOf("AH KD 2C");
  round.deck = {card("9S"), card("2D")};
  round.dealerDone = true;
  round.paidBets = {3};
  round.paidInsurances = {0};
  EXPECT_EQ(RoundRecord::fromJson(round.toJson()), round);
  for (const char* bad : {R"({"bets":{"9":1}})", R"([1,2])", R"({"bets":{},"insurances":{},"insured":[],
        "hands":{"0":["ZZ"]},"deck":[],"dealerDone":false,"paidBets":[],"paidInsurances":[]})"}) {
    EXPECT_FALSE(RoundRecord::fromJson(Json::parse(bad))) << bad;
  }
}

struct InterruptedCase {
  const char* name;
  RoundRecord round;
  std::int64_t credit;  // what the settlement adds to the stored gold
};

void PrintTo(const InterruptedCase& c, std::ostream* out) { *out << c.name; }

RoundRecord paidAlready() {
  RoundRecord round = dealtRound("10S QS", "10D 7C");
  round.dealerDone = true;
  round.paidBets = {0, 1, 2, 3, 4};
  return round;
}

RoundRecord notDealt() {
  RoundRecord round;
  round.bets[0] = 1000;
  return round;
}

class Interrupted : public Account, public ::testing::WithParamInterface<InterruptedCase> {};

TEST_P(Interrupted, isSettledByTheRulesWithOneLedgerEntryAndANotice) {
  const InterruptedCase& c = GetParam();
  killedIn(c.round, 10000, 1000);
  const std::optional<std::int64_t> credit = account.settleInterruptedRound();
  ASSERT_TRUE(credit);
  EXPECT_EQ(*credit, c.credit);
  EXPECT_EQ(storedGold(), 9000 + c.credit);
  EXPECT_FALSE(store.hasKey(UserAccount::KEY_ROUND_IN_PLAY));
  const platform::LedgerRow last = *store.lastLedgerRow();
  EXPECT_EQ(last.moneyStart, 10000) << "the entry starts where the round began";
  EXPECT_EQ(last.moneyEnd, 9000 + c.credit);
  const Json entry = Json::parse(last.record);
  EXPECT_EQ(entry["kind"], "recovered");
  EXPECT_EQ(entry["round"], 7);
  EXPECT_EQ(store.getString(UserAccount::KEY_LOBBY_NOTICE, ""),
            "Your last round was settled: +" + std::to_string(c.credit / 1000) + (c.credit ? ",000" : ""));
  // Settled once: the next start finds nothing.
  EXPECT_FALSE(account.settleInterruptedRound());
}

INSTANTIATE_TEST_SUITE_P(
    Account, Interrupted,
    ::testing::Values(InterruptedCase{"aStakeBeforeTheDealComesBack", notDealt(), 1000},
                      InterruptedCase{"aStandingTwentyBeatsTheDealersSeventeen", dealtRound("10S QS", "10D 7C"), 2000},
                      InterruptedCase{"theDealerPlaysOutFromTheStoredDeckAndBusts", dealtRound("10S 2S", "10D 6C", {"KC"}),
                                      2000},
                      InterruptedCase{"theDealerPlaysOutFromTheStoredDeckAndWins", dealtRound("10S 2S", "10D 6C", {"4C"}),
                                      0},
                      InterruptedCase{"aResultAlreadyPaidIsNotPaidAgain", paidAlready(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Account, aRoundInPlayThatCannotBeReadIsKeptAndClosed) {
  account.load();
  store.setString(UserAccount::KEY_ROUND_IN_PLAY, "{not json");
  EXPECT_FALSE(account.settleInterruptedRound());
  EXPECT_EQ(store.getString(std::string(UserAccount::KEY_ROUND_IN_PLAY) + ".unreadable", ""), "{not json");
  EXPECT_FALSE(store.hasKey(UserAccount::KEY_ROUND_IN_PLAY));
  EXPECT_EQ(linesWith("round_in_play: stored round unreadable"), 1u);
}

}  // namespace
}  // namespace razuzo
