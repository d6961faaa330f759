// The seats: records from stored settings, their places, and every change of a seat's money.

#include <limits>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/settings_store.h"

#include "tests/round/round_fixture.h"

namespace round_test {
namespace {

class Seats : public RoundTable {};

TEST_F(Seats, emptySettingsSeatTheDefaultUserAndFourBotsAndStoreOnlyTheUser) {
  open();
  for (int id = 0; id < 5; ++id) {
    const User& user = seats().getUserByPlayerId(id);
    EXPECT_EQ(user.userName, id == 0 ? "vipPlayer" : "vipUser" + std::to_string(id));
    EXPECT_EQ(user.playerId, id);
    EXPECT_EQ(user.money, 10000);
    EXPECT_EQ(user.avatar, 0);
  }
  // The user's default record is written at the first visit, while the bots get their defaults in
  // memory and leave no key behind.
  EXPECT_EQ(engine.settings().getString("player.0", ""), Const::USER_DUMMY);
  for (int id = 1; id < 5; ++id) EXPECT_FALSE(engine.settings().hasKey("player." + std::to_string(id)));
  // The whole list is compared, so a seat shown twice or out of order fails too.
  EXPECT_EQ(journal.texts("seat"),
            (std::vector<std::string>{"seat0.info vipPlayer 10000 0", "seat1.info vipUser1 10000 0",
                                      "seat2.info vipUser2 10000 0", "seat3.info vipUser3 10000 0",
                                      "seat4.info vipUser4 10000 0"}));
}

TEST_F(Seats, botSeatsMoveToTheirPlacesWidenedForTheScreenAndPositionsComeFlat) {
  open();
  EXPECT_EQ(seatViews[0]->gameObject().position(), userSeatPosition());
  for (int id = 1; id < 5; ++id) {
    // Bot seats go through convertPos for a 1600 by 900 screen; the chip and card places below
    // keep their x and y and only have their depth set to 0.
    EXPECT_EQ(seatViews[id]->gameObject().position(), Const::convertPos(seatPlace(id), 1600, 900)) << id;
    EXPECT_EQ(seats().getPosPlayerByPlayerId(id), Const::convertPos(seatPlace(id), 1600, 900)) << id;
  }
  std::vector<Vec3> cards;
  // Six places, one more than there are player seats: id 5 is the dealer's.
  for (int id = 0; id < 6; ++id) {
    const Vec3 chip = chipPlace(id);
    const Vec3 card = cardPlace(id);
    EXPECT_EQ(seats().getPosChipByPlayerId(id), (Vec3{chip.x, chip.y, 0.0f}));
    EXPECT_EQ(seats().getPosCardByPlayerId(id), (Vec3{card.x, card.y, 0.0f}));
    cards.push_back({card.x, card.y, 0.0f});
  }
  EXPECT_EQ(seats().getPosCardAll(), cards);
}

TEST_F(Seats, storedRecordsKeepTheirMoneyAndAvatarButTakeTheSeatsNameAndId) {
  const std::string user = R"({"user_name":"Ann","player_id":"3","money":"777","avatar":"2"})";
  // Records are read when the table opens, so they have to be in the settings first. The stored
  // ids 3 and 7 match neither seat, and each seat takes its own id instead; the user keeps the
  // stored name, the bot does not.
  engine.settings().setString("player.0", user);
  engine.settings().setString("player.2", R"({"avatar":"3","money":"4321","player_id":"7","user_name":"someone"})");
  open();
  const User& ann = seats().getUserByPlayerId(0);
  EXPECT_EQ(ann.userName, "Ann");
  EXPECT_EQ(ann.playerId, 0);
  EXPECT_EQ(ann.money, 777);
  EXPECT_EQ(ann.avatar, 2);
  // The id is replaced in memory only: the stored text still says 3.
  EXPECT_EQ(engine.settings().getString("player.0", ""), user) << "a present record is not rewritten";
  const User& bot = seats().getUserByPlayerId(2);
  EXPECT_EQ(bot.userName, "vipUser2");
  EXPECT_EQ(bot.playerId, 2);
  EXPECT_EQ(bot.money, 4321);
  EXPECT_EQ(bot.avatar, 3);
}

struct UnreadableCase {
  const char* name;
  int id;
  const char* text;
};

// Seats already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class UnreadableRecord : public Seats, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableRecord, isSetAsideWithOneLogLineAndTheDefaultRecordTakesItsPlace) {
  const UnreadableCase& c = GetParam();
  const std::string key = "player." + std::to_string(c.id);
  engine.settings().setString(key, c.text);
  open();
  const User& user = seats().getUserByPlayerId(c.id);
  EXPECT_EQ(user.money, 10000);
  EXPECT_EQ(user.avatar, 0);
  EXPECT_EQ(user.playerId, c.id);
  EXPECT_EQ(user.userName, c.id == 0 ? "vipPlayer" : "vipUser" + std::to_string(c.id));
  // The whole log is compared, so a second line would fail. The user's unreadable text is kept
  // under another key because the default record takes its place in the settings; a bot's text is
  // not overwritten and needs no copy.
  EXPECT_EQ(logLines(),
            std::vector<std::string>{c.id == 0 ? key + ": stored record unreadable, kept as \"" + key +
                                                     ".unreadable\"; using the default record"
                                               : key + ": stored record unreadable, using the default record"});
  // Only the user's record is ever written; a bot's stays as it was, visit after visit.
  EXPECT_EQ(engine.settings().getString(key + ".unreadable", ""), c.id == 0 ? std::string(c.text) : "");
  EXPECT_EQ(engine.settings().getString(key, ""), c.id == 0 ? Const::USER_DUMMY : std::string(c.text));
}

// These records count as readable because their money is a string of digits. An avatar that is
// missing, or stored as the number 3 instead of text, becomes 0.
struct DamagedCase {
  const char* name;
  int id;
  const char* text;
  std::int64_t money;
  int avatar;
};

class RecordDamagedBesideItsMoney : public Seats, public ::testing::WithParamInterface<DamagedCase> {};

// The seat takes its own name and id; what matters is that the gold survives and nothing is
// written over the record.
TEST_P(RecordDamagedBesideItsMoney, keepsItsMoneyAndIsNotRewritten) {
  const DamagedCase& c = GetParam();
  const std::string key = "player." + std::to_string(c.id);
  engine.settings().setString(key, c.text);
  open();
  EXPECT_EQ(money(c.id), c.money);
  EXPECT_EQ(seats().getUserByPlayerId(c.id).avatar, c.avatar);
  EXPECT_EQ(seats().getUserByPlayerId(c.id).playerId, c.id);
  EXPECT_EQ(engine.settings().getString(key, ""), c.text);
  // A record with usable money leaves neither of the traces an unreadable one does: no second key
  // and no log line.
  EXPECT_FALSE(engine.settings().hasKey(key + ".unreadable"));
  EXPECT_TRUE(logLines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Seats, RecordDamagedBesideItsMoney,
    ::testing::Values(DamagedCase{"userWithoutName", 0, R"({"player_id":"0","money":"123456","avatar":"2"})", 123456,
                                  2},
                      DamagedCase{"userWithoutIdOrAvatar", 0, R"({"user_name":"Ann","money":"777"})", 777, 0},
                      DamagedCase{"userAvatarAsANumber", 0,
                                  R"({"user_name":"Ann","player_id":"0","money":"31000","avatar":3})", 31000, 0},
                      DamagedCase{"botWithoutName", 2, R"({"player_id":"2","money":"4321","avatar":"3"})", 4321, 3}),
    ByName());

TEST_F(Seats, aSecondVisitReadsTheSameRecordsAndWritesNoBotRecord) {
  engine.settings().setString("player.3", "not a record");
  open();
  // Leaving for the lobby and coming back makes the seats read the settings again, with the bad
  // record still there.
  engine.loadScene("lobby");
  engine.frame();
  engine.loadSceneNow("deckRazuzo");
  EXPECT_EQ(engine.settings().getString("player.3", ""), "not a record");
  // The user's key is not in this list, since that record is written on the first visit.
  for (const char* key : {"player.1", "player.2", "player.4", "player.3.unreadable"}) {
    EXPECT_FALSE(engine.settings().hasKey(key)) << key;
  }
  EXPECT_EQ(money(3), 10000);
}

// Money decides here as well: stored as the number 10 instead of text it makes the whole record
// unreadable, while an avatar of the wrong type does not.
INSTANTIATE_TEST_SUITE_P(Seats, UnreadableRecord,
                         ::testing::Values(UnreadableCase{"userNotJson", 0, "not a record"},
                                           UnreadableCase{
                                               "userMoneyAsANumber", 0,
                                               R"({"user_name":"x","player_id":"0","money":10,"avatar":"0"})"},
                                           UnreadableCase{"botCutShort", 3, R"({"user_name":"x","player_id")"}),
                         ByName());

// The amount taken is the amount asked, held between 0 and the seat's money: 5000 asked of 3000
// takes 3000, and -100 asked of 8000 takes 0, so a negative ask cannot add money.
struct TakeCase {
  const char* name;
  std::int64_t money;
  std::int64_t asked;
  std::int64_t taken;
};

class TakingMoney : public Seats, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(TakingMoney, takesAtMostWhatTheSeatHoldsAndStoresOnlyTheUser) {
  const TakeCase& c = GetParam();
  open();
  for (int id : {0, 1}) {
    // Money is set directly on the record, so no view has heard of it. The amount shown afterwards
    // must come from subMoneyUser, which therefore reports the balance even when it takes nothing.
    seats().getUserByPlayerId(id).money = c.money;
    EXPECT_EQ(seats().subMoneyUser(id, c.asked), c.taken) << "seat " << id;
    EXPECT_EQ(money(id), c.money - c.taken) << "seat " << id;
    // Calling back() on an empty vector is undefined, so the test stops here first.
    ASSERT_FALSE(seatViews[id]->moneyShown.empty());
    EXPECT_EQ(seatViews[id]->moneyShown.back().second, c.money - c.taken) << "seat " << id;
  }
  // A stake is stored by the round, with the round it belongs to; a bot is never stored.
  EXPECT_FALSE(engine.settings().hasKey("player.1"));
}

INSTANTIATE_TEST_SUITE_P(Seats, TakingMoney,
                         ::testing::Values(TakeCase{"lessThanAsked", 3000, 5000, 3000},
                                           TakeCase{"exactlyAsked", 5000, 5000, 5000},
                                           TakeCase{"moreThanAsked", 8000, 5000, 5000},
                                           TakeCase{"nothingAsked", 8000, 0, 0},
                                           TakeCase{"aNegativeAskTakesNothing", 8000, -100, 0}),
                         ByName());

TEST_F(Seats, creditsAddUpStopAtTheLargestAmountAndAGrantIsStoredWithItsLedgerEntry) {
  open();
  seats().grantMoneyUser(2500, "video_reward");
  EXPECT_EQ(money(0), 12500);
  EXPECT_EQ(storedUser().money, 12500);
  EXPECT_EQ(seatViews[0]->moneyShown.back().second, 12500);
  // The grant leaves a row of its own, going from 10000 to 12500, so the ledger accounts for gold
  // that no round paid.
  const std::optional<platform::LedgerRow> grant = engine.settings().lastLedgerRow();
  ASSERT_TRUE(grant);
  EXPECT_EQ(grant->moneyStart, 10000);
  EXPECT_EQ(grant->moneyEnd, 12500);
  EXPECT_EQ(nlohmann::json::parse(grant->record).at("kind"), "video_reward");
  constexpr auto kMost = std::numeric_limits<std::int64_t>::max();
  // Adding 100 would pass the largest amount by 95, and signed overflow is undefined; the credit
  // has to stop at kMost instead of wrapping to a negative balance.
  seats().getUserByPlayerId(0).money = kMost - 5;
  seats().addMoneyUser(0, 100);
  EXPECT_EQ(money(0), kMost);

  seats().addMoneyUser(4, 700);
  EXPECT_EQ(money(4), 10700);
  EXPECT_EQ(seatViews[4]->moneyShown.back().second, 10700);
  EXPECT_FALSE(engine.settings().hasKey("player.4"));
}

TEST_F(Seats, aRenewedBotSitsDownFreshAndIsNotStored) {
  open();
  // With 0 set first, the 10000 below can only come from the renewal.
  seats().getUserByPlayerId(4).money = 0;
  seats().onChangeInfoBot(4);
  const User& bot = seats().getUserByPlayerId(4);
  EXPECT_EQ(bot.userName, "updatename4");
  EXPECT_EQ(bot.money, 10000);
  EXPECT_EQ(bot.avatar, 1);
  // The last entry is the one to read, because the seat was already shown once when the table
  // opened.
  EXPECT_EQ(journal.texts("seat4.info").back(), "seat4.info updatename4 10000 1");
  EXPECT_FALSE(engine.settings().hasKey("player.4"));
}

}  // namespace
}  // namespace round_test
