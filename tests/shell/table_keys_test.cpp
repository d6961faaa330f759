// The table from the keyboard, where something stands over it: a notice on its way in, the
// settings panel and the comfort panel on it.
#include <gtest/gtest.h>

#include <string>

#include "shell/panel_key_map.h"
#include "shell/settings_manager.h"
#include "table/effects/razuzo_animation_manager.h"
#include "table/panels/popup_notice_controller.h"
#include "tests/support/button_presses.h"
#include "tests/support/table_scene_fixture.h"

using namespace razuzo;

namespace {

class TableKeysTest : public testing_support::TableRoundTest {
 protected:
  PopupNoticeController& notice() { return *engine.find("popups/popup_notice")->getComponent<PopupNoticeController>(); }
};

// A notice that comes in over the betting (the gold could not be saved, say) takes the keys
// from its first frame, as once it is down: no bet is placed under it.
TEST_F(TableKeysTest, aNoticeOnItsWayInTakesNoBetKeyAndAnswersItsOwn) {
  open();
  waitForBetting();
  int closed = 0;
  RazuzoAnimationManager::Instance->onShowPopupAdReward([&closed] { ++closed; }, "Your gold is not being saved");
  engine.frame();
  EXPECT_FALSE(pressKey("1")) << "a quick bet under the notice";
  EXPECT_FALSE(pressKey("a")) << "all in under the notice";
  EXPECT_FALSE(round().mapBet.contains(0));
  EXPECT_TRUE(pressKey("return"));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(notice().isShown());
  EXPECT_TRUE(pressKey("1"));
  EXPECT_TRUE(round().mapBet.contains(0));
}

// The offer of free gold, asked for while the settings panel pauses the table, waits under the
// panel: the panel keeps its keys, and once it closes the notice comes in and takes them.
TEST_F(TableKeysTest, aNoticeThatComesUnderTheOpenSettingsWaitsForThemToClose) {
  storeUserMoney(0);
  open();
  engine.frame();
  ASSERT_TRUE(pressKey("escape"));
  runUntil([&] { return notice().isShown(); }, 10);
  ASSERT_EQ(engine.timeScale(), 0.0f);
  EXPECT_TRUE(pressKey(PanelKeys::MUSIC));
  EXPECT_EQ(engine.settings().getInt(Const::KEY_MUSIC, -1), Const::SWITCH_OFF);
  EXPECT_TRUE(pressKey("escape"));
  EXPECT_FALSE(SettingManager::Instance->isShown());
  EXPECT_TRUE(notice().isShown()) << "the notice is still to be answered";
  runSeconds(0.5);
  EXPECT_EQ(notice().tx_msg->text, "No video is ready yet. Try again in a moment.");
  EXPECT_TRUE(pressKey("return"));
  EXPECT_EQ(engine.sceneName(), "lobby") << "the notice answered: no gold, and none to be had";
}

using Presses = std::vector<std::string>;

// Every button of the settings panel and of the comfort panel on it answers a key, which its
// cap shows; each key presses its button alone, and Escape closes the panel on top.
TEST_F(TableKeysTest, everyButtonOfTheSettingsAndComfortPanelsAnswersTheKeyItsCapShows) {
  open();
  waitForBetting();
  ASSERT_TRUE(pressKey("escape"));
  runSeconds(1.0);
  ASSERT_TRUE(SettingManager::Instance->isShown());
  platform::GameObject& panel = *engine.find("popups/panel_setting");
  testing_support::ButtonPresses presses(panel);
  const auto pressAndSee = [&](const char* key, const std::string& button, const std::string& cap) {
    SCOPED_TRACE(key);
    EXPECT_EQ(capOf(panel.find(cap)), TableKeys::hint(key));
    EXPECT_TRUE(pressKey(key));
    EXPECT_EQ(presses.take(), Presses{button});
  };
  const std::pair<const char*, const char*> settings[] = {{PanelKeys::MUSIC, "sound"},
                                                          {PanelKeys::EFFECTS, "effects"},
                                                          {PanelKeys::ADVICE, "advice"},
                                                          {PanelKeys::TABLES[0], "background_0"},
                                                          {PanelKeys::TABLES[1], "background_1"},
                                                          {PanelKeys::TABLES[2], "background_2"}};
  for (const auto& [key, button] : settings) {
    const std::string name = button;
    pressAndSee(key, name, name.rfind("background_", 0) == 0 ? "keys_" + name : name);
  }
  EXPECT_EQ(engine.settings().getInt(Const::KEY_BG_SETTING, -1), 2);
  EXPECT_EQ(round().mapBet.contains(0), false) << "the panel's 1 to 3 are not bets";

  pressAndSee(PanelKeys::COMFORT, "comfort", "comfort");
  const std::pair<const char*, const char*> comfort[] = {{PanelKeys::SPEED, "speed"},
                                                         {PanelKeys::FOUR_COLOUR, "four_colour"},
                                                         {PanelKeys::LARGE_INDEX, "large_index"},
                                                         {PanelKeys::REDUCED_MOTION, "reduced_motion"},
                                                         {PanelKeys::PLAYER_SEED, "player_seed"}};
  for (const auto& [key, button] : comfort) {
    const std::string name = std::string("comfort_panel/") + button;
    pressAndSee(key, name, name);
  }
  EXPECT_FALSE(pressKey(PanelKeys::MUSIC)) << "the comfort panel lies over the music switch";
  EXPECT_EQ(capOf(panel.find("comfort_panel/close")), "Esc");
  EXPECT_TRUE(pressKey("escape"));
  EXPECT_EQ(presses.take(), Presses{"comfort_panel/close"});
  EXPECT_TRUE(SettingManager::Instance->isShown()) << "Escape closed the comfort panel alone";

  pressAndSee(PanelKeys::LOBBY, "exit", "exit");
  EXPECT_FALSE(pressKey(PanelKeys::MUSIC)) << "the question before leaving stands over the panel";
  EXPECT_TRUE(pressKey("escape"));
  EXPECT_EQ(presses.take(), Presses{"confirm_leave/bt_stay"});
  EXPECT_TRUE(pressKey("escape"));
  EXPECT_EQ(presses.take(), Presses{"close"});
  EXPECT_FALSE(SettingManager::Instance->isShown());
}

}  // namespace
