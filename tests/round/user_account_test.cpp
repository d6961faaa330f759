// The user's gold as stored: the record, its ledger, and a round the game could not finish.

#include "round/user_account.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/memory_settings_store.h"
#include "round/ledger_audit.h"
#include "round/round_settlement.h"
#include "rules/const.h"
#include "tests/support/dealt_round.h"
#include "tests/support/hand_text.h"

namespace razuzo {
namespace {

using Json = nlohmann::ordered_json;
using test::card;
using test::dealtRound;
using test::handOf;

// Each test gets a fresh store, log and account. Members initialise in the order they are
// declared, so store and log must stay above account, which is built from them.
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
  // Reads the record straight from the store, past the account, so it shows what was written and
  // not what load would repair. The parse result is dereferenced unchecked, so call this only
  // while player.0 holds a readable record.
  std::int64_t storedGold() { return User::fromStoredText(store.getString("player.0", ""))->money; }
  // A user at `gold` who staked `stake` of it in a round the game was killed in, and had
  // `credited` of it paid back so far.
  void killedIn(const RoundRecord& round, std::int64_t gold, std::int64_t stake, std::int64_t credited = 0) {
    killedIn(Json{{"round", round.toJson()}, {"entry", journalOf(gold, stake, credited)}}, gold, stake, credited);
  }
  // Leaves the store as a kill in mid-round would: the ledger ends on gold, while the stored user
  // has already lost the stake. With gold 10000, stake 1000 and credited 2000 the user is kept at
  // 11000. The grant must come before the stake is taken off, or the ledger would not end on gold.
  void killedIn(const Json& kept, std::int64_t gold, std::int64_t stake, std::int64_t credited = 0) {
    User user = account.load();
    const std::int64_t amount = gold - user.money;
    user.money = gold;
    account.grant(user, amount, "setup");  // the chain now ends on `gold`
    user.money = gold - stake + credited;
    account.keepRound(user, kept);
  }
  static Json journalOf(std::int64_t gold, std::int64_t stake, std::int64_t credited) {
    return Json{{"round", 7},
                {"seats", Json::array({Json{{"playerId", 0},
                                            {"moneyStart", gold},
                                            {"staked", stake},
                                            {"credited", credited},
                                            {"moneyEnd", gold - stake + credited}}})}};
  }
};

TEST_F(Account, aNewUserStartsTheLedgerAndAGrantContinuesIt) {
  User user = account.load();
  EXPECT_EQ(user.money, 10000);
  // The caller adds the amount to the user before calling grant, which must not add it a second
  // time: 10000 + 2500 is stored as 12500.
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
  // Written past the account, so the ledger still ends on 10000 when the record says 77000. The
  // next load keeps the 77000 and adds a row from 10000 to 77000, after which the two agree and
  // the second load has nothing to add.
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
  RoundRecord round = dealtRound("AS 10S", "AH KD 2C", {"9S", "2D"});
  // Fill the parts of the record beyond the deal, so that one lost on the way to JSON and back
  // would show. The three insurance fields name seat 0 together, since a kept round with an
  // insured seat and no stake is refused.
  round.bets[3] = 500;
  round.insurances = {{0, 500}};
  round.insured = {0};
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
  std::int64_t credit;              // what the settlement adds to the stored gold
  std::int64_t creditedBefore = 0;  // paid before the kill
  const char* notice = "";          // what the lobby is left to say
};

void PrintTo(const InterruptedCase& c, std::ostream* out) { *out << c.name; }

// Twenty against seventeen is a win, but all five bets are marked as paid, so settling it again
// must add nothing.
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

// Account already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Interrupted : public Account, public ::testing::WithParamInterface<InterruptedCase> {};

TEST_P(Interrupted, isSettledByTheRulesWithOneLedgerEntryAndANotice) {
  const InterruptedCase& c = GetParam();
  killedIn(c.round, 10000, 1000, c.creditedBefore);
  const std::optional<UserAccount::Interrupted> settled = account.settleInterruptedRound();
  ASSERT_TRUE(settled);
  EXPECT_FALSE(settled->setAside);
  EXPECT_EQ(settled->credit, c.credit);
  // A win gives 9000 + 0 + 2000 = 11000, and one paid before the kill 9000 + 2000 + 0 = 11000, so
  // the moment of the kill makes no difference to the gold.
  EXPECT_EQ(storedGold(), 9000 + c.creditedBefore + c.credit);
  EXPECT_FALSE(store.hasKey(UserAccount::KEY_ROUND_IN_PLAY));
  const platform::LedgerRow last = *store.lastLedgerRow();
  EXPECT_EQ(last.moneyStart, 10000) << "the entry starts where the round began";
  EXPECT_EQ(last.moneyEnd, 9000 + c.creditedBefore + c.credit);
  const Json entry = Json::parse(last.record);
  EXPECT_EQ(entry["kind"], "recovered");
  EXPECT_EQ(entry["round"], 7);
  EXPECT_EQ(store.getString(UserAccount::KEY_LOBBY_NOTICE, ""), c.notice);
  // Settled once: the next start finds nothing.
  EXPECT_FALSE(account.settleInterruptedRound());
}

// credit includes the returned stake: a win on 1000 credits 2000 and is reported as +1,000, a loss
// credits 0 and is reported as -1,000. In the two cases with a stored deck the dealer starts from
// 16, so KC makes 26 and 4C makes 20. The names become part of the test names, so they may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Account, Interrupted,
    ::testing::Values(
        InterruptedCase{"aStakeBeforeTheDealComesBack", notDealt(), 1000, 0,
                        "Your last round was not dealt: your bet of 1,000 came back."},
        InterruptedCase{"aStandingTwentyBeatsTheDealersSeventeen", dealtRound("10S QS", "10D 7C"), 2000, 0,
                        "Your last round was played out: you bet 1,000 and stood on 20, the dealer made 17. +1,000"},
        InterruptedCase{"theDealerPlaysOutFromTheStoredDeckAndBusts", dealtRound("10S 2S", "10D 6C", {"KC"}), 2000, 0,
                        "Your last round was played out: you bet 1,000 and stood on 12, the dealer went bust with 26. "
                        "+1,000"},
        InterruptedCase{"theDealerPlaysOutFromTheStoredDeckAndWins", dealtRound("10S 2S", "10D 6C", {"4C"}), 0, 0,
                        "Your last round was played out: you bet 1,000 and stood on 12, the dealer made 20. -1,000"},
        InterruptedCase{"aResultAlreadyPaidIsNotPaidAgain", paidAlready(), 0, 2000,
                        "Your last round was played out: you bet 1,000 and stood on 20, the dealer made 17. +1,000"}),
    [](const auto& info) { return std::string(info.param.name); });

// A kept round edited by hand or damaged on disk: whatever it holds, it is set aside once,
// the gold goes back to where the ledger says the round began, and the ledger stays sound.
struct SetAsideCase {
  const char* name;
  std::function<void(Json& kept)> edit;
};

void PrintTo(const SetAsideCase& c, std::ostream* out) { *out << c.name; }

class SetAside : public Account, public ::testing::WithParamInterface<SetAsideCase> {};

TEST_P(SetAside, keepsTheRoundUnderAKeyOfItsOwnAndGivesBackTheStakeTheLedgerShows) {
  Json kept{{"round", dealtRound("10S QS", "10D 7C", {"KC"}).toJson()}, {"entry", journalOf(10000, 1000, 0)}};
  GetParam().edit(kept);
  killedIn(kept, 10000, 1000);
  // Read before settling, because settling removes the key. The comparison below proves that the
  // set-aside copy is the kept text unchanged.
  const std::string text = store.getString(UserAccount::KEY_ROUND_IN_PLAY, "");
  const std::optional<UserAccount::Interrupted> settled = account.settleInterruptedRound();
  ASSERT_TRUE(settled);
  EXPECT_TRUE(settled->setAside);
  // The 1000 is the gap between the ledger's end, 10000, and the stored 9000. It stays 1000 even
  // where the damaged round claims a stake of 10^15, so the amount cannot come from the round
  // itself.
  EXPECT_EQ(settled->credit, 1000);
  EXPECT_EQ(storedGold(), 10000);
  EXPECT_EQ(store.getString(std::string(UserAccount::KEY_ROUND_IN_PLAY) + ".unreadable", ""), text);
  EXPECT_FALSE(store.hasKey(UserAccount::KEY_ROUND_IN_PLAY));
  EXPECT_EQ(linesWith("round_in_play: stored round unreadable"), 1u);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(store.getString(UserAccount::KEY_LOBBY_NOTICE, ""), UserAccount::SET_ASIDE_NOTICE);
  const LedgerAudit audit = LedgerAudit::of(store);
  EXPECT_TRUE(audit.sound()) << audit.summary();
  EXPECT_FALSE(account.settleInterruptedRound());
}

// This is 2^63 - 2. It still fits in 64 bits, but adding 2 to it or doubling it overflows, so a
// range check has to come before any sum or payout.
constexpr std::int64_t kNear2To63 = std::numeric_limits<std::int64_t>::max() - 1;

// The cases cover wrong shapes, amounts out of range, impossible cards and parts that contradict
// each other. Text assigned to kept becomes a JSON string, so the first case keeps a string where
// an object belongs.
INSTANTIATE_TEST_SUITE_P(
    Account, SetAside,
    ::testing::Values(
        SetAsideCase{"notJson", [](Json& kept) { kept = "{not json"; }},
        SetAsideCase{"anInsuredSeatWithoutAnInsuranceStake", [](Json& kept) { kept["round"]["insured"] = {0}; }},
        SetAsideCase{"theJournalsSeatsNotAList",
                     [](Json& kept) {
                       // The JSON library turns a list of pairs that start with a string into an
                       // object, so seats becomes {"0":1} and not an array.
                       kept["entry"]["seats"] = {{"0", 1}};
                     }},
        SetAsideCase{"theInsuredNotAList", [](Json& kept) { kept["round"]["insured"] = Json::object(); }},
        SetAsideCase{"aStakeOf10To15", [](Json& kept) { kept["round"]["bets"]["0"] = 1'000'000'000'000'000; }},
        SetAsideCase{"aStakeOf10To15InTheJournalToo",
                     [](Json& kept) {
                       // Record and journal now agree on 10^15, so comparing one with the other
                       // finds nothing; the ledger still shows that 1000 was taken.
                       kept["round"]["bets"]["0"] = 1'000'000'000'000'000;
                       kept["entry"]["seats"][0]["staked"] = 1'000'000'000'000'000;
                     }},
        SetAsideCase{"aStakeOf1e300", [](Json& kept) { kept["round"]["bets"]["0"] = 1e300; }},
        SetAsideCase{"aStakeBelowZero", [](Json& kept) { kept["round"]["bets"]["0"] = -5; }},
        SetAsideCase{"aBotsStakePastTheRange", [](Json& kept) { kept["round"]["bets"]["3"] = kNear2To63; }},
        SetAsideCase{"anInsuranceNear2To63",
                     [](Json& kept) {
                       kept["round"]["insurances"]["0"] = kNear2To63;
                       kept["round"]["insured"] = {0};
                     }},
        SetAsideCase{"aCardHeldTwice", [](Json& kept) { kept["round"]["deck"].push_back("10S"); }},
        SetAsideCase{
            "twelveCardsInAHand",
            [](Json& kept) {
              // A hand has eleven slots, so a twelfth card has no place to go.
              Json hand = Json::array();
              for (const char* card : {"2S", "2H", "2D", "2C", "3S", "3H", "3D", "3C", "4S", "4H", "4D", "4C"}) {
                hand.push_back(card);
              }
              kept["round"]["hands"]["0"] = hand;
            }},
        SetAsideCase{"aCardThatIsNotOne", [](Json& kept) { kept["round"]["hands"]["0"][0] = "1X"; }},
        SetAsideCase{"aCardAsANumber", [](Json& kept) { kept["round"]["deck"][0] = 13; }},
        SetAsideCase{"aSeatOfTheDealersNumberBetting", [](Json& kept) { kept["round"]["bets"]["5"] = 10; }},
        SetAsideCase{"aHandMissing", [](Json& kept) { kept["round"]["hands"].erase("3"); }},
        SetAsideCase{"aResultPaidForAStakeNeverTaken", [](Json& kept) { kept["round"]["paidInsurances"] = {0}; }},
        SetAsideCase{"noRoundAtAll", [](Json& kept) { kept.erase("round"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Account, aRoundKeptAsANumberIsSetAsideToo) {
  // Lowers the stored gold to 9000 and writes the key that the next line overwrites with an
  // integer.
  killedIn(Json::object(), 10000, 1000);
  store.setInt(UserAccount::KEY_ROUND_IN_PLAY, 42);
  ASSERT_TRUE(account.settleInterruptedRound()->setAside);
  EXPECT_EQ(store.getString(std::string(UserAccount::KEY_ROUND_IN_PLAY) + ".unreadable", ""), "42");
  EXPECT_EQ(storedGold(), 10000);
}

TEST_F(Account, anUnreadableRecordIsRebuiltFromTheLedgerAndThePlayerIsTold) {
  User user = account.load();
  user.money = 12345;
  account.grant(user, 2345, "video_reward");
  const std::string damaged = R"({"user_name":"vipPlayer","player_id":"0","money":"1234\u0005","avatar":"0"})";
  store.setString("player.0", damaged);
  EXPECT_EQ(account.load().money, 12345);
  EXPECT_EQ(storedGold(), 12345);
  EXPECT_EQ(store.getString("player.0.unreadable", ""), damaged);
  EXPECT_EQ(store.getString(UserAccount::KEY_LOBBY_NOTICE, ""),
            "Your saved gold could not be read; it was rebuilt from the ledger: 12,345 gold.");
  EXPECT_EQ(linesWith("player.0: stored record unreadable"), 1u);
  const LedgerAudit audit = LedgerAudit::of(store);
  EXPECT_TRUE(audit.sound()) << audit.summary();
  EXPECT_EQ(audit.outsideChanges, 0) << "nothing changed the gold";
}

// Rows as an edited store might hold them after a kill: the audit checks what a settled
// round paid against the stake its journal recorded.
TEST_F(Account, theAuditCountsARoundSettledAfterAKillThatPaidPastItsStake) {
  // Commits an opening row and a recovered row as settling with this credit would leave them, then
  // audits the store. Seat 0 keeps credited 0, its state at the kill, while the settlement's
  // payment goes into the entry's own credited. A credit of 1250 ends on 10000 - 500 + 1250 =
  // 10750.
  const auto settled = [&](std::int64_t credit) {
    store.commit({{{"player.0", User::fromStoredText(Const::USER_DUMMY)->toJson()}},
                  platform::LedgerRow{0, 10000, 10000, R"({"kind":"opening","money":10000})"}});
    Json entry = journalOf(10000, 500, 0);
    entry["kind"] = "recovered";
    entry["credited"] = credit;
    User user = *User::fromStoredText(Const::USER_DUMMY);
    user.money = 10000 - 500 + credit;
    store.commit({{{"player.0", user.toJson()}}, platform::LedgerRow{0, 10000, user.money, entry.dump()}});
    return LedgerAudit::of(store);
  };
  const LedgerAudit fair = settled(1250);  // a blackjack: the stake and one and a half
  EXPECT_TRUE(fair.sound()) << fair.summary();
  // Empties the store in place; otherwise the second opening row, which starts at 10000, would
  // follow a row that ended on 10750 and break the chain.
  store = platform::MemorySettingsStore();
  const LedgerAudit edited = settled(1'000'000'000'000'000);
  EXPECT_EQ(edited.unbalanced, 1) << edited.summary();
  // The audit accepts up to 1500 here, three times the 500 staked, and counts what lies beyond it
  // as misplaced.
  EXPECT_EQ(edited.goldMisplaced, 1'000'000'000'000'000 - 1500);
}

}  // namespace
}  // namespace razuzo
