// The house ads over the real table, drawn off-screen: pictures for a person to look at, and
// the one thing a player would notice first, that an ad on screen dims everything under it.
#include <gtest/gtest.h>

#include <string>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/sdl/renderer.h"
#include "shell/admod_manager.h"
#include "shell/local_ad_network.h"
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
  platform::sdl::Renderer renderer{target.renderer(), &engine.log()};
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

}  // namespace
