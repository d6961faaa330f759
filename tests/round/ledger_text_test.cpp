// A ledger entry's stored text: short, and read back as the very same entry.

#include "round/ledger_text.h"

#include <gtest/gtest.h>

#include <string>

namespace razuzo {
namespace {

using Json = nlohmann::ordered_json;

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
  events.push_back({{"type", "hit"}, {"playerId", 3}, {"card", nullptr}});
  events.push_back({{"type", "double"}, {"playerId", 1}, {"amount", 1000}, {"card", "QS"}});
  events.push_back({{"type", "insurance"}, {"playerId", 4}, {"amount", 500}});
  events.push_back({{"type", "stand"}, {"playerId", 0}});
  events.push_back({{"type", "reveal"}, {"playerId", 5}});
  Json seats = Json::array();
  for (int id = 0; id < 5; ++id) seats.push_back(seat(id, id == 3));
  return Json{{"round", 12},
              {"visit", 2},
              {"moneyReq", 500},
              {"deck", deck},
              {"events", events},
              {"seats", seats},
              {"dealer", {{"cards", {"KD", "7C"}}}}};
}

struct EntryCase {
  const char* name;
  Json entry;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class StoredEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(StoredEntry, readsBackAsTheSameEntryMemberForMember) {
  const Json& entry = GetParam().entry;
  const std::string text = ledger_text::compact(entry);
  EXPECT_EQ(ledger_text::expanded(text).dump(), entry.dump()) << text;
}

INSTANTIATE_TEST_SUITE_P(
    LedgerText, StoredEntry,
    ::testing::Values(EntryCase{"aFinishedRound", finishedRound()},
                      EntryCase{"aRoundLeftMidway",
                                [] {
                                  Json entry = finishedRound();
                                  entry["kind"] = "left";
                                  return entry;
                                }()},
                      EntryCase{"aGrant", Json{{"kind", "video_reward"}, {"amount", 10000}}},
                      EntryCase{"textsAndKeysThatBeginWithTheMarks",
                                Json{{"@s", "@c"}, {"@@o", Json::array({"@cAS", "@", "@@"})}, {"name", "@cTH"}}},
                      EntryCase{"objectsOfManyShapesAndNone",
                                Json{{"list", Json::array({Json::object(), Json{{"a", 1}},
                                                           Json{{"a", 2}, {"b", {1, 2}}}, Json::object()})},
                                     {"one", Json::array({Json{{"type", "hit"}}})},
                                     {"empty", Json::array()},
                                     {"mixed", Json::array({"AS", 1, "KH"})},
                                     {"notCanonical", Json::array({"1H", "ah"})}}},
                      EntryCase{"numbersAtTheEnds",
                                Json{{"big", INT64_MAX}, {"small", INT64_MIN}, {"real", 0.25}, {"u", UINT64_MAX}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LedgerText, aFinishedRoundTakesUnderAKilobyteAndAPlainEntryReadsAsItIs) {
  const Json round = finishedRound();
  EXPECT_LT(ledger_text::compact(round).size(), 1024u);
  EXPECT_GT(round.dump().size(), 2000u) << "the entry itself is the size the game writes";
  EXPECT_EQ(ledger_text::expanded(round.dump()).dump(), round.dump()) << "rows written before keep their text";
  for (const char* bad : {"{\"@s\":[[7,0]],\"@o\":[[0]]}", "{\"d\":\"@cXQ\"}", "{\"t\":{\"@s\":[1],\"@o\":[[5]]}}",
                          "not json", "[1,2]"}) {
    EXPECT_TRUE(ledger_text::expanded(bad).is_object()) << bad;
  }
  const std::string deep = "{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
  EXPECT_TRUE(ledger_text::expanded(deep).is_object()) << "nested past any entry's depth";
}

}  // namespace
}  // namespace razuzo
