// The table's pictures drawn ahead, as the lobby draws them while it shows: entering the table
// and playing rounds at it then makes no picture, whatever the screen's shape.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "content/art.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/sdl/renderer.h"
#include "round/comfort_settings.h"
#include "rules/const.h"
#include "shell/table_scene.h"
#include "table/controller/razuzo_game_state.h"
#include "tests/support/table_scene_fixture.h"

namespace {

// A screen, and the user's choices the pictures follow: the cloth, a four-colour deck.
struct Screen {
  int width;
  int height;
  int cloth = 0;
  bool fourColour = false;
};

class TableArtAhead : public testing_support::TableSceneTest, public ::testing::WithParamInterface<Screen> {};

using Key = std::tuple<std::string, int, float, float>;

// As many copies of one picture at one scale in a frame as make it worth its own size.
constexpr int kManyInAFrame = 4;

Key keyOf(const platform::DrawItem& item) {
  // A flat picture is drawn a few pixels large whatever its size.
  const bool flat = razuzo::content::isFlatArt(item.sprite);
  return {item.sprite, static_cast<int>(item.look), flat ? 0.0f : item.artSize.x, flat ? 0.0f : item.artSize.y};
}

TEST_P(TableArtAhead, enteringAndPlayingTheTableMakesNoPictureOfItsOwn) {
  const auto [width, height, cloth, fourColour] = GetParam();
  engine.setScreenSize(width, height);
  engine.settings().setInt(razuzo::Const::KEY_BG_SETTING, cloth);
  engine.settings().setInt(razuzo::ComfortSettings::KEY_FOUR_COLOUR, fourColour ? 1 : 0);
  platform::sdl::OffscreenTarget target{width, height};
  const platform::Camera camera{width, height};
  platform::sdl::Renderer renderer{target.renderer(), &engine.log(), &razuzo::content::artPictures()};

  const platform::DrawList ahead = razuzo::tableSceneArt(engine);
  std::set<Key> known;
  for (const platform::DrawItem& item : ahead.items) known.insert(keyOf(item));
  ASSERT_GT(renderer.warm(ahead, camera), 0);
  for (int wait = 0; wait < 4000 && renderer.warming() > 0; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    renderer.collectWarmed();
  }
  ASSERT_EQ(renderer.warming(), 0u);
  const std::size_t warmed = renderer.cacheSizes().pictures;

  open();
  std::set<Key> missing;
  // Pictures drawn many times in a frame at a scale of their own (chips, the deck's backs)
  // are drawn ahead at that size too, so that the frame copies each unscaled.
  std::set<Key> scaledMissing;
  const auto look = [&] {
    const platform::DrawList list = platform::buildDrawList(engine);
    std::map<Key, int> scaled;
    for (const platform::DrawItem& item : list.items) {
      if (item.sprite.empty() || item.rotation != 0.0f || razuzo::content::isFlatArt(item.sprite)) continue;
      const Key drawn{item.sprite, static_cast<int>(item.look), std::abs(item.size.x), std::abs(item.size.y)};
      if (drawn != keyOf(item) && ++scaled[drawn] == kManyInAFrame && !known.count(drawn)) scaledMissing.insert(drawn);
    }
    if (renderer.prepare(list, camera) == 0) return;
    for (const platform::DrawItem& item : list.items) {
      if (!item.sprite.empty() && !known.count(keyOf(item))) missing.insert(keyOf(item));
    }
  };
  // Rounds that nobody at the user's seat plays: forced bets, the bots' hands, the payouts;
  // the settings panel opened and closed once.
  bool panelSeen = false;
  for (int frame = 0; frame < 150 * kFps; ++frame) {
    engine.frame();
    look();
    if (!panelSeen && state() == razuzo::GameStates::PLAYER_BET) {
      panelSeen = true;
      platform::GameObject* setting = engine.find("canvas/setting");
      ASSERT_NE(setting, nullptr);
      press(setting);
      runSeconds(1.0);
      look();
      press(engine.find("popups/panel_setting/close"));
    }
  }
  std::ostringstream names;
  for (const auto& [sprite, buttonLook, w, h] : missing)
    names << " " << sprite << ":" << buttonLook << " " << w << "x" << h << ";";
  EXPECT_TRUE(missing.empty()) << "drawn at the table but not ahead (add them to tableSceneArt):" << names.str();
  std::ostringstream scaledNames;
  for (const auto& [sprite, buttonLook, w, h] : scaledMissing)
    scaledNames << " " << sprite << ":" << buttonLook << " " << w << "x" << h << ";";
  EXPECT_TRUE(scaledMissing.empty()) << "drawn many times a frame at a size not drawn ahead:" << scaledNames.str();
  EXPECT_EQ(renderer.cacheSizes().pictures, warmed);
}

INSTANTIATE_TEST_SUITE_P(Screens, TableArtAhead, ::testing::Values(Screen{1280, 720}, Screen{1024, 768, 2, true}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
