// The exact values against a Monte Carlo of the whole table: the table's own rule code deals,
// the bots play by their totals, the dealer draws by its rule and the showdown pays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "rules/basic_chart.h"
#include "rules/card_hand_ranking.h"
#include "rules/card_utils.h"
#include "rules/exact_odds.h"
#include "rules/player_ids.h"
#include "rules/table_simulation.h"
#include "tests/support/deck_arrangement.h"

namespace {

using razuzo::Card;
using razuzo::CardHandRanking;
using razuzo::CardMap;
using razuzo::ExactOdds;
using razuzo::HandTally;
using razuzo::Move;
using razuzo::Unseen;
using testing_support::cards;

// One table position. All its cards must be distinct, since they come out of a single 52-card
// deck, and bots needs four entries because monteCarlo reads one for each id from 1 to 4.
struct Situation {
  const char* name;
  std::vector<Card> hand;
  Card up;
  std::vector<std::vector<Card>> bots;  // four hands; those under 17 still draw
};

HandTally tallyOf(const std::vector<Card>& hand) {
  HandTally tally;
  for (const Card& card : hand) tally.add(razuzo::pointOf(card));
  return tally;
}

// Counts what the user cannot see, by point value. The dealer's hole card stays in the count: with
// a two-card hand, 52 - 2 - 1 - 8 leaves 41 cards.
Unseen unseenOf(const Situation& s) {
  Unseen unseen = Unseen::fullDeck();
  for (const Card& card : s.hand) unseen.take(razuzo::pointOf(card));
  unseen.take(razuzo::pointOf(s.up));
  for (const auto& bot : s.bots) {
    for (const Card& card : bot) unseen.take(razuzo::pointOf(card));
  }
  return unseen;
}

// Fills the hand from the front and leaves the other slots at their default. Code that draws
// relies on this, using the number of cards held as the index of the next free slot.
razuzo::Hand handOf(const std::vector<Card>& cardsIn) {
  razuzo::Hand hand{};
  for (std::size_t i = 0; i < cardsIn.size(); ++i) hand[i] = cardsIn[i];
  return hand;
}

// Mean result in units of the original stake, and the standard error of that mean.
struct Estimate {
  double mean = 0.0;
  double error = 0.0;
};

// Plays the situation out many times. The order differs from the exact code's on purpose:
// here the hole card comes first, then the bots play, and only then the user acts.
Estimate monteCarlo(const Situation& s, Move first, int trials, std::uint64_t seed) {
  // Holds real cards rather than point counts, because the rule code that plays the table works on
  // cards.
  std::vector<Card> unseen;
  {
    razuzo::DeckCard full;
    std::vector<Card> seen = s.hand;
    seen.push_back(s.up);
    for (const auto& bot : s.bots) seen.insert(seen.end(), bot.begin(), bot.end());
    for (const Card& card : full.cards()) {
      if (std::find(seen.begin(), seen.end(), card) == seen.end()) unseen.push_back(card);
    }
  }
  // The user's later choices are best play as the user sees it: the bots' new cards unseen.
  ExactOdds odds(razuzo::pointOf(s.up));
  // The starting view is kept apart so that each trial can copy it and remove only the cards the
  // user draws. The hole card and the bots' draws never leave it, as the user does not see them.
  const Unseen before = unseenOf(s);
  std::mt19937_64 random(seed);
  double sum = 0.0;
  double squares = 0.0;
  const std::map<int, std::int64_t> stakes1{{0, 1000}, {1, 1000}, {2, 1000}, {3, 1000}, {4, 1000}};
  std::map<int, std::int64_t> stakes = stakes1;
  for (int trial = 0; trial < trials; ++trial) {
    std::shuffle(unseen.begin(), unseen.end(), random);
    std::size_t next = 0;
    CardMap table;
    // The hole card takes the first slot and the up card the second.
    table[razuzo::kDealerId] = handOf({unseen[next++], s.up});
    for (int id = 1; id <= 4; ++id) {
      razuzo::Hand bot = handOf(s.bots[static_cast<std::size_t>(id - 1)]);
      // The bots' rule as the bots read it: stand when a total lies in 17 to 21.
      while (true) {
        const auto totals = CardHandRanking::calculateValueCardsToList(bot);
        if (CardHandRanking::isBlackjackCardHand(bot) || CardHandRanking::isBustCard(bot)) break;
        if (std::any_of(totals.begin(), totals.end(), [](int t) { return t >= 17 && t <= 21; })) break;
        // Writes to the first free slot. A bot with AC 5C counts 6 or 16 and draws; another ace
        // makes 17 possible, so it then stands.
        bot[static_cast<std::size_t>(CardHandRanking::totalNumberHandCards(bot))] = unseen[next++];
      }
      table[id] = bot;
    }
    razuzo::Hand user = handOf(s.hand);
    Unseen mine = before;
    std::int64_t stake = 1000;
    Move move = first;
    // The first pass plays the move under test, and later passes play the best move for the cards
    // known by then. Thus the estimate for a hit includes good play afterwards, as the exact value
    // does.
    while (true) {
      if (move == Move::STAND) break;
      const Card card = unseen[next++];
      user[static_cast<std::size_t>(CardHandRanking::totalNumberHandCards(user))] = card;
      mine.take(razuzo::pointOf(card));
      // Doubling gives exactly one card, already placed above, so the hand ends here whatever its
      // total.
      if (move == Move::DOUBLE) {
        stake = 2000;
        break;
      }
      const HandTally now = CardHandRanking::tally(user);
      if (now.bust()) break;
      move = odds.values(mine, now, true).best;
    }
    // The user's finished hand must be in the table before the dealer's loop, since the dealer's
    // rule is given the whole table and the showdown pays from it.
    table[razuzo::kUserId] = user;
    while (razuzo::CardUtils::isDealerHitCard(table)) {
      razuzo::Hand& dealer = table[razuzo::kDealerId];
      dealer[static_cast<std::size_t>(CardHandRanking::totalNumberHandCards(dealer))] = unseen[next++];
    }
    // Written on every trial, so a doubled stake does not carry over into the next one.
    stakes[0] = stake;
    const auto results = razuzo::CardUtils::calResultShowDownAll(table, stakes);
    const razuzo::UserResult& result = results.front().second;
    // Divides by the original 1000 even after a double, so every move is measured against the same
    // stake.
    const double won = static_cast<double>(result.result == 0 ? 0 : result.result * result.moneyPay) / 1000.0;
    sum += won;
    squares += won * won;
  }
  const double n = trials;
  const double mean = sum / n;
  // The mean of the squares minus the squared mean is the variance of one trial; dividing by n - 1
  // and taking the root gives the standard error of the mean. It needs at least two trials.
  return {mean, std::sqrt((squares / n - mean * mean) / (n - 1.0))};
}

// Positions shared by both table tests and the insurance test, which uses just the ones with an
// ace up. Between them they cover hard and soft hands, hands of four and five cards, pairs of
// aces, and decks rich or poor in tens.
std::vector<Situation> situations() {
  const auto one = [](const char* text) { return cards({text}).front(); };
  return {
      {"hard16vsTen",
       cards({"10S", "6H"}),
       one("KD"),
       {cards({"2C", "3D"}), cards({"KH", "7S"}), cards({"9C", "9D"}), cards({"5H", "4H"})}},
      {"soft18vsNine",
       cards({"AS", "7H"}),
       one("9C"),
       {cards({"10C", "2D"}), cards({"6S", "6H"}), cards({"QH", "QS"}), cards({"3C", "4C"})}},
      {"elevenVsSixDoubles",
       cards({"5S", "6H"}),
       one("6C"),
       {cards({"2C", "2D"}), cards({"7S", "8H"}), cards({"JH", "9S"}), cards({"AC", "5C"})}},
      {"aceUpManyTensSeen",
       cards({"10S", "7H"}),
       one("AC"),
       {cards({"KC", "QD"}), cards({"JH", "10D"}), cards({"KH", "QS"}), cards({"JS", "10C"})}},
      {"aceUpFewTensSeen",
       cards({"9S", "7H"}),
       one("AD"),
       {cards({"2C", "3C"}), cards({"4D", "5D"}), cards({"2H", "6S"}), cards({"3H", "4S"})}},
      {"fourCardFourteenVsSeven",
       cards({"2S", "3H", "4D", "5C"}),
       one("7S"),
       {cards({"6C", "6D"}), cards({"KC", "8D"}), cards({"2D", "3S"}), cards({"QC", "QH"})}},
      {"fiveCardTwoAcesVsFive",
       cards({"AS", "2D", "3C", "AH", "4S"}),
       one("5H"),
       {cards({"9H", "4C"}), cards({"KS", "6D"}), cards({"8C", "8S"}), cards({"10H", "3D"})}},
      {"twoAcesAreTwoVsTen",
       cards({"AS", "AC"}),
       one("10D"),
       {cards({"5S", "5D"}), cards({"9D", "KD"}), cards({"7C", "7D"}), cards({"QD", "2S"})}},
  };
}

class ExactAgainstMonteCarlo : public testing::TestWithParam<Situation> {};

TEST_P(ExactAgainstMonteCarlo, everyMoveAgreesWithinTheSamplingError) {
  const Situation& s = GetParam();
  ExactOdds odds(razuzo::pointOf(s.up));
  const razuzo::MoveValues exact = odds.values(unseenOf(s), tallyOf(s.hand), true);
  std::uint64_t seed = 7;
  for (const Move move : {Move::STAND, Move::HIT, Move::DOUBLE}) {
    const double value = move == Move::STAND ? *exact.stand : move == Move::HIT ? *exact.hit : *exact.doubled;
    // Each move gets its own seed, 7, 8 and 9, so the three estimates do not share their shuffles.
    const Estimate estimate = monteCarlo(s, move, 40000, seed++);
    // The tolerance follows the measured spread. Eight positions with three moves make 24
    // comparisons, and at 4.5 standard errors a chance failure in one of them stays very unlikely.
    EXPECT_NEAR(estimate.mean, value, 4.5 * estimate.error) << razuzo::moveName(move);
  }
}

// Cards the bots draw unseen come from a random order, so on average they do not change what the
// dealer draws next. Leaving the bots out must therefore give the same value as following them, up
// to rounding.
TEST_P(ExactAgainstMonteCarlo, followingTheBotsDrawsChangesNoValue) {
  const Situation& s = GetParam();
  // The bots that start from 9 or more: followed from a lower total, the compositions after
  // four bots grow past what a quick test can walk.
  std::vector<HandTally> bots;
  for (const auto& bot : s.bots) {
    // For example, 2C 3D has a low total of 5 and is left out, while KH 7S with 17 is kept.
    if (tallyOf(bot).low >= 9) bots.push_back(tallyOf(bot));
  }
  ExactOdds skipped(razuzo::pointOf(s.up));
  ExactOdds followed(razuzo::pointOf(s.up), bots, razuzo::BotsDraw::FOLLOWED);
  // Standing and doubling ask the dealer's odds after the bots for eleven compositions; a
  // hit asks it for every hand the user can reach, which takes minutes when four bots draw.
  const Unseen unseen = unseenOf(s);
  const HandTally hand = tallyOf(s.hand);
  EXPECT_NEAR(skipped.stand(unseen, hand), followed.stand(unseen, hand), 1e-12);
  for (int point = 1; point <= 10; ++point) {
    Unseen after = unseen;
    // take fails when no card of that point is left, and a draw that cannot happen has no value to
    // compare. Working on a copy keeps each point starting from the same cards.
    if (!after.take(point)) continue;
    EXPECT_NEAR(skipped.stand(after, hand.plus(point)), followed.stand(after, hand.plus(point)), 1e-12) << point;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ExactAgainstMonteCarlo, testing::ValuesIn(situations()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExactOdds, insuranceIsTheChanceOfATenInTheHole) {
  for (const Situation& s : situations()) {
    if (razuzo::pointOf(s.up) != 1) continue;
    razuzo::TableView view{s.hand, s.up, {}, {}, true, true};
    // The bots' cards count as seen, so they shift the odds: with many tens seen, 7 of the 41
    // unseen cards are tens, and with few seen, 16 of 41.
    for (const auto& bot : s.bots) view.seen.insert(view.seen.end(), bot.begin(), bot.end());
    razuzo::Advice advice;
    ASSERT_EQ(razuzo::adviseExact(view, advice), "");
    // Against the showdown's own insurance rule, over every hole card still unseen.
    const Unseen unseen = unseenOf(s);
    double value = 0.0;
    for (int point = 1; point <= 10; ++point) {
      // Point 1 becomes rank 14, the ace, and point 10 is played as a ten on behalf of the face
      // cards too. The suit does not matter here.
      CardMap table{{razuzo::kDealerId, handOf({Card(point == 1 ? 14 : point, razuzo::Suits::SPADES), s.up})}};
      const auto result = razuzo::CardUtils::calResultShowDownInsurance(table, {0}, {{0, 500}}).front().second;
      // Weights each hole card by its share of the unseen cards. The insurance stake of 500 is
      // half the main one, and dividing by 1000 gives the value in main stakes.
      value += unseen.of(point) * static_cast<double>(result.result * result.moneyPay) / 1000.0 / unseen.total;
    }
    EXPECT_NEAR(*advice.insurance, value, 1e-12) << s.name;
  }
}

// adviseExact reports a refusal through the text it returns, and an empty text means the advice
// was worked out. The cases include a card repeated from the hand in the seen cards or as the up
// card, and 10 + 6 + 9 = 25 as a bust.
TEST(ExactOdds, aSituationThatCannotBeIsRefusedInOneLine) {
  const auto one = [](const char* text) { return cards({text}).front(); };
  struct Case {
    razuzo::TableView view;
    const char* says;
  };
  const std::vector<Case> cases{
      {{cards({"10S", "6H"}), one("9C"), cards({"10S"}), {}, true, true}, "10S is on the table twice"},
      {{cards({"10S", "6H"}), one("6H"), {}, {}, true, true}, "6H is on the table twice"},
      {{cards({"10S"}), one("9C"), {}, {}, true, true}, "the hand needs at least two cards"},
      {{cards({"10S", "6H", "9D"}), one("9C"), {}, {}, true, true}, "the hand is bust (25)"},
      {{cards({"AS", "KH"}), one("9C"), {}, {}, true, true}, "the hand is a blackjack: there is nothing to choose"},
      {{cards({"10S", "6H"}), Card(), {}, {}, true, true}, "a card without a rank or suit"},
  };
  for (const Case& c : cases) {
    razuzo::Advice advice;
    EXPECT_EQ(razuzo::adviseExact(c.view, advice), c.says);
  }
}

TEST(ExactOdds, theWholeGameMatchesTheTableSimulationForEveryStrategy) {
  const double optimal = razuzo::exactReturn(razuzo::Strategy::EXACT);
  const double chart = razuzo::exactReturn(razuzo::Strategy::CHART);
  const double dealerRule = razuzo::exactReturn(razuzo::Strategy::MIMIC);
  // Best play is best: no fixed way of playing beats it.
  EXPECT_GT(optimal, chart);
  EXPECT_GT(chart, dealerRule);
  const std::vector<std::pair<razuzo::Strategy, double>> cases{
      {razuzo::Strategy::EXACT, optimal}, {razuzo::Strategy::CHART, chart}, {razuzo::Strategy::MIMIC, dealerRule}};
  for (const auto& [strategy, exact] : cases) {
    // A million rounds on two threads with seed 11; the allowed gap scales with the run's own
    // standard error.
    const razuzo::SimulationTotals run = razuzo::simulateTable(1'000'000, strategy, 2, 11);
    EXPECT_NEAR(run.perHand(), exact, 4.5 * run.standardError()) << razuzo::strategyName(strategy);
  }
}

TEST(TableSimulation, theSameSeedAndThreadsGiveTheSameFigures) {
  const auto a = razuzo::simulateTable(20000, razuzo::Strategy::CHART, 3, 5);
  const auto b = razuzo::simulateTable(20000, razuzo::Strategy::CHART, 3, 5);
  const auto c = razuzo::simulateTable(20000, razuzo::Strategy::CHART, 3, 6);
  // 20000 does not divide evenly by three threads, so this also shows that the remaining two
  // rounds are played. Each round counts five hands, which gives the 100000 below.
  EXPECT_EQ(a.rounds, 20000U);
  EXPECT_EQ(a.hands, 100000U);
  EXPECT_EQ(a.returned, b.returned);
  EXPECT_EQ(a.dealerBusts, b.dealerBusts);
  EXPECT_NE(a.returned, c.returned);
}

}  // namespace
