// A ledger entry's stored text: short, and read back as the very same entry.

#include "round/ledger_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "round/round_journal.h"
#include "rules/fair_shuffle.h"
#include "rules/user_utils.h"

namespace razuzo {
namespace {

using Json = nlohmann::ordered_json;

// The figures add up: 10000 at the start, less 1000 staked, plus 2000 credited, gives 11000, and a
// grant of 10000 makes it 21000. Members keep the order in which they are added, which is why
// granted goes in before moneyEnd.
Json seat(int id, bool granted) {
  Json seat{{"playerId", id},
            {"name", "updatename" + std::to_string(id)},
            {"moneyStart", 10000},
            {"quickBets", {500, 1000, 2500}},
            {"bet", 1000},
            {"insurance", 0},
            {"cards", {"10H", "AS", "2C"}},
            {"result", 1},
            {"pay", 1000},
            {"insuranceResult", nullptr},
            {"insurancePay", nullptr},
            {"staked", 1000},
            {"credited", 2000}};
  if (granted) seat["granted"] = 10000;
  seat["moneyEnd"] = 11000 + (granted ? 10000 : 0);
  return seat;
}

// A round without a shuffle: the deck is simply the 52 cards suit by suit, so it has to be stored
// card by card. The cards in the hands are not drawn from it, and nothing here may rely on that.
Json finishedRound() {
  Json deck = Json::array();
  for (const char* suit : {"S", "H", "D", "C"}) {
    for (const char* rank : {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"}) {
      deck.push_back(std::string(rank) + suit);
    }
  }
  Json events = Json::array();
  for (int id = 0; id < 5; ++id)
    events.push_back({{"type", "bet"}, {"playerId", id}, {"amount", 1000}, {"forced", id == 0}});
  events.push_back({{"type", "hit"}, {"playerId", 2}, {"card", "10D"}});
  // A hit without a card is kept as null, and that null must survive the round trip next to hits
  // that have one.
  events.push_back({{"type", "hit"}, {"playerId", 3}, {"card", nullptr}});
  events.push_back({{"type", "double"}, {"playerId", 1}, {"amount", 1000}, {"card", "QS"}});
  events.push_back({{"type", "insurance"}, {"playerId", 4}, {"amount", 500}});
  events.push_back({{"type", "stand"}, {"playerId", 0}});
  events.push_back({{"type", "reveal"}, {"playerId", 5}});
  Json seats = Json::array();
  // Only seat 3 carries a grant, so the list holds objects of two different shapes.
  for (int id = 0; id < 5; ++id) seats.push_back(seat(id, id == 3));
  return Json{{"round", 12},
              {"visit", 2},
              {"moneyReq", 500},
              {"deck", deck},
              {"events", events},
              {"seats", seats},
              {"dealer", {{"cards", {"KD", "7C"}}}}};
}

// A round dealt from a checkable shuffle, its figures as the game writes them: what the
// reader can work out again (the deck, the commitment, quick bets, stakes, closing money)
// need not be stored.
Json shuffledRound() {
  // The optional is dereferenced without a check, so this text must stay valid hex of the right
  // length.
  const FairShuffle::Secret secret =
      *FairShuffle::secretFromHex("d3cf8dc0e1e8d98ea274cf2b15646e00861d05723f5d08853aca2f20c4515f96");
  Json entry = finishedRound();
  Json deck = Json::array();
  // The secret, the player seed and round 12 used here are the same ones written into the shuffle
  // member below. If one of them changes in only one place, the deck can no longer be worked out
  // and would have to be stored.
  for (const Card& card : FairShuffle::deck(secret, "1f7e6095ca0ea732", 12)) deck.push_back(card.toString());
  entry["deck"] = deck;
  Json seats = Json::array();
  for (Json seat : entry["seats"]) {
    // Worked out from the seat's own starting money and the entry's moneyReq of 500, so the list
    // need not be stored. The fixed list from seat would not serve for that.
    seat["quickBets"] = UserUtils::getListQuickBet(seat["moneyStart"].get<std::int64_t>(), 500);
    seats.push_back(seat);
  }
  // Json here keeps insertion order, and a new key goes to the end. These three are taken out and
  // added again after shuffle so that it stands between deck and events; deck itself was
  // overwritten in place and did not move.
  entry.erase("seats");
  entry.erase("dealer");
  entry.erase("events");
  entry["shuffle"] = Json{{"commitment", FairShuffle::commitment(secret)},
                          {"playerSeed", "1f7e6095ca0ea732"},
                          {"round", 12},
                          {"secret", FairShuffle::hex(secret.data(), secret.size())}};
  entry["events"] = finishedRound()["events"];
  entry["seats"] = seats;
  entry["dealer"] = finishedRound()["dealer"];
  entry["time"] = "2026-12-26T10:11:25Z";
  return entry;
}

// The same with nothing that can be worked out: figures that do not add up, a deck and a
// commitment that are not the shuffle's, seats out of their order.
Json roundThatDoesNotAddUp() {
  // Each edit breaks one derivation. For example, seat 0 should end on 10000 - 1000 + 2000 = 11000
  // but says 11001, and seat 1 says 999 staked on a bet of 1000. A writer that left such a value
  // out would have the reader put the worked-out one in its place.
  Json entry = shuffledRound();
  entry["seats"][0]["moneyEnd"] = 11001;
  entry["seats"][1]["staked"] = 999;
  entry["seats"][2]["playerId"] = 4;
  entry["seats"][3]["quickBets"] = {1, 2};
  // The deck still holds the same 52 cards, so only a comparison of their order can tell that it
  // is not the one the shuffle gives.
  std::swap(entry["deck"][0], entry["deck"][1]);
  entry["shuffle"]["commitment"] = std::string(64, '0');
  // The entry itself still says round 12, so the two numbers have to be stored separately.
  entry["shuffle"]["round"] = 13;
  return entry;
}

struct EntryCase {
  const char* name;
  Json entry;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// EntryCase. A failing case is then shown by its name.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class StoredEntry : public ::testing::TestWithParam<EntryCase> {};

// The dumped texts are compared because they are stricter than the values: 1 and 1.0 are equal as
// Json but not as text, and members in another order also give another text.
TEST_P(StoredEntry, readsBackAsTheSameEntryMemberForMember) {
  const Json& entry = GetParam().entry;
  const std::string text = ledger_text::compact(entry);
  EXPECT_EQ(ledger_text::expanded(text).dump(), entry.dump()) << text;
}

// Besides real rounds, the cases include texts that look like the short form's own marks: the name
// "@cTH" must come back as that text and not as a list of cards. Others mix cards with values that
// are not cards, or use the largest and smallest integers. Each case name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    LedgerText, StoredEntry,
    ::testing::Values(
        EntryCase{"aFinishedRound", finishedRound()},
        EntryCase{"aRoundLeftMidway",
                  [] {
                    // A new key lands at the end of the entry, after the members of the finished
                    // round.
                    Json entry = finishedRound();
                    entry["kind"] = "left";
                    return entry;
                  }()},
        EntryCase{"aShuffledRound", shuffledRound()},
        EntryCase{"aShuffledRoundLeftMidway",
                  [] {
                    Json entry = shuffledRound();
                    entry["kind"] = "left";
                    return entry;
                  }()},
        EntryCase{"aRoundSettledAfterAKill",
                  [] {
                    // The five members are added in the order in which the stored row of a
                    // recovered round has them: kind, dealt, credited, dealerCards, moneyEnd. The
                    // last two belong to the entry itself, beside the dealer and seats members
                    // that have their own.
                    Json entry = shuffledRound();
                    entry["kind"] = "recovered";
                    entry["dealt"] = true;
                    entry["credited"] = 2000;
                    entry["dealerCards"] = {"KD", "7C", "9H"};
                    entry["moneyEnd"] = 11000;
                    return entry;
                  }()},
        EntryCase{"aRoundWhoseFiguresDoNotAddUp", roundThatDoesNotAddUp()},
        EntryCase{
            "eventsOfNoShapeTheGameWrites",
            Json{{"events", Json::array({Json{{"type", "hit"}, {"playerId", 5}, {"card", "AS"}},
                                         Json{{"type", "bet"}, {"playerId", 1}, {"amount", 1.5}, {"forced", false}}})},
                 {"more", Json::array({Json{{"type", "reveal"}, {"playerId", 5}, {"x", 1}},
                                       Json{{"type", "stand"}, {"playerId", 9}}})}}},
        EntryCase{"aGrant", Json{{"kind", "video_reward"}, {"amount", 10000}}},
        EntryCase{"textsAndKeysThatBeginWithTheMarks", Json{{"@s", "@c"},
                                                            {"@@o", Json::array({"@cAS", "@", "@@", "@=", "@eb0,1,0"})},
                                                            {"name", "@cTH"},
                                                            {"@k", "@d"},
                                                            {"@d", 1}}},
        EntryCase{
            "objectsOfManyShapesAndNone",
            Json{{"list", Json::array({Json::object(), Json{{"a", 1}}, Json{{"a", 2}, {"b", {1, 2}}}, Json::object()})},
                 {"one", Json::array({Json{{"type", "hit"}}})},
                 {"empty", Json::array()},
                 {"mixed", Json::array({"AS", 1, "KH"})},
                 {"notCanonical", Json::array({"1H", "ah"})}}},
        EntryCase{"numbersAtTheEnds",
                  Json{{"big", INT64_MAX}, {"small", INT64_MIN}, {"real", 0.25}, {"u", UINT64_MAX}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows as stored by earlier versions: made short again they are the very same bytes, so the
// text a round is stored as does not change with the writer.
class StoredRow : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredRow, isWrittenAgainByteForByte) {
  const std::string text = GetParam();
  const Json entry = ledger_text::expanded(text);
  // The reader returns an object even for text it cannot make sense of, so this check tells a row
  // that was not read from one that was read but written differently.
  ASSERT_TRUE(entry.contains("seats")) << "the row reads as a round";
  EXPECT_EQ(ledger_text::compact(entry), text);
}

// These literals are the reference for the stored format. Replacing them with the present writer's
// output would make the test pass whatever bytes it writes, and rows already stored would no
// longer be covered.
INSTANTIATE_TEST_SUITE_P(
    LedgerText, StoredRow,
    ::testing::Values(
        // A finished round with an insurance.
        R"({"@k":[0,1000,25,500,"@=",{"@k":[4,"@=","1f51d6b111f89fe5","@=","17de819391cdac96c514964090bda4c3ee0d4ff3f998e72a42a7f4b066b20ab8"]},"@eb3,2000,0 b0,3000,0 b1,1500,0 b2,14500,0 b4,7500,0 h3,4S h1,2S h2,2C s4 s1 h3,QH i0,1500 h2,QC s3 s0 h2,6H r",{"@s":[[0,["@="],0,0,["@="],0,0,0,[-1],0,0,0,["@="],0,["@="]]],"@o":[[0,"vipPlayer",14500,3000,1500,"@cTS8D",3000,1,3000,4500],[0,"updatename1",5500,1500,0,"@c6DKC2S",1500,null,null,0],[0,"updatename2",20500,14500,0,"@c3DAS2CQC6H",14500,null,null,0],[0,"updatename3",8500,2000,0,"@c5H2D4SQH",2000,null,null,0],[0,"updatename4",14250,7500,0,"@cKSTC",7500,null,null,0]]},{"@k":[6,"@cJDAH"]},"2026-12-26T13:26:38Z"],"@d":1})",
        // A round the dealer drew in.
        R"({"@k":[0,999,25,500,"@=",{"@k":[4,"@=","1f51d6b111f89fe5","@=","bd8c97e9beccdfc92b24a7d66a64f9041a5dd84218eeae8cd6e9165d25c99bb7"]},"@eb1,1000,0 b3,1500,0 b2,8500,0 b0,6000,0 b4,6000,0 h1,4D h0,4H s3 s2 h4,TH s1 s4 s0 r xQS",{"@s":[[0,["@="],0,0,["@="],0,[0],0,[1],0,[null],[null],["@="],0,["@="]]],"@o":[[0,"vipPlayer",8500,6000,"@c3SJD4H",6000,12000],[0,"updatename1",4500,1000,"@c2HAC4D",1000,2000],[0,"updatename2",12000,8500,"@cKH8C",8500,17000],[0,"updatename3",7000,1500,"@c7SQD",1500,3000],[0,"updatename4",8250,6000,"@c2S6STH",6000,12000]]},{"@k":[6,"@cKC2CQS"]},"2026-12-26T13:26:38Z"],"@d":1})",
        // A round settled after a kill.
        R"({"@k":[2,23,1,500,"@=",{"@k":[4,"@=","b8e6e2dfe49cfb33","@=","5efe4a6d8e4a8c4a8c7f06ac02e0241adf92e19e6285400ca5b25ea17553d3ed"]},"@eb3,500,0 b4,5500,0 b1,5000,0 b2,8500,0 b0,29500,0 h1,TD h4,3S h2,KD",{"@s":[[2,["@="],0,0,["@="],0,[0],0,["@="],[0],["@="]]],"@o":[[0,"vipPlayer",29500,29500,"@cQD9S"],[0,"updatename1",7000,5000,"@c7H9DTD"],[0,"updatename2",12000,8500,"@c3CACKD"],[0,"updatename3",500,500,"@cJD3H"],[0,"updatename4",10500,5500,"@c2HAS3S"]]},{"@k":[6,"@c9H6D"]},"2026-12-26T13:25:01Z","recovered",true,59000,"@c9H6DKC",59000],"@d":1})"));

TEST(LedgerText, aShuffledRoundKeepsWhatCannotBeWorkedOutInAFewHundredBytes) {
  const std::string text = ledger_text::compact(shuffledRound());
  EXPECT_LT(text.size(), 600u) << text;
  // The commitment follows from the secret, which is stored, so its text must not appear in the
  // row at all.
  EXPECT_EQ(text.find(shuffledRound()["shuffle"]["commitment"].get<std::string>()), std::string::npos) << text;
  // Figures that do not add up are stored as they are, so that an audit still sees them.
  const Json odd = ledger_text::expanded(ledger_text::compact(roundThatDoesNotAddUp()));
  // The odd figure has to come through both ways: the balance check still fails after the round
  // trip, and seat 0 still says 11001, not a corrected 11000.
  EXPECT_FALSE(RoundJournal::balances(odd));
  EXPECT_EQ(odd["seats"][0]["moneyEnd"], 11001);
}

// A row as the previous version stored it (the deck and the commitment in full, every seat's
// figures): read as it was, and as short as a new one once written again.
TEST(LedgerText, aRowOfTheEarlierShortFormReadsAsItWas) {
  const std::string earlier =
      R"({"round":2000,"visit":40,"moneyReq":500,"deck":"@cQD9H5C6H8D5DJH7H6C8HTH2SJC6D3S3H4CADKHJD9D4S2H2C3C4H5SKDTCTD9S5H2DQH4D6SKSAS7D8CAH8STS3DKC7SQC9CJSQS7CAC","shuffle":{"commitment":"3c94a319c2d4fa5e631b843fb60aed3b6de62b8e9ada2eb7a8920e2af187ba2f","playerSeed":"1f51d6b111f89fe5","round":2000,"secret":"d3c10a6411497b69898b8b724f864471eba7bb74ebcc50df8080d8b0e40d0320"},"events":{"@s":[[4,["bet"],0,0,[false]],[6,["hit"],0,0],[5,["stand"],0],[5,["reveal"],0],[6,["dealerDraw"],[5],0]],"@o":[[0,3,1500],[0,0,17250],[0,4,1000],[0,1,5000],[0,2,3000],[1,2,"JC"],[1,1,"6D"],[2,3],[1,4,"3S"],[2,1],[2,0],[2,4],[3,5],[4,"3H"],[4,"4C"]]},"seats":{"@s":[[0,0,0,0,0,0,[0],0,0,0,[null],[null],0,0,0]],"@o":[[0,0,"vipPlayer",17250,[3500,9000,12500],17250,"@cQD9H",0,0,17250,17250,17250],[0,1,"updatename1",10000,[2000,5000,7000],5000,"@c5C6H6D",-1,5000,5000,0,5000],[0,2,"updatename2",13750,[3000,7000,10000],3000,"@c8D5DJC",-1,3000,3000,0,10750],[0,3,"updatename3",1500,[1000,1500],1500,"@cJH7H",-1,1500,1500,0,0],[0,4,"updatename4",4000,[1000,2000,3000],1000,"@c6C8H3S",-1,1000,1000,0,3000]]},"dealer":{"cards":"@cTH2S3H4C"},"time":"2026-12-26T10:11:25Z"})";
  const Json entry = ledger_text::expanded(earlier);
  ASSERT_EQ(entry["deck"].size(), 52u);
  EXPECT_EQ(entry["deck"][0], "QD");
  EXPECT_EQ(entry["shuffle"]["commitment"], "3c94a319c2d4fa5e631b843fb60aed3b6de62b8e9ada2eb7a8920e2af187ba2f");
  EXPECT_EQ(entry["seats"][1]["name"], "updatename1");
  EXPECT_EQ(entry["seats"][1]["quickBets"], Json({2000, 5000, 7000}));
  // In the text, each row of "@o" begins with the number of its shape in "@s". The five bets come
  // first, so index 5 is [1,2,"JC"]: shape 1 supplies the type hit, and the row supplies player 2
  // and the card.
  EXPECT_EQ(entry["events"][5], Json({{"type", "hit"}, {"playerId", 2}, {"card", "JC"}}));
  // Seat 1 shows the sum: 10000 at the start, 5000 staked and nothing credited leaves the 5000 it
  // ends with.
  EXPECT_TRUE(RoundJournal::balances(entry));
  const std::string again = ledger_text::compact(entry);
  EXPECT_EQ(ledger_text::expanded(again).dump(), entry.dump());
  // Under 60 percent of the earlier length, in whole numbers: an earlier row of 1500 bytes would
  // have to shrink below 900.
  EXPECT_LT(again.size() * 10, earlier.size() * 6) << again;
}

TEST(LedgerText, aFinishedRoundTakesUnderAKilobyteAndAPlainEntryReadsAsItIs) {
  const Json round = finishedRound();
  EXPECT_LT(ledger_text::compact(round).size(), 1024u);
  // Guards the limit above: if the sample round became small, staying under 1024 bytes would prove
  // nothing about a real one.
  EXPECT_GT(round.dump().size(), 2000u) << "the entry itself is the size the game writes";
  EXPECT_EQ(ledger_text::expanded(round.dump()).dump(), round.dump()) << "rows written before keep their text";
  // Among these are a card that does not exist and a row that asks for shape 5 where only one is
  // listed; the last two are not Json at all and Json that is not an object. Only the kind of the
  // result is checked, not what it holds.
  for (const char* bad : {"{\"@s\":[[7,0]],\"@o\":[[0]]}", "{\"d\":\"@cXQ\"}", "{\"t\":{\"@s\":[1],\"@o\":[[5]]}}",
                          "not json", "[1,2]"}) {
    EXPECT_TRUE(ledger_text::expanded(bad).is_object()) << bad;
  }
  // The brackets match, so this is valid Json and depth is its only oddity. A reader that goes one
  // call deeper for each level must stop early and still return an object.
  const std::string deep = "{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
  EXPECT_TRUE(ledger_text::expanded(deep).is_object()) << "nested past any entry's depth";
}

// An engine kept in a static is destroyed at exit, after the thread's own objects: settling
// its round in play then must still write and read back the row.
struct SettlesAtExit {
  Json round;
  // Runs while the process is ending, when a failed expectation could no longer be counted. A
  // mismatch therefore aborts, which the parent process sees as something other than exit code 0.
  ~SettlesAtExit() {
    const std::string text = ledger_text::compact(round);
    if (ledger_text::recentOrExpanded(text).dump() != round.dump()) std::abort();
  }
};

TEST(LedgerTextDeathTest, aRoundSettledAtExitIsWrittenAndReadBack) {
  // The statement runs in a child process, so std::exit does not end the test run. The static is
  // built before compact is first called here, and the main thread's thread_local objects are
  // destroyed before statics, so its destructor meets the state that a late round would. The call
  // to compact in between makes sure that whatever it sets up on first use already exists, and the
  // order of the two lines must stay.
  EXPECT_EXIT(
      {
        static SettlesAtExit atExit{finishedRound()};
        ledger_text::compact(finishedRound());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace razuzo
