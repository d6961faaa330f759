// The lobby's statistics panel over a ledger of rounds, drawn off-screen with its chart of the
// gold, and saved beside the tests for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "content/art.h"
#include "platform/button.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/sdl/renderer.h"
#include "round/ledger_statistics.h"
#include "shell/statistics_panel.h"
#include "tests/support/lobby_scene_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

// Draws two lobby panels off-screen at each screen size given as the parameter, a width and a
// height. The statistics test commits ledger rows to the engine's settings first, then opens the
// lobby and shows the panel, whose figures count those rows. The comfort test goes in through the
// settings panel and follows the panel nested there until both are closed. Each test builds one
// draw list, which it both renders to a saved picture and asks what is drawn.
class StatisticsPictures : public testing_support::LobbySceneTest,
                           public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  StatisticsPictures() : target(GetParam().first, GetParam().second), camera(GetParam().first, GetParam().second) {
    engine.setScreenSize(GetParam().first, GetParam().second);
  }
  // Rounds that swing the gold up and down, each a ledger entry as the table writes it.
  void keepRounds(int count) {
    std::int64_t gold = 10000;
    for (int round = 1; round <= count; ++round) {
      const std::int64_t stake = 500 + 100 * (round % 7);
      // Multiples of 3 lose, other multiples of 5 tie, and of the rest odd rounds win and even
      // ones lose: 15 loses, 5 ties, 7 wins.
      const int result = round % 3 == 0 ? -1 : round % 5 == 0 ? 0 : (round % 2 ? 1 : -1);
      // The credit includes the stake: round 1 stakes 600, is credited 1200 and takes the gold
      // from 10000 to 10600.
      const std::int64_t credited = result > 0 ? 2 * stake : result == 0 ? stake : 0;
      Json seat{{"playerId", 0},
                {"cards", {"AS", round % 11 == 0 ? "KD" : "7H"}},
                {"result", result},
                {"staked", stake},
                {"credited", credited}};
      Json entry{{"round", round},
                 {"seats", Json::array({seat})},
                 {"dealer", {{"cards", {"9C", "8D"}}}},
                 {"events", Json::array()}};
      const std::int64_t after = gold - stake + credited;
      // Each row starts from the gold the one before ended on, so the rows form an unbroken line.
      engine.settings().commit({{}, platform::LedgerRow{0, gold, after, entry.dump()}});
      gold = after;
    }
  }
  // Declared before the renderer, which is built from it and so must be destroyed first.
  platform::sdl::OffscreenTarget target;
  platform::Camera camera;
  platform::sdl::Renderer renderer{target.renderer(), &engine.log(), &razuzo::content::artPictures()};
};

TEST_P(StatisticsPictures, showTheFiguresAndTheChartOfTheGold) {
  keepRounds(60);
  // Of the 60 rounds the first 40 fall before the session, which leaves 20 for its figures.
  razuzo::LedgerStatistics::sessionStart = 40;
  open();
  engine.frame();
  auto* stats = engine.find("canvas")->getComponent<razuzo::StatisticsPanel>();
  ASSERT_NE(stats, nullptr);
  stats->onShow();
  engine.frame();
  EXPECT_EQ(stats->listAllTime[0]->text.rfind("60 rounds", 0), 0u) << stats->listAllTime[0]->text;
  EXPECT_EQ(stats->listSession[0]->text.rfind("20 rounds", 0), 0u) << stats->listSession[0]->text;
  const platform::DrawList list = platform::buildDrawList(engine);
  renderer.draw(list, camera);
  const std::string size = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
  EXPECT_TRUE(target.savePng(std::string(RAZUZO_TEST_OUTPUT) + "/statistics_" + size + ".png"));
  EXPECT_NE(list.find(&stats->img_chart->gameObject()), nullptr) << "the chart is drawn";
  EXPECT_EQ(stats->img_chart->sprite.name.rfind("chart/gold/1/", 0), 0u);
  // The field is static, so 40 would otherwise carry over into later tests in the same process.
  razuzo::LedgerStatistics::sessionStart = 0;
}

TEST_P(StatisticsPictures, theComfortPanelStandsInsideTheSettingsPanelWithEverySwitch) {
  open();
  lobby().onClickSetting();
  runSeconds(1.0);
  platform::GameObject* comfort = engine.find("popups/panel_setting/comfort");
  ASSERT_NE(comfort, nullptr);
  comfort->getComponent<platform::Button>()->click();
  engine.frame();
  platform::GameObject* box = engine.find("popups/panel_setting/comfort_panel");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->activeSelf());
  const platform::DrawList list = platform::buildDrawList(engine);
  for (const char* name : {"speed", "four_colour", "large_index", "reduced_motion", "player_seed", "close"}) {
    EXPECT_NE(list.find(box->findChild(name)), nullptr) << name << " is drawn";
  }
  renderer.draw(list, camera);
  const std::string size = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
  EXPECT_TRUE(target.savePng(std::string(RAZUZO_TEST_OUTPUT) + "/comfort_" + size + ".png"));
  lobby().onHideSetting();
  runSeconds(1.0);
  // Its own close button was not pressed here; hiding the settings panel has to switch it off too.
  EXPECT_FALSE(box->activeSelf()) << "it closes with the settings panel";
}

INSTANTIATE_TEST_SUITE_P(Screens, StatisticsPictures, ::testing::Values(std::pair{1280, 720}, std::pair{1024, 768}));

}  // namespace
