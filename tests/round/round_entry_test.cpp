// A round's ledger row and JSON line are written straight from the journal's fields; each must
// be what encoding the entry's tree gives, to the byte, for every round the game can play and
// for the odd ones it hardly ever does.

#include "round/round_entry.h"

#include <random>

#include "round/ledger_text.h"
#include "round/round_journal.h"
#include "round/round_ledger_news.h"
#include "rules/fair_shuffle.h"
#include "rules/user_utils.h"
#include "tests/round/round_fixture.h"

namespace round_test {
namespace {

using GS = GameStates;
using Json = nlohmann::ordered_json;
using Type = RoundEntry::Event::Type;

void expectWrittenAsItsTree(const RoundEntry& entry) {
  const Json tree = entry.toJson();
  const std::string row = entry.ledgerRow();
  ASSERT_EQ(row, ledger_text::compact(tree)) << tree.dump();
  std::string line;
  entry.dumpTo(line);
  ASSERT_EQ(line, tree.dump(-1, ' ', false, Json::error_handler_t::replace));
  EXPECT_EQ(entry.balances(), RoundJournal::balances(tree)) << tree.dump();
  const RoundEntry* recent = RoundEntry::recent(row);
  if (recent) EXPECT_EQ(recent->toJson(), tree);
}

// Rounds made up at random, past what play makes: names a JSON writer escapes or that begin
// with a mark, decks the shuffle did not deal, figures that do not add up, no table at all.
class MadeUpRounds : public ::testing::TestWithParam<unsigned> {};

TEST_P(MadeUpRounds, writeTheSameTextAsTheirTree) {
  std::mt19937 pick(GetParam());
  const auto oneIn = [&](unsigned n) { return pick() % n == 0; };
  const auto among = [&](std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(pick() % static_cast<unsigned>(high - low + 1));
  };
  // Now and then a card of no rank, which no deck holds.
  const auto card = [&]() {
    return oneIn(200) ? Card() : Card(static_cast<int>(among(1, 14)), static_cast<Suits>(among(1, 4)));
  };
  const auto cards = [&](int most) {
    std::vector<Card> list(static_cast<std::size_t>(among(0, most)));
    for (Card& one : list) one = card();
    return list;
  };
  const std::vector<std::string> names{"vipPlayer", "@home",       "@@", "@=",   "say \"hi\"",   "tab\there",
                                       "Nguyễn",    "back\\slash", "",   "\x7f", "bad \xff byte"};
  for (int n = 0; n < 300 && !HasFatalFailure(); ++n) {
    RoundEntry entry;
    entry.round = static_cast<int>(among(1, 5000));
    entry.visit = static_cast<int>(among(0, 9));
    entry.moneyReq = oneIn(2) ? 500 : among(1, 100000);
    if (!oneIn(5)) {
      RoundEntry::Shuffle shuffle;
      const FairShuffle::Secret secret = FairShuffle::newSecret();
      shuffle.commitment = oneIn(6) ? "0123" : FairShuffle::commitment(secret);
      shuffle.playerSeed = oneIn(6) ? names[pick() % names.size()] : "1f51d6b111f89fe5";
      shuffle.round = oneIn(6) ? entry.round + 1 : entry.round;
      if (!oneIn(3)) shuffle.secret = FairShuffle::hex(secret.data(), secret.size());
      entry.deck = oneIn(4)   ? cards(52)
                   : oneIn(6) ? std::vector<Card>{}
                              : FairShuffle::deck(secret, shuffle.playerSeed, shuffle.round);
      // The deck the shuffle deals, as the table had it to hand.
      if (oneIn(2)) shuffle.dealt = FairShuffle::deck(secret, shuffle.playerSeed, shuffle.round);
      entry.shuffle = shuffle;
    } else {
      entry.deck = cards(52);
    }
    for (std::int64_t e = among(0, 14); e > 0; --e) {
      RoundEntry::Event event;
      event.type = static_cast<Type>(among(0, 6));
      const bool dealers = event.type == Type::Reveal || event.type == Type::DealerDraw;
      event.playerId = oneIn(40) ? static_cast<int>(among(-1, 6)) : dealers ? 5 : static_cast<int>(among(0, 4));
      event.amount = among(0, 40000);
      event.forced = oneIn(3);
      if (!oneIn(5)) event.card = card();
      entry.events.push_back(event);
    }
    entry.settled = !oneIn(3);
    if (!oneIn(8)) {
      entry.seats.resize(5);
      for (RoundEntry::Seat& seat : entry.seats) {
        seat.name = oneIn(3) ? names[pick() % names.size()] : "bot";
        seat.moneyStart = oneIn(3) ? among(0, 100000) : 10000;
        seat.quickBets = oneIn(4) ? std::vector<std::int64_t>{among(1, 9)}
                                  : UserUtils::getListQuickBet(seat.moneyStart, entry.moneyReq);
        seat.bet = oneIn(2) ? entry.moneyReq : among(0, 5000);
        seat.insurance = oneIn(3) ? seat.bet / 2 : 0;
        seat.cards = cards(6);
        if (entry.settled && !oneIn(4)) {
          seat.result = static_cast<int>(among(-1, 1));
          seat.pay = among(0, 9000);
        }
        if (entry.settled && oneIn(3)) {
          seat.insuranceResult = static_cast<int>(among(-1, 1));
          seat.insurancePay = among(0, 9000);
        }
        seat.staked = oneIn(5) ? among(0, 9000) : seat.bet + seat.insurance;
        seat.credited = among(0, 3) * seat.bet;
        if (oneIn(4)) seat.granted = among(1, 10000);
        if (oneIn(5)) seat.lostToMistakes = among(1, 800);
        seat.moneyEnd = oneIn(5) ? among(0, 9000) : seat.moneyStart - seat.staked + seat.credited + seat.granted;
      }
    }
    entry.dealerCards = cards(6);
    entry.time = "2026-12-26T07:45:12Z";
    if (oneIn(5)) entry.kind = "left";
    expectWrittenAsItsTree(entry);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MadeUpRounds, ::testing::Values(1u, 2u, 3u, 4u, 5u));

// Played rounds: the row the ledger stores is the tree's text, the hand history reads the
// round it was just written from as that tree, and the kept round's head is the head's text.
TEST_F(RoundTable, playedRoundsAreStoredAsTheirTreeWouldBe) {
  open({.ads = true, .bots = true});
  ads->videoLoaded = true;
  ads->autoCloseFrames = 20;
  RandomUser user{std::mt19937(11)};
  int rounds = 0;
  std::int64_t rowsSeen = engine.settings().lastLedgerRow().value_or(platform::LedgerRow{}).id;
  GS last = state();
  const std::uint64_t limit = now() + frames(60.0 * 60);
  while (rounds < 40 && now() < limit && !HasFatalFailure()) {
    if (state() != last) {
      if (state() == GS::GAME_STOP) {
        ++rounds;
        const Json& tree = round().journal().finished();
        // The round's row, among any grants written since the last round.
        const std::string text = ledger_text::compact(tree);
        bool stored = false;
        for (const platform::LedgerRow& row : engine.settings().ledgerAfter(rowsSeen, 16)) {
          stored = stored || row.record == text;
          rowsSeen = row.id;
        }
        ASSERT_TRUE(stored) << text;
        expectWrittenAsItsTree(round().journal().finishedEntry());
      }
      last = state();
      ASSERT_EQ(round().journal().headLine(), kept_round::headLine(round().journal().head()));
    }
    frameWithRandomUser(user);
  }
  EXPECT_EQ(rounds, 40);
}

}  // namespace
}  // namespace round_test
