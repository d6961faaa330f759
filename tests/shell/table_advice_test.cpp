// The advice on the action panel in whole rounds of the real table: values shown for the
// cards on the table, the best marked, and a choice other than the best counted.
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "platform/text_label.h"
#include "rules/basic_chart.h"
#include "rules/exact_odds.h"
#include "table/panels/action_advice.h"
#include "tests/support/table_scene_fixture.h"

using namespace razuzo;
using testing_support::cards;

namespace {

class TableAdvice : public testing_support::TableRoundTest {
 protected:
  ActionAdvice& advice() { return *ActionAdvice::Instance; }
  std::string line(int action) { return advice().lines[static_cast<std::size_t>(action)]->text; }
  bool marked(int action) { return advice().lines[static_cast<std::size_t>(action)]->colour.b < 0.5f; }
  // What the exact code says for these cards, with the bots' four 20s seen.
  Advice expected(std::initializer_list<const char*> hand, const char* up) {
    TableView view;
    view.hand = cards(hand);
    view.up = cards({up}).front();
    view.seen = cards({"10H", "KH", "10D", "KD", "QH", "JH", "QD", "JD"});
    Advice worked;
    EXPECT_EQ(adviseExact(view, worked), "");
    return worked;
  }
};

TEST_F(TableAdvice, exactAdviceShowsEveryAllowedMoveMarksTheBestAndCountsAWorseChoice) {
  engine.settings().setInt(ActionAdvice::KEY_ADVICE, static_cast<int>(AdviceMode::EXACT));
  open();
  arrange({"10S", "6C"}, {"7C", "9S"}, {"5D"});
  betSmall();
  waitForTurn();
  const Advice want = expected({"10S", "6C"}, "9S");
  ASSERT_EQ(want.moves.best, Move::HIT);  // 16 against a 9
  const std::int64_t stake = round().mapBet.at(0);
  for (int action : {0, 1, 2}) EXPECT_FALSE(line(action).empty()) << action;
  EXPECT_EQ(line(3), "");  // no ace up, no insurance
  EXPECT_TRUE(marked(0));
  EXPECT_FALSE(marked(1));
  EXPECT_NE(line(1).find(std::to_string(std::lround(*want.moves.stand * 100))), std::string::npos) << line(1);

  press(actionPanel().bt_Stand);
  const std::int64_t cost = std::llround((*want.moves.hit - *want.moves.stand) * static_cast<double>(stake));
  ASSERT_GT(cost, 0);
  EXPECT_EQ(advice().goldLost(), cost);
  runUntil([&] { return roundLog.settled == 1; });
  const auto& entry = round().journal().finished();
  EXPECT_EQ(entry["seats"][0].value("goldLostToMistakes", std::int64_t{0}), cost);
  runSeconds(0.1);
  EXPECT_EQ(advice().mistakeLine->text, "That stand cost " + MoneyText::full(cost) + " on average");
  // The next round starts with none.
  runUntilState(GameStates::PLAYER_BET);
  EXPECT_EQ(advice().goldLost(), 0);
  EXPECT_EQ(advice().mistakeLine->text, "");
}

TEST_F(TableAdvice, theBestChoiceCostsNothingAndAdviceOffShowsNoValues) {
  open();
  arrange({"10S", "6C"}, {"7C", "9S"}, {"5D"});
  betSmall();
  waitForTurn();
  for (int action : {0, 1, 2, 3}) EXPECT_EQ(line(action), "") << action;

  // Switched on mid-round, as the settings panel's switch does: the values come with the next frame.
  ActionAdvice::setMode(engine, AdviceMode::EXACT);
  engine.frame();
  EXPECT_FALSE(line(0).empty());
  press(actionPanel().bt_Hit);
  // 21 now: standing is best, and the new values come with the card.
  runSeconds(1.0);
  ASSERT_TRUE(marked(1));
  press(actionPanel().bt_Stand);
  EXPECT_EQ(advice().goldLost(), 0);
  runUntil([&] { return roundLog.settled == 1; });
  EXPECT_FALSE(round().journal().finished()["seats"][0].contains("goldLostToMistakes"));
  EXPECT_EQ(advice().mistakeLine->text, "");
}

TEST_F(TableAdvice, chartAdviceShowsTheChartsCellForTheTotalAndMarksItsMove) {
  engine.settings().setInt(ActionAdvice::KEY_ADVICE, static_cast<int>(AdviceMode::CHART));
  open();
  arrange({"5S", "6C"}, {"7C", "6S"}, {"5D"});
  betSmall();
  waitForTurn();
  HandTally eleven;
  eleven.add(5);
  eleven.add(6);
  const BasicChart::Cell& cell = BasicChart::get().cell(eleven, 6);
  ASSERT_EQ(cell.move, Move::DOUBLE);  // 11 against a 6, over a full deck
  EXPECT_TRUE(marked(2));
  EXPECT_FALSE(marked(0));
  EXPECT_NE(line(2).find(fmt::format("{:+.0f} %", cell.doubled * 100)), std::string::npos) << line(2);
}

TEST_F(TableAdvice, insuranceIsValuedFromTheUnseenTensAndMarkedWhenItPays) {
  engine.settings().setInt(ActionAdvice::KEY_ADVICE, static_cast<int>(AdviceMode::EXACT));
  open();
  // The bots' eight tens are seen: 7 of 41 unseen cards are tens, insurance loses.
  arrange({"9S", "7C"}, {"5C", "AS"});
  betSmall();
  waitForTurn();
  const Advice want = expected({"9S", "7C"}, "AS");
  ASSERT_TRUE(want.insurance);
  EXPECT_LT(*want.insurance, 0.0);
  EXPECT_NE(line(3), "");
  EXPECT_FALSE(marked(3));
  press(actionPanel().bt_Insurance);
  const std::int64_t stake = round().mapBet.at(0);
  EXPECT_EQ(advice().goldLost(), std::llround(-*want.insurance * static_cast<double>(stake)));
}

}  // namespace
