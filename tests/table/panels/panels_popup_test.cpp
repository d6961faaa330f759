/*
 * Tests the notice popup, which shows a message, keeps an optional action, and on closing hides
 * itself, runs the action and drops it. Three tests build a popup alone, and the last one reaches
 * it through the effects manager of a whole table.
 */
#include <string>

#include "platform/button.h"
#include "platform/canvas_group.h"
#include "tests/table/view_fixture_controller.h"

namespace razuzo::test {
namespace {

using platform::GameObject;

class Popup : public ViewFixture {
 protected:
  PopupNoticeController& makePopup() {
    GameObject& object = make("popup_notice", [](GameObject& root) { buildNoticePopup(root); });
    return *object.getComponent<PopupNoticeController>();
  }
  // The popup needs a child named bt_close that carries a Button, since both lookups are
  // dereferenced.
  static platform::Button& closeButton(PopupNoticeController& popup) {
    return *popup.gameObject().findChild("bt_close")->getComponent<platform::Button>();
  }
};

TEST_F(Popup, showsTheMessageComesInAndItsCloseButtonRunsTheActionOnceThenClearsIt) {
  PopupNoticeController& popup = makePopup();
  EXPECT_FALSE(popup.isShown());
  int runs = 0;
  // Set before the message is shown, so onShowPopUp has to leave the stored action alone.
  popup.SetEventCallback([&runs] { ++runs; });
  popup.onShowPopUp("You got the maximum free gold today.");
  EXPECT_TRUE(popup.animatorControll->getBool("isshow"));
  EXPECT_EQ(popup.tx_msg->text, "You got the maximum free gold today.");
  seconds(0.25);
  EXPECT_EQ(popup.gameObject().localPosition(), (platform::Vec3{}));
  EXPECT_EQ(popup.gameObject().getComponent<platform::CanvasGroup>()->alpha, 1.0f);

  EXPECT_TRUE(closeButton(popup).click());
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(popup.isShown());
  EXPECT_FALSE(popup.popupCallback);
  popup.onClickClosePopup();
  EXPECT_EQ(runs, 1) << "the action is gone after it ran";
}

TEST_F(Popup, closingWithoutAnActionOnlyHides) {
  PopupNoticeController& popup = makePopup();
  popup.onShowPopUp("hello");
  popup.onClickClosePopup();
  EXPECT_FALSE(popup.isShown());
  EXPECT_EQ(popup.tx_msg->text, "hello");
}

// The outer action stores a new one while it runs. The popup clears its callback after the call,
// so the new action goes with the old: the second close finds nothing and later stays 0.
TEST_F(Popup, anActionThatSetsANewActionWhileRunningLosesIt) {
  PopupNoticeController& popup = makePopup();
  int later = 0;
  popup.SetEventCallback([&] { popup.SetEventCallback([&later] { ++later; }); });
  popup.onShowPopUp("first");
  popup.onClickClosePopup();
  EXPECT_FALSE(popup.popupCallback);
  popup.onClickClosePopup();
  EXPECT_EQ(later, 0);
}

TEST_F(Popup, theEffectsManagerOpensTheTablesPopupWithItsCallback) {
  TableRig rig = makeTable();
  int runs = 0;
  rig.effects->onShowPopupAdReward([&runs] { ++runs; },
                                   "You will receive 10000 gold after watching the promotional video");
  EXPECT_TRUE(rig.popup->isShown());
  EXPECT_EQ(rig.popup->tx_msg->text, "You will receive 10000 gold after watching the promotional video");
  // Lets the popup come in, then presses the real button, so the callback is followed all the way
  // from the effects manager to the close.
  seconds(0.25);
  EXPECT_TRUE(closeButton(*rig.popup).click());
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace razuzo::test
