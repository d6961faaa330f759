// The table from the keyboard, where something stands over it: a notice on its way in, the
// settings panel and the comfort panel on it.
#include <gtest/gtest.h>

#include <string>

#include "table/effects/razuzo_animation_manager.h"
#include "table/panels/popup_notice_controller.h"
#include "tests/support/table_scene_fixture.h"

using namespace razuzo;

namespace {

class TableKeysTest : public testing_support::TableRoundTest {
 protected:
  PopupNoticeController& notice() {
    return *engine.find("popups/popup_notice")->getComponent<PopupNoticeController>();
  }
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

}  // namespace
