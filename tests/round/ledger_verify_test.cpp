/*
 * Checks that a kept round can be shown to be the one its shuffle deals, and that altered copies
 * get the right outcome and reason. dealtRound builds a consistent round from a fixed secret; each
 * Tampering then changes a fresh copy of the record before LedgerVerification::check judges it.
 * The deck follows from the secret, the player seed and the round number, so a case can alter one
 * part and leave the others to contradict it. The last test passes several ledger entries at once
 * and reads the totals.
 */
#include "round/ledger_verify.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>

#include "rules/fair_shuffle.h"

namespace razuzo {
namespace {

using Json = nlohmann::ordered_json;

// A round as the journal keeps it: each hand's two cards in turn from the deck's front, then
// a hit for the user and one draw of the dealer's.
LedgerEntry dealtRound() {
  FairShuffle::Secret secret{};
  // The secret is the bytes 7, 8, 9 and so on, so the deck and the commitment come out the same in
  // every run.
  std::iota(secret.begin(), secret.end(), std::uint8_t{7});
  const std::vector<Card> deck = FairShuffle::deck(secret, "mine", 3);
  const auto card = [&deck](std::size_t at) { return deck[at].toString(); };
  Json record{{"round", 3}};
  Json listed = Json::array();
  for (const Card& c : deck) listed.push_back(c.toString());
  record["deck"] = listed;
  record["shuffle"] = {{"commitment", FairShuffle::commitment(secret)},
                       {"playerSeed", "mine"},
                       {"round", 3},
                       {"secret", FairShuffle::hex(secret.data(), secret.size())}};
  record["events"] = Json::array({Json{{"type", "bet"}, {"playerId", 0}, {"amount", 500}},
                                  Json{{"type", "hit"}, {"playerId", 0}, {"card", card(12)}},
                                  Json{{"type", "dealerDraw"}, {"playerId", 5}, {"card", card(13)}}});
  Json seats = Json::array();
  for (int id = 0; id < 5; ++id) {
    // Seat id takes deck places 2 * id and 2 * id + 1, so seat 3 holds 6 and 7 and the five seats
    // use 0 to 9. The dealer gets 10 and 11, the hit is 12 and the dealer's draw 13: the 14 cards
    // that the untouched case reports.
    Json cards = Json::array({card(2 * id), card(2 * id + 1)});
    if (id == 0) cards.push_back(card(12));
    seats.push_back(Json{{"playerId", id}, {"cards", cards}});
  }
  record["seats"] = seats;
  record["dealer"] = {{"cards", Json::array({card(10), card(11), card(13)})}};
  return LedgerEntry{9, 1000, 500, record};
}

struct Tampering {
  const char* what;
  std::function<void(Json&)> change;
  RoundCheck::Outcome outcome;
  const char* said;
};

// googletest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the struct's raw bytes.
void PrintTo(const Tampering& t, std::ostream* out) { *out << t.what; }

// Swaps a card text for another the deck holds elsewhere.
std::string other(const Json& card) { return card == "2S" ? "3S" : "2S"; }

class LedgerVerify : public ::testing::TestWithParam<Tampering> {};

TEST_P(LedgerVerify, saysWhetherTheRoundWasDealtAsCommitted) {
  LedgerEntry entry = dealtRound();
  GetParam().change(entry.record);
  const RoundCheck check = LedgerVerification::check(entry);
  EXPECT_EQ(check.outcome, GetParam().outcome) << check.line();
  EXPECT_NE(check.line().find(GetParam().said), std::string::npos) << check.line();
}

// Messages count cards and deck places from one but name seats by id: cards[1] of seat 3 is its
// card 2, and swapping deck[40] with deck[41] is reported at place 41. Those two lie past the 14
// dealt cards, so the hands stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Rounds, LedgerVerify,
    ::testing::Values(
        Tampering{"as dealt", [](Json&) {}, RoundCheck::Outcome::Matches, "14 cards dealt as shuffled"},
        Tampering{"a bot's hole card", [](Json& r) { r["seats"][3]["cards"][1] = other(r["seats"][3]["cards"][1]); },
                  RoundCheck::Outcome::Fails, "seat 3's card 2 is"},
        Tampering{"the drawn card in the events and the hand",
                  [](Json& r) {
                    // The event changes first and the hand then copies it, so the two agree with
                    // each other and only the shuffle can contradict them.
                    r["events"][1]["card"] = other(r["events"][1]["card"]);
                    r["seats"][0]["cards"][2] = r["events"][1]["card"];
                  },
                  RoundCheck::Outcome::Fails, "seat 0's card 3 is"},
        Tampering{"the dealer's drawn card in its hand only",
                  [](Json& r) { r["dealer"]["cards"][2] = other(r["dealer"]["cards"][2]); }, RoundCheck::Outcome::Fails,
                  "the dealer's card 3 is"},
        Tampering{"the deck kept with the round", [](Json& r) { std::swap(r["deck"][40], r["deck"][41]); },
                  RoundCheck::Outcome::Fails, "place 41"},
        Tampering{"another secret", [](Json& r) { r["shuffle"]["secret"] = std::string(64, 'a'); },
                  RoundCheck::Outcome::Fails, "does not hash to the commitment"},
        Tampering{"another commitment", [](Json& r) { r["shuffle"]["commitment"] = std::string(64, '0'); },
                  RoundCheck::Outcome::Fails, "does not hash to the commitment"},
        Tampering{"another player seed", [](Json& r) { r["shuffle"]["playerSeed"] = "yours"; },
                  RoundCheck::Outcome::Fails, "NOT AS COMMITTED"},
        Tampering{"a secret that is not hex", [](Json& r) { r["shuffle"]["secret"] = "xyz"; },
                  RoundCheck::Outcome::Fails, "not 64 hex digits"},
        Tampering{"dealt without its secret", [](Json& r) { r["shuffle"].erase("secret"); }, RoundCheck::Outcome::Fails,
                  "secret was not kept"},
        Tampering{"left before the deal",
                  [](Json& r) {
                    // A missing secret alone is a failure in the case before; here no card was
                    // dealt either, so there is nothing to prove and the round is Unchecked.
                    r["shuffle"].erase("secret");
                    for (Json& seat : r["seats"]) seat["cards"] = Json::array();
                    r["dealer"]["cards"] = Json::array();
                    r["events"] = Json::array();
                    r["deck"] = Json::array();
                  },
                  RoundCheck::Outcome::Unchecked, "never dealt"},
        Tampering{"kept before shuffles were checkable", [](Json& r) { r.erase("shuffle"); },
                  RoundCheck::Outcome::Unchecked, "no shuffle recorded"}));

TEST(LedgerVerification, countsTheRoundsOnlyAndSumsThemUp) {
  LedgerEntry altered = dealtRound();
  altered.id = 10;
  altered.record["seats"][0]["cards"][0] = other(altered.record["seats"][0]["cards"][0]);
  // A grant changes money without a round, so it must not raise the count: three entries go in and
  // two rounds come out.
  const LedgerEntry grant{11, 500, 10500, Json{{"kind", "video_reward"}, {"amount", 10000}}};
  const LedgerVerification verification = LedgerVerification::of({dealtRound(), altered, grant});
  ASSERT_EQ(verification.rounds.size(), 2u);
  EXPECT_EQ(verification.summary(), "verify: 2 rounds, 1 dealt as committed, 1 not, 0 without a checkable shuffle");
}

}  // namespace
}  // namespace razuzo
