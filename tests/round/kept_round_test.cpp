// The round in play is kept as a head and then only the news of each write. Killed after any
// write, the next start must read back the round and its journal as they stood and settle it
// exactly as the whole round kept in one piece (the form of earlier versions) settles.

#include <random>

#include "platform/memory_settings_store.h"
#include "round/ledger_text.h"
#include "round/round_ledger_news.h"
#include "round/user_account.h"
#include "rules/user_utils.h"
#include "tests/round/round_fixture.h"

namespace round_test {
namespace {

using GS = GameStates;
using Json = nlohmann::ordered_json;

// What a kill right after a write leaves: a copy of the store as it then is.
class KeptStore : public platform::MemorySettingsStore {
 public:
  std::function<void(const platform::StoreChange&)> onKept;
  bool commit(const platform::StoreChange& change) override {
    const bool done = MemorySettingsStore::commit(change);
    bool kept = !change.appends.empty();
    for (const auto& [key, value] : change.texts) kept = kept || (key == UserAccount::KEY_ROUND_IN_PLAY && value);
    if (kept && onKept) onKept(change);
    return done;
  }
};

Json withoutTime(Json entry) {
  entry.erase("time");
  return entry;
}

struct Settled {
  UserAccount::Interrupted outcome;
  platform::LedgerRow row;
  std::string record;
};

// The round settled as the next start would, from the store as it was left.
Settled settle(platform::MemorySettingsStore store) {
  platform::Log quiet;
  UserAccount account(store, quiet);
  const std::optional<UserAccount::Interrupted> outcome = account.settleInterruptedRound();
  EXPECT_TRUE(outcome);
  const platform::LedgerRow row = store.lastLedgerRow().value_or(platform::LedgerRow{});
  return {outcome.value_or(UserAccount::Interrupted{}), row, store.getString(Const::keyPlayer(0), "")};
}

class KeptRound : public RoundTable {
 protected:
  KeptStore* store = nullptr;
  KeptRound() {
    auto owned = std::make_unique<KeptStore>();
    store = owned.get();
    engine.setSettings(std::move(owned));
  }
};

TEST_F(KeptRound, afterEveryWriteTheNewsReadsBackAsTheRoundStoodAndSettlesAsTheWholeRoundDoes) {
  open({.ads = true, .bots = true});
  ads->videoLoaded = true;
  ads->autoCloseFrames = 20;
  int writes = 0;
  int appended = 0;
  std::size_t longest = 0;
  std::set<std::string> kinds;
  store->onKept = [&](const platform::StoreChange& change) {
    ++writes;
    if (!change.appends.empty()) {
      ++appended;
      longest = std::max(longest, change.appends.front().second.size());
    }
    const std::string text = store->getString(UserAccount::KEY_ROUND_IN_PLAY, "");
    const Json read = kept_round::read(text);
    ASSERT_TRUE(read.is_object()) << text;
    const Json whole{{"round", round().roundRecord().toJson()}, {"entry", round().journal().entry()}};
    ASSERT_EQ(read["round"], whole["round"]) << text;
    ASSERT_EQ(withoutTime(read["entry"]), withoutTime(whole["entry"])) << text;

    // The same moment kept the way earlier versions kept it.
    platform::MemorySettingsStore earlier = *store;
    earlier.commit({{{UserAccount::KEY_ROUND_IN_PLAY, whole.dump()}}, std::nullopt});
    const Settled fromNews = settle(*store);
    const Settled fromWhole = settle(earlier);
    ASSERT_FALSE(fromNews.outcome.setAside) << text;
    EXPECT_EQ(fromNews.outcome.credit, fromWhole.outcome.credit) << text;
    EXPECT_EQ(fromNews.record, fromWhole.record);
    EXPECT_EQ(fromNews.row.moneyStart, fromWhole.row.moneyStart);
    EXPECT_EQ(fromNews.row.moneyEnd, fromWhole.row.moneyEnd);
    EXPECT_EQ(withoutTime(ledger_text::expanded(fromNews.row.record)),
              withoutTime(ledger_text::expanded(fromWhole.row.record)));
    for (const Json& event : whole["entry"]["events"]) kinds.insert(event["type"].get<std::string>());
  };

  RandomUser user{std::mt19937(5)};
  int rounds = 0;
  GS last = state();
  const std::uint64_t limit = now() + frames(60.0 * 60);
  while (rounds < 60 && now() < limit && !HasFatalFailure()) {
    if (state() != last) {
      if (state() == GS::GAME_STOP) ++rounds;
      last = state();
    }
    frameWithRandomUser(user);
  }
  EXPECT_EQ(rounds, 60);
  for (const char* kind : {"bet", "hit", "stand", "double", "insurance", "dealerDraw"}) {
    EXPECT_TRUE(kinds.contains(kind)) << "no round kept a " << kind;
  }
  // Each round is begun once; every later write only adds its news.
  EXPECT_GT(appended, 5 * (writes - appended));
  // The deal is the longest: the shuffled deck, the hands and the secret.
  EXPECT_LT(longest, 600u);
}

// A kept round whose last line was cut short anywhere, or whose items were changed into
// something the game does not write, is not read as a round: it is set aside.
TEST(KeptRoundText, aLineCutShortOrAnItemNoWriterMakesIsNotARound) {
  RoundRecord round;
  round.bets = {{0, 1500}, {1, 500}};
  const Json head{
      {"round", 3},
      {"visit", 1},
      {"moneyReq", 500},
      {"shuffle", Json::object()},
      {"seats", Json::array({Json::array({"vipPlayer", 10000}), Json::array({"bot", 10000}),
                             Json::array({"bot", 10000}), Json::array({"bot", 10000}), Json::array({"bot", 10000})})}};
  const std::string begun = kept_round::headLine(head) + "b0,1500,0 b1,500,1 t1766700000 " +
                            kept_round::recordNews(RoundRecord{}, round) + "\n";
  const Json whole = kept_round::read(begun);
  ASSERT_TRUE(whole.is_object()) << begun;
  EXPECT_EQ(RoundRecord::fromJson(whole["round"]), round);
  EXPECT_EQ(whole["entry"]["seats"][0]["staked"], 1500);
  EXPECT_EQ(whole["entry"]["time"], "2025-12-25T22:00:00Z");

  RoundRecord credited = round;
  credited.paidBets = {0};
  const std::string later = begun + "c0,1500 t1766700001 " + kept_round::recordNews(round, credited) + "\n";
  ASSERT_TRUE(kept_round::read(later).is_object()) << later;
  for (std::size_t cut = begun.size() + 1; cut < later.size(); ++cut) {
    EXPECT_TRUE(kept_round::read(later.substr(0, cut)).is_null()) << "cut to " << later.substr(0, cut);
  }
  for (const char* item : {"c0,15x", "c9,100", "c0,", "c0,1,2", "b0,100,2", "z1", "hO,AS", "hd0,XX", "B7,100", "T99",
                           "H0,ASAS1", "E2", "k00", "q0,,1", "c0,99999999999999999999"}) {
    const std::string edited = begun + item + " \n";
    EXPECT_TRUE(kept_round::read(edited).is_null()) << item;
  }
}

}  // namespace
}  // namespace round_test
