// The lobby drawn off-screen at the aspects of tablets, desktops and wide phones: every part
// on screen, none over another, and pictures saved beside the tests for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/sdl/renderer.h"
#include "shell/scene_loader.h"
#include "tests/support/lobby_scene_fixture.h"

using namespace razuzo;
using platform::Rect;

namespace {

struct Screen {
  int width;
  int height;
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.width << "x" << s.height; }

class LobbyPictures : public testing_support::LobbySceneTest, public ::testing::WithParamInterface<Screen> {
 protected:
  LobbyPictures() : target(GetParam().width, GetParam().height), camera(GetParam().width, GetParam().height) {
    engine.setScreenSize(GetParam().width, GetParam().height);
  }
  void shoot(const std::string& moment) {
    list = platform::buildDrawList(engine);
    renderer.draw(list, camera);
    const std::string name =
        "lobby_" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + "_" + moment + ".png";
    EXPECT_TRUE(target.savePng(std::string(RAZUZO_TEST_OUTPUT) + "/" + name));
  }
  Rect rectOf(const std::string& path) {
    const platform::GameObject* object = engine.find(path);
    EXPECT_NE(object, nullptr) << path;
    const platform::DrawItem* item = list.find(object);
    if (!item) item = list.find(object, platform::DrawKind::Text);
    EXPECT_NE(item, nullptr) << path << " is not drawn";
    return item ? item->bounds : Rect{};
  }

  platform::sdl::OffscreenTarget target;
  platform::Camera camera;
  platform::sdl::Renderer renderer{target.renderer(), &engine.log()};
  platform::DrawList list;
};

TEST_P(LobbyPictures, everyPartIsOnScreenAndNoneCoversAnother) {
  storeUserMoney(1234567);
  open();
  engine.frame();
  shoot("open");
  const Rect screen = camera.worldBounds();
  const std::vector<std::string> parts{"canvas/profile", "canvas/bt_free_gold", "canvas/tx_title",
                                       "canvas/tx_subtitle", "canvas/panel_city", "canvas/bt_play"};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Rect a = rectOf(parts[i]);
    EXPECT_TRUE(screen.contains({a.left, a.bottom}) && screen.contains({a.right, a.top})) << parts[i] << " leaves the screen";
    for (std::size_t j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(a.overlaps(rectOf(parts[j]))) << parts[i] << " / " << parts[j];
  }
  // Inside the choice: each table's preview, its card back and its name stand apart.
  std::vector<Rect> choice;
  for (int index = 0; index < 3; ++index) {
    const std::string n = std::to_string(index);
    for (const std::string& part : {"bt_city_" + n, "img_back_" + n, "tx_city_" + n}) {
      choice.push_back(rectOf("canvas/panel_city/" + part));
    }
  }
  for (std::size_t i = 0; i < choice.size(); ++i) {
    for (std::size_t j = i + 1; j < choice.size(); ++j) EXPECT_FALSE(choice[i].overlaps(choice[j])) << i << " / " << j;
  }
  // The profile's avatar, name and gold stand apart inside it.
  const Rect avatar = rectOf("canvas/profile/img_avatar");
  const Rect name = rectOf("canvas/profile/tx_name");
  const Rect money = rectOf("canvas/profile/tx_money");
  EXPECT_FALSE(avatar.overlaps(name));
  EXPECT_FALSE(avatar.overlaps(money));
  EXPECT_FALSE(name.overlaps(money));
  EXPECT_EQ(engine.log().count("no art for sprite \"popup/notice\""), 0u);
}

TEST_P(LobbyPictures, theNoticeShowsOverTheLobbyAndTakesItsPresses) {
  storeUserMoney(0);
  open();
  press(button("canvas/bt_play"));
  engine.runFrames(kFps);
  shoot("notice");
  EXPECT_EQ(list.hitTest({rectOf("canvas/bt_play").centre()}), nullptr) << "the popup's dimmer shields the lobby";
  EXPECT_NE(list.hitTest(rectOf("popups/popup_notice/bt_close").centre()), nullptr);
}

TEST_P(LobbyPictures, playingCoversTheScreenInBlackUntilTheTableIsThere) {
  SceneLoader::installAsSceneChanger(engine);
  storeUserMoney(100);
  open();
  press(button("canvas/bt_play"));
  ASSERT_EQ(tableOpened, 1);
  shoot("leaving");
  int lit = 0;
  for (int y = 0; y < GetParam().height; y += 7) {
    for (int x = 0; x < GetParam().width; x += 7) lit += (target.pixel(x, y) >> 8) != 0;
  }
  EXPECT_EQ(lit, 0) << "pixels of the lobby or of a placeholder show through the cover";
}

INSTANTIATE_TEST_SUITE_P(Screens, LobbyPictures,
                         ::testing::Values(Screen{1280, 720}, Screen{1024, 768}, Screen{2520, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
