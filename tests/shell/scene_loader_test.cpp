// A change of scene behind the fading overlay: it covers at once, asks for the scene once,
// fades once the scene is there, takes every press while it shows, and is gone after.
#include <gtest/gtest.h>

#include <string>

#include "content/art_catalogue.h"
#include "platform/button.h"
#include "platform/camera.h"
#include "platform/canvas_group.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "shell/scene_loader.h"

using namespace razuzo;
using content::Art;
using platform::Vec2;

namespace {

// One step of the fade: from `current` toward `to`, by `speed` times `delta`. `to` names the end
// value and is meant to be 0 or 1; the cases also pass 2 and -1.
struct AlphaCase {
  float delta;
  int to;
  float current;
  float speed;
  float expected;
};

class SceneLoaderAlpha : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(SceneLoaderAlpha, movesTowardItsEndAndStopsThere) {
  platform::Engine engine;
  auto& loader = engine.createObject("loader").addComponent<SceneLoader>();
  loader.fadeSpeed = GetParam().speed;
  EXPECT_FLOAT_EQ(loader.NewAlpha(GetParam().delta, GetParam().to, GetParam().current), GetParam().expected);
}

// At speed 5 a delta of 0.1 is a step of 0.5. So 0.9 falls to 0.4, while 0.3 would pass 0 and
// stops there, and 0.8 would pass 1 and stops there. An end of 2 or -1 leaves the value as it was,
// and so does a delta of 0.
INSTANTIATE_TEST_SUITE_P(Cases, SceneLoaderAlpha,
                         ::testing::Values(AlphaCase{0.1f, 0, 0.3f, 5.0f, 0.0f}, AlphaCase{0.1f, 1, 0.8f, 5.0f, 1.0f},
                                           AlphaCase{0.1f, 2, 0.4f, 5.0f, 0.4f}, AlphaCase{0.1f, 0, 0.9f, 5.0f, 0.4f},
                                           AlphaCase{0.1f, 1, 0.2f, 5.0f, 0.7f}, AlphaCase{0.25f, 0, 1.0f, 1.0f, 0.75f},
                                           AlphaCase{0.0f, 1, 1.0f, 5.0f, 1.0f},
                                           AlphaCase{0.1f, -1, 0.6f, 5.0f, 0.6f}));

class SceneLoaderTest : public ::testing::Test {
 protected:
  // Frames to a second of the test's clock: frame counts are divided by it to get seconds.
  static constexpr int kFps = 64;
  platform::Engine engine;
  // Raised by the builder of "second", so a scene asked for twice shows here as 2.
  int builds = 0;
  int pressed = 0;

  void SetUp() override {
    engine.setScreenSize(2520, 1080);  // 21:9, the widest the camera lays out
    engine.registerScene("first", [](platform::Engine& e) { e.createObject("first"); });
    // A scene with a button in the middle of the screen.
    engine.registerScene("second", [this](platform::Engine& e) {
      ++builds;
      auto& button = e.createObject("button").addComponent<platform::Button>();
      // Four units each way around the middle, so a press at world (0, 0) lands on the button
      // whenever nothing covers it.
      button.hitSize = {4.0f, 4.0f};
      button.onClick = [this] { ++pressed; };
    });
    // Loaded at once, so each test starts in a standing scene with no change pending.
    engine.loadSceneNow("first");
  }
  // Null once the overlay has removed itself. overlayAlpha() goes through this pointer unchecked,
  // so call it only while the loader exists.
  platform::GameObject* loaderObject() { return engine.find("SceneLoader"); }
  float overlayAlpha() { return loaderObject()->getComponent<platform::CanvasGroup>()->alpha; }
  // Builds the draw list anew for each question, so the answer fits the scene as it stands now.
  platform::GameObject* hitAt(Vec2 world) { return platform::buildDrawList(engine).hitTest(world); }
};

struct FadeCase {
  float speed;
  // The time from alpha 1 to 0, which is 1 / speed: at speed 1 it is 1 second.
  double fadeSeconds;
};

class SceneLoaderFade : public SceneLoaderTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(SceneLoaderFade, coversLoadsOnceFadesAndRemovesItself) {
  // The change is only pending after this call; the next engine.frame() makes it. The overlay must
  // cover before that, or the old scene would be seen going.
  SceneLoader::LoadScene(engine, "second", {0.0f, 0.0f, 0.0f, 1.0f}, GetParam().speed);
  ASSERT_NE(loaderObject(), nullptr);
  EXPECT_FLOAT_EQ(overlayAlpha(), 1.0f) << "covered at once, no darkening";
  EXPECT_TRUE(engine.hasPendingScene());
  engine.frame();
  ASSERT_EQ(engine.sceneName(), "second");
  ASSERT_NE(loaderObject(), nullptr) << "the overlay outlives the change it makes";
  float last = overlayAlpha();
  EXPECT_FLOAT_EQ(last, 1.0f);
  int frames = 0;
  // The limit of ten seconds' worth of frames makes an overlay that never goes fail the test
  // instead of hanging it.
  while (loaderObject() && frames < 10 * kFps) {
    engine.frame();
    ++frames;
    // The frame just run may have removed the overlay, and overlayAlpha() would then read through
    // null.
    if (!loaderObject()) break;
    EXPECT_LE(overlayAlpha(), last);
    last = overlayAlpha();
  }
  EXPECT_EQ(loaderObject(), nullptr);
  // Two frames of tolerance, about 0.03 s, for the frames on which the fade begins and ends.
  EXPECT_NEAR(frames / static_cast<double>(kFps), GetParam().fadeSeconds, 2.0 / kFps);
  // One more second, so that a late second request would still be counted in `builds`.
  engine.runFrames(kFps);
  EXPECT_EQ(builds, 1) << "the scene is asked for once";
  EXPECT_EQ(engine.sceneName(), "second");
}

INSTANTIATE_TEST_SUITE_P(Speeds, SceneLoaderFade,
                         ::testing::Values(FadeCase{SceneLoader::FADING_TIME, 0.2}, FadeCase{1.0f, 1.0}));

TEST_F(SceneLoaderTest, theOverlayIsBlackOverEverythingAndTakesEveryPressWhileItShows) {
  SceneLoader::LoadScene(engine, "second");
  const platform::DrawList list = platform::buildDrawList(engine);
  const platform::DrawItem* cover = list.find(loaderObject());
  ASSERT_NE(cover, nullptr);
  // find() points into list.items, so equal addresses mean the cover is the last item itself and
  // not one that looks like it.
  EXPECT_EQ(&list.items.back(), cover) << "drawn last, over the scene";
  EXPECT_EQ(cover->colour.r + cover->colour.g + cover->colour.b, 0.0f);
  // The world area the camera shows at 2520 by 1080; the cover has to reach each of its four edges
  // or pass it.
  const platform::Rect screen = platform::Camera(engine.screenWidth(), engine.screenHeight()).worldBounds();
  EXPECT_LE(cover->bounds.left, screen.left);
  EXPECT_GE(cover->bounds.right, screen.right);
  EXPECT_LE(cover->bounds.bottom, screen.bottom);
  EXPECT_GE(cover->bounds.top, screen.top);
  for (const platform::DrawItem& item : list.items)
    EXPECT_NE(item.sprite, content::sprite(Art::LoaderSpinner).name) << "the turning picture stays hidden";
  EXPECT_EQ(hitAt({0.0f, 0.0f}), nullptr);
  engine.runFrames(kFps);
  ASSERT_EQ(loaderObject(), nullptr);
  EXPECT_NE(hitAt({0.0f, 0.0f}), nullptr) << "once it is gone the scene takes presses again";
}

TEST_F(SceneLoaderTest, aChangeAskedOfTheEngineGoesThroughTheLoader) {
  // From here on engine.loadScene() puts up the overlay too, so callers of the engine need not
  // know the loader.
  SceneLoader::installAsSceneChanger(engine);
  engine.loadScene("second");
  ASSERT_NE(loaderObject(), nullptr);
  engine.frame();
  EXPECT_EQ(engine.sceneName(), "second");
  EXPECT_NE(loaderObject(), nullptr);
  engine.runFrames(kFps);
  EXPECT_EQ(loaderObject(), nullptr);
  EXPECT_EQ(builds, 1);
}

TEST_F(SceneLoaderTest, aChangeAskedWhileAnotherSceneIsBuiltFadesOnlyAfterItsOwnScene) {
  // As the table does when it is opened before the sound manager exists.
  engine.registerScene("bounce", [](platform::Engine& e) {
    e.createObject("bounce");
    SceneLoader::LoadScene(e, "second");
  });
  // The builder of "bounce" asks for "second" while "bounce" itself is still being built. The
  // overlay therefore already exists when "bounce" stands, and must not take that scene for the
  // one it waits for.
  engine.loadSceneNow("bounce");
  engine.frame();
  ASSERT_EQ(engine.sceneName(), "second");
  ASSERT_NE(loaderObject(), nullptr);
  EXPECT_FLOAT_EQ(overlayAlpha(), 1.0f) << "it may not fade while the bounce scene stands";
  engine.runFrames(kFps);
  EXPECT_EQ(loaderObject(), nullptr);
}

}  // namespace
