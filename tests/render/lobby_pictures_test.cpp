// The lobby drawn off-screen at the aspects of tablets, desktops and wide phones, as built and
// after the window was resized to them: every part on screen, none over another, the ad
// banner clear of every button, and pictures saved beside the tests for a person to look at.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "content/art.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/sdl/renderer.h"
#include "round/razuzo_manager.h"
#include "shell/admod_manager.h"
#include "shell/local_ad_network.h"
#include "shell/scene_loader.h"
#include "tests/support/lobby_scene_fixture.h"

namespace platform {
void PrintTo(const Rect& r, std::ostream* out) {
  *out << "[" << r.left << ", " << r.bottom << " .. " << r.right << ", " << r.top << "]";
}
}  // namespace platform

using namespace razuzo;
using platform::Rect;

namespace {

struct Screen {
  int width;
  int height;
  // Where a resized window starts: another aspect.
  int fromWidth;
  int fromHeight;
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.width << "x" << s.height; }

// The lobby's parts, each of which stands apart from every other.
const std::vector<std::string> kParts{"canvas/profile",         "canvas/bt_free_gold", "canvas/bt_setting",
                                      "canvas/bt_setting/hint", "canvas/tx_title",     "canvas/tx_subtitle",
                                      "canvas/panel_city",      "canvas/bt_play"};

bool inside(const Rect& outer, const Rect& inner) {
  // A hair of slack: a part laid against the margin may round past it in the last bit.
  constexpr float kSlack = 1e-3f;
  return inner.left >= outer.left - kSlack && inner.right <= outer.right + kSlack &&
         inner.bottom >= outer.bottom - kSlack && inner.top <= outer.top + kSlack;
}

class LobbyPictures : public testing_support::LobbySceneTest, public ::testing::WithParamInterface<Screen> {
 protected:
  LobbyPictures() : target(GetParam().width, GetParam().height), camera(GetParam().width, GetParam().height) {
    engine.setScreenSize(GetParam().width, GetParam().height);
  }
  std::string screenName() const { return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height); }
  void shoot(const std::string& moment) {
    list = platform::buildDrawList(engine);
    renderer.draw(list, camera);
    EXPECT_TRUE(target.savePng(std::string(RAZUZO_TEST_OUTPUT) + "/lobby_" + screenName() + "_" + moment + ".png"));
  }
  Rect rectOf(const std::string& path) {
    const platform::GameObject* object = engine.find(path);
    EXPECT_NE(object, nullptr) << path;
    const platform::DrawItem* item = list.find(object);
    if (!item) item = list.find(object, platform::DrawKind::Text);
    EXPECT_NE(item, nullptr) << path << " is not drawn";
    return item ? item->bounds : Rect{};
  }
  // The buttons a finger could press now, by their hit areas.
  std::vector<const platform::DrawItem*> pressable() const {
    std::vector<const platform::DrawItem*> buttons;
    for (const platform::DrawItem& item : list.items) {
      if (item.kind == platform::DrawKind::Hit && item.hit == platform::HitKind::Button && item.interactable) {
        buttons.push_back(&item);
      }
    }
    return buttons;
  }
  // The advertising of a run, with its banner loaded and up.
  LocalAdNetwork& withBanner() {
    AdmodManager& ads = buildAdvertising(engine, {});
    auto& network = *ads.gameObject().getComponent<LocalAdNetwork>();
    EXPECT_TRUE(engine.runUntil([&] { return network.bannerShown(); }, kFps * 3));
    return network;
  }

  // What a player needs of the lobby at this screen: every part and every button on screen,
  // none over another, the cloth under all of it, the banner over no button.
  void expectLaidOut() {
    const Rect screen = camera.worldBounds();
    EXPECT_TRUE(inside(rectOf("felt"), screen)) << "the cloth leaves a bare edge";
    for (std::size_t i = 0; i < kParts.size(); ++i) {
      const Rect a = rectOf(kParts[i]);
      EXPECT_TRUE(inside(screen, a)) << kParts[i] << " leaves the screen";
      for (std::size_t j = i + 1; j < kParts.size(); ++j) {
        EXPECT_FALSE(a.overlaps(rectOf(kParts[j]))) << kParts[i] << " / " << kParts[j];
      }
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
      for (std::size_t j = i + 1; j < choice.size(); ++j) {
        EXPECT_FALSE(choice[i].overlaps(choice[j])) << i << " / " << j;
      }
    }
    // The profile's avatar, name and gold stand apart inside it.
    const Rect avatar = rectOf("canvas/profile/img_avatar");
    const Rect name = rectOf("canvas/profile/tx_name");
    const Rect money = rectOf("canvas/profile/tx_money");
    EXPECT_FALSE(avatar.overlaps(name));
    EXPECT_FALSE(avatar.overlaps(money));
    EXPECT_FALSE(name.overlaps(money));

    const std::vector<const platform::DrawItem*> buttons = pressable();
    EXPECT_GE(buttons.size(), 6u) << "free gold, settings, three tables and play";
    const platform::GameObject* banner = engine.find("AdmodManager/ad_banner");
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const std::string name_i = buttons[i]->object->name();
      EXPECT_TRUE(inside(screen, buttons[i]->bounds)) << name_i << " leaves the screen";
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        EXPECT_FALSE(buttons[i]->bounds.overlaps(buttons[j]->bounds)) << name_i << " / " << buttons[j]->object->name();
      }
      if (banner && banner->activeInHierarchy()) {
        EXPECT_FALSE(buttons[i]->bounds.overlaps(rectOf("AdmodManager/ad_banner"))) << "the banner covers " << name_i;
      }
    }
  }
  std::map<std::string, Rect> partPlaces() {
    std::map<std::string, Rect> places;
    for (const std::string& part : kParts) places[part] = rectOf(part);
    places["felt"] = rectOf("felt");
    return places;
  }

  platform::sdl::OffscreenTarget target;
  platform::Camera camera;
  platform::sdl::Renderer renderer{target.renderer(), &engine.log(), &razuzo::content::artPictures()};
  platform::DrawList list;
};

TEST_P(LobbyPictures, everyPartIsOnScreenAndNoneCoversAnother) {
  storeUserMoney(1234567);
  withBanner();
  open();
  engine.frame();
  ASSERT_TRUE(engine.find("AdmodManager/ad_banner")->activeInHierarchy());
  shoot("open");
  expectLaidOut();
  EXPECT_EQ(engine.log().count("no art for sprite \"popup/notice\""), 0u);
}

TEST_P(LobbyPictures, resizedToThisScreenItStandsAsIfBuiltForIt) {
  storeUserMoney(1234567);
  withBanner();
  engine.setScreenSize(GetParam().fromWidth, GetParam().fromHeight);
  open();
  engine.frame();
  engine.setScreenSize(GetParam().width, GetParam().height);
  engine.frame();
  shoot("resized");
  expectLaidOut();
  const std::map<std::string, Rect> resized = partPlaces();
  open();
  engine.frame();
  list = platform::buildDrawList(engine);
  EXPECT_EQ(resized, partPlaces());
}

TEST_P(LobbyPictures, theSettingsPanelShowsTheSoundSwitchesOverTheLobby) {
  withBanner();
  open();
  press(button("canvas/bt_setting"));
  engine.runFrames(kFps / 2);
  press(button("popups/panel_setting/effects"));  // one on and one off, as a player would see them
  shoot("settings");
  const Rect screen = camera.worldBounds();
  const Rect panel = rectOf("popups/panel_setting");
  EXPECT_TRUE(inside(screen, panel));
  const std::vector<std::string> parts{"tx_title", "sound", "tx_music", "effects", "tx_effects", "close", "close/hint"};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Rect a = rectOf("popups/panel_setting/" + parts[i]);
    EXPECT_TRUE(inside(panel, a)) << parts[i] << " leaves the panel";
    for (std::size_t j = i + 1; j < parts.size(); ++j) {
      EXPECT_FALSE(a.overlaps(rectOf("popups/panel_setting/" + parts[j]))) << parts[i] << " / " << parts[j];
    }
  }
  EXPECT_EQ(list.hitTest(rectOf("canvas/bt_play").centre()), nullptr) << "the panel's dimmer shields the lobby";
  EXPECT_NE(list.hitTest(rectOf("popups/panel_setting/sound").centre()), nullptr);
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

// Back from a round left in play, the lobby says what became of it.
TEST_P(LobbyPictures, afterARoundLeftInPlayTheNoticeTellsWhatBecameOfIt) {
  useRealTable();
  open();
  press(button("canvas/bt_play"));
  ASSERT_TRUE(RazuzoManager::Instance);
  RazuzoManager& round = *RazuzoManager::Instance;
  ASSERT_TRUE(engine.runUntil([&] { return round.getGameState() == GameStates::PLAYER_BET; }, kFps * 10));
  round.onPlayerBet(0, 2000);
  ASSERT_TRUE(
      engine.runUntil([&] { return round.getGameState() == GameStates::PLAYER_DRAW_ONE_MORE_CARD; }, kFps * 20));
  round.onBackToLobby();
  engine.runFrames(kFps);
  ASSERT_TRUE(LobbyManager::Instance);
  ASSERT_TRUE(popup().isShown());
  EXPECT_EQ(popup().tx_msg->text.rfind("Your last round was played out: you bet 2,000 and ", 0), 0u)
      << popup().tx_msg->text;
  shoot("notice_after_left_round");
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
                         ::testing::Values(Screen{1280, 720, 1024, 768}, Screen{1024, 768, 2520, 1080},
                                           Screen{2520, 1080, 1024, 768}, Screen{2560, 1080, 1280, 720},
                                           Screen{800, 600, 2560, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
