/*
 * Drives the router with pointer positions and key presses, then checks the buttons' state and how
 * many clicks reached their handlers. Each test first hands the router a draw list and camera
 * through show(), since presses are matched against that view. Flags such as pressed and hovered
 * are checked right after an input, while click counts are checked after engine.frame(), which
 * delivers the queued clicks.
 */
#include <gtest/gtest.h>

#include "platform/button.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/image_element.h"
#include "platform/input_router.h"

using namespace platform;

namespace {

// Two buttons side by side on a 200 x 100 pixel screen (10 pixels a unit), and a picture
// that can be laid over the first.
class InputRouterTest : public ::testing::Test {
 protected:
  InputRouterTest() {
    left = &makeButton("left", {-4.0f, 0.0f, 0.0f}, leftClicks);
    right = &makeButton("right", {4.0f, 0.0f, 0.0f}, rightClicks);
  }

  GameObject& makeButton(const char* name, Vec3 at, int& clicks) {
    GameObject& object = engine.createObject(name);
    object.setLocalPosition(at);
    object.addComponent<ImageElement>().size = {4.0f, 2.0f};
    // The handler holds a reference to the caller's counter, so the counter must live as long as a
    // click can still run; here both counters are fixture members.
    object.addComponent<Button>().onClick = [&clicks] { ++clicks; };
    return object;
  }
  // The draw list is built from the engine as it stands at this call, so tests call this again
  // after changing a button or hiding an object.
  void show() { router.setView(buildDrawList(engine), camera); }
  // The offset is in world units and is added before the conversion: {1, 0.5} lands 10 and 5
  // pixels from the centre, within the button's half size of 20 by 10.
  Vec2 pixelOf(const GameObject& object, Vec2 offset = {}) const {
    return camera.worldToScreen({object.position().x + offset.x, object.position().y + offset.y});
  }
  static Button& button(GameObject* object) { return *object->getComponent<Button>(); }

  // The router is built from the engine, so the engine has to be declared before it.
  Engine engine;
  Camera camera{200, 100};
  InputRouter router{engine};
  GameObject* left = nullptr;
  GameObject* right = nullptr;
  int leftClicks = 0;
  int rightClicks = 0;
};

TEST_F(InputRouterTest, aPressAndReleaseOnOneButtonClickItInTheNextFrame) {
  show();
  router.pointerPressed(pixelOf(*left));
  EXPECT_TRUE(button(left).pressed);
  EXPECT_EQ(button(left).look(), ButtonLook::Pressed);
  router.pointerReleased(pixelOf(*left, {1.0f, 0.5f}));  // moved a little, still inside
  EXPECT_FALSE(button(left).pressed);
  EXPECT_EQ(leftClicks, 0) << "a click reaches its handler in the frame's input step";
  engine.frame();
  EXPECT_EQ(leftClicks, 1);
  EXPECT_EQ(rightClicks, 0);
}

TEST_F(InputRouterTest, slidingOffBeforeTheReleaseCancelsThePress) {
  show();
  router.pointerPressed(pixelOf(*left));
  router.pointerMoved(pixelOf(*right));
  EXPECT_FALSE(button(left).pressed) << "off the button it no longer looks held";
  EXPECT_TRUE(button(right).hovered);
  router.pointerMoved(pixelOf(*left));
  EXPECT_TRUE(button(left).pressed) << "back on it, it does again";
  router.pointerMoved(pixelOf(*right));
  router.pointerReleased(pixelOf(*right));
  engine.frame();
  // The sum covers both ends of the slide: neither the button pressed first nor the one under the
  // release may count a click.
  EXPECT_EQ(leftClicks + rightClicks, 0);
}

TEST_F(InputRouterTest, hoverFollowsThePointerAndALostPointerLeavesNothingHeld) {
  show();
  router.pointerMoved(pixelOf(*left));
  EXPECT_EQ(button(left).look(), ButtonLook::Hover);
  router.pointerMoved({100.0f, 5.0f});  // the cloth between them
  EXPECT_FALSE(button(left).hovered);
  router.pointerPressed(pixelOf(*right));
  router.pointerLost();
  EXPECT_FALSE(button(right).pressed);
  EXPECT_FALSE(button(right).hovered);
  router.pointerReleased(pixelOf(*right));
  engine.frame();
  EXPECT_EQ(rightClicks, 0) << "a release after the pointer was lost is no click";
}

TEST_F(InputRouterTest, aKeyPressesOnlyAButtonAFingerCouldPress) {
  GameObject& cover = engine.createObject("cover");
  cover.setLocalPosition(left->position());
  auto& picture = cover.addComponent<ImageElement>();
  // Smaller than the 4 by 2 button, the picture leaves its edges free but covers its centre, which
  // is enough to refuse the key.
  picture.size = {2.0f, 1.0f};
  picture.raycastTarget = true;
  show();
  EXPECT_FALSE(router.pressKey(left)) << "covered at its centre";
  EXPECT_TRUE(router.pressKey(right));
  engine.frame();
  EXPECT_EQ(rightClicks, 1);
  button(right).interactable = false;
  show();
  EXPECT_FALSE(router.pressKey(right)) << "disabled";
  right->setActive(false);
  show();
  EXPECT_FALSE(router.pressKey(right)) << "hidden";
  EXPECT_FALSE(router.pressKey(nullptr));
  // Runs a frame so that a click wrongly queued by a refused key would show up in the counts.
  engine.frame();
  EXPECT_EQ(rightClicks, 1);
  EXPECT_EQ(leftClicks, 0);
}

TEST_F(InputRouterTest, aClickQueuedForAButtonDestroyedMeanwhileDoesNothing) {
  show();
  router.pointerPressed(pixelOf(*left));
  router.pointerReleased(pixelOf(*left));
  // The destruction falls between the release that queues the click and the frame that would
  // deliver it. From here left must not be dereferenced, so only the counter is read.
  engine.destroy(*left);
  engine.frame();
  EXPECT_EQ(leftClicks, 0);
}

}  // namespace
