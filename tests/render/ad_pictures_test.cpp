// The house ads over the real table, drawn off-screen: pictures for a person to look at, and
// the one thing a player would notice first, that an ad on screen dims everything under it;
// and over the lobby, that their full-screen art is drawn ahead, not by the frame that first
// shows them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "content/art.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/sdl/renderer.h"
#include "shell/admod_manager.h"
#include "shell/local_ad_network.h"
#include "tests/support/lobby_scene_fixture.h"
#include "tests/support/table_scene_fixture.h"

namespace {

using razuzo::GameStates;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class AdPictures : public testing_support::TableSceneTest {
 protected:
  AdPictures() { engine.setScreenSize(kWidth, kHeight); }

  double brightnessIn(const platform::Rect& world) {
    renderer.draw(platform::buildDrawList(engine), camera);
    const platform::Vec2 a = camera.worldToScreen({world.left, world.top});
    const platform::Vec2 b = camera.worldToScreen({world.right, world.bottom});
    double sum = 0.0;
    int count = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
      for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
        const std::uint32_t p = target.pixel(x, y);
        sum += static_cast<double>((p >> 24) + ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF));
        ++count;
      }
    }
    return count ? sum / count : 0.0;
  }
  void save(const std::string& moment) {
    EXPECT_TRUE(target.savePng(std::string(RAZUZO_TEST_OUTPUT) + "/ads_" + moment + ".png"));
  }

  platform::sdl::OffscreenTarget target{kWidth, kHeight};
  platform::Camera camera{kWidth, kHeight};
  platform::sdl::Renderer renderer{target.renderer(), &engine.log(), &razuzo::content::artPictures()};
};

TEST_F(AdPictures, anInterstitialOrAVideoOnScreenDimsTheTableBesideIt) {
  razuzo::AdmodManager& ads = razuzo::buildAdvertising(engine, {});
  auto& network = *ads.gameObject().getComponent<razuzo::LocalAdNetwork>();
  runSeconds(2.1);
  open();
  runUntil([&] { return state() == GameStates::PLAYER_BET && testing_support::shown(betPanel().animaControl); });
  runSeconds(0.5);
  // Felt and the lower left bot, outside the ads' own pictures.
  const platform::Rect beside{-16.0f, -5.0f, -10.0f, 1.0f};
  const double open = brightnessIn(beside);
  save("banner");

  ads.ShowInterstitial();
  engine.frame();
  EXPECT_LT(brightnessIn(beside), open * 0.8);
  save("interstitial");
  engine.queueInput([&] { network.interstitialCloseButton()->getComponent<platform::Button>()->click(); });
  engine.frame();

  ads.ShowRewardBasedVideo([] {});
  runSeconds(network.videoSeconds * 0.4);
  EXPECT_LT(brightnessIn(beside), open * 0.8);
  save("video");
}

// The lobby stands still, so every picture a frame makes there is the ads' own.
class AdArtAhead : public testing_support::LobbySceneTest {
 protected:
  AdArtAhead() { engine.setScreenSize(kWidth, kHeight); }
  std::size_t picturesAfterAFrame() {
    engine.frame();
    renderer.draw(platform::buildDrawList(engine), camera);
    return renderer.cacheSizes().pictures;
  }

  platform::sdl::OffscreenTarget target{kWidth, kHeight};
  platform::Camera camera{kWidth, kHeight};
  platform::sdl::Renderer renderer{target.renderer(), &engine.log(), &razuzo::content::artPictures()};
};

TEST_F(AdArtAhead, drawnAheadTheInterstitialAndTheVideoShowWithoutMakingAPicture) {
  razuzo::AdmodManager& ads = razuzo::buildAdvertising(engine, {});
  auto& network = *ads.gameObject().getComponent<razuzo::LocalAdNetwork>();
  open();
  // The banner too: one that came later would bring a picture of its own into the count.
  ASSERT_TRUE(
      engine.runUntil([&] { return ads.isInterstitialLoaded() && ads.IsLoadedVideo() && ads.hasBanner(); }, kFps * 3));
  engine.runFrames(kFps);  // and the lobby at rest
  const std::size_t lobbyOnly = picturesAfterAFrame();

  EXPECT_GT(renderer.warm(network.overlayArt(), camera), 0);
  EXPECT_EQ(renderer.warm(network.overlayArt(), camera), 0) << "a picture on its way is not started again";
  EXPECT_EQ(renderer.cacheSizes().pictures, lobbyOnly) << "warming returns before the pictures are made";
  for (int wait = 0; wait < 2000 && renderer.warming() > 0; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    picturesAfterAFrame();  // a drawn frame takes in what is done
  }
  ASSERT_EQ(renderer.warming(), 0u);
  const std::size_t warmed = renderer.cacheSizes().pictures;
  EXPECT_GT(warmed, lobbyOnly);

  ads.ShowInterstitial();
  ASSERT_TRUE(network.interstitialShown());
  EXPECT_EQ(picturesAfterAFrame(), warmed) << "the interstitial's first frame drew a picture of its own";
  engine.queueInput([&] { network.interstitialCloseButton()->getComponent<platform::Button>()->click(); });
  engine.frame();
  ads.ShowRewardBasedVideo([] {});
  ASSERT_TRUE(network.videoShown());
  EXPECT_EQ(picturesAfterAFrame(), warmed) << "the video's first frame drew a picture of its own";
}

}  // namespace
