// Every line of text the table draws, measured as the renderer lays it: inside the picture
// it is written on (a pill, a panel, a button, a key cap) or, with none, on the screen, and
// large enough to read, at the four screens players use.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/art.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/sdl/renderer.h"
#include "round/player_manager.h"
#include "tests/support/lobby_scene_fixture.h"
#include "tests/support/table_scene_fixture.h"

using namespace razuzo;
using platform::GameObject;
using platform::Rect;

namespace {

struct Screen {
  int width;
  int height;
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.width << "x" << s.height; }

std::string text(const Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.bottom) + ")-(" + std::to_string(r.right) + ", " +
         std::to_string(r.top) + ")";
}

// A line at least this many pixels high reads at arm's length (capitals of about 9 px).
constexpr float kSmallestLinePixels = 12.0f;
// Rounding of the layout to whole pixels and of the outline's width.
constexpr float kSlack = 0.03f;

// Draws frames of a scene off-screen and checks every line of text in them.
class TextChecker {
 public:
  TextChecker(platform::Engine& engine, Screen screen, std::string scene)
      : engine_(engine),
        screen_(screen),
        scene_(std::move(scene)),
        target_(screen.width, screen.height),
        camera_(screen.width, screen.height),
        renderer_(target_.renderer(), &engine.log(), &razuzo::content::artPictures()) {
    engine.setScreenSize(screen.width, screen.height);
  }

  // Draws the frame and checks every line of it; returns how many lines there were.
  int check(const std::string& moment) {
    SCOPED_TRACE(moment);
    const platform::DrawList list = platform::buildDrawList(engine_);
    renderer_.draw(list, camera_);
    const Rect screen = camera_.worldBounds();
    int lines = 0;
    for (const platform::sdl::Renderer::DrawnText& drawn : renderer_.drawnText()) {
      ++lines;
      const platform::DrawItem* item = list.find(drawn.object, platform::DrawKind::Text);
      const std::string what = drawn.object->name() + " \"" + (item ? item->text.text : "") + "\"";
      const platform::DrawItem* under = backing(list, drawn.object);
      const Rect box = under ? under->bounds : screen;
      EXPECT_TRUE(inside(drawn.bounds, box)) << what << " at " << text(drawn.bounds) << " leaves "
                                             << (under ? under->sprite : "the screen") << " " << text(box);
      EXPECT_TRUE(inside(drawn.bounds, screen)) << what << " at " << text(drawn.bounds) << " leaves the screen";
      EXPECT_GE(drawn.linePixels, kSmallestLinePixels) << what << " is too small to read";
    }
    target_.savePng(std::string(RAZUZO_TEST_OUTPUT) + "/text_" + scene_ + "_" + std::to_string(screen_.width) + "x" +
                    std::to_string(screen_.height) + "_" + moment + ".png");
    return lines;
  }

 private:
  // The picture a text is written on: the nearest object above it that draws one.
  static const platform::DrawItem* backing(const platform::DrawList& list, const GameObject* text) {
    for (const GameObject* up = text->parent(); up; up = up->parent()) {
      if (const platform::DrawItem* item = list.find(up, platform::DrawKind::Sprite)) return item;
    }
    return nullptr;
  }
  static bool inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left - kSlack && inner.right <= outer.right + kSlack &&
           inner.bottom >= outer.bottom - kSlack && inner.top <= outer.top + kSlack;
  }

  platform::Engine& engine_;
  Screen screen_;
  std::string scene_;
  platform::sdl::OffscreenTarget target_;
  platform::Camera camera_;
  platform::sdl::Renderer renderer_;
};

const auto kScreens = ::testing::Values(Screen{1280, 720}, Screen{1024, 768}, Screen{2560, 1080}, Screen{800, 600});
std::string screenName(const ::testing::TestParamInfo<Screen>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

class TextFit : public testing_support::TableRoundTest, public ::testing::WithParamInterface<Screen> {
 protected:
  int check(const std::string& moment) { return checker.check(moment); }
  TextChecker checker{engine, GetParam(), "table"};
};

// Bots with the longest names the game gives them, the user's soft hand ("8/18") with the
// insurance offered, a double after the insurance, and the showdown's amounts.
TEST_P(TextFit, noTextLeavesItsBoxAndAllOfItReads) {
  arrange({"AS", "7H"}, {"9C", "AD"}, {"3C"});
  open();
  for (int bot = 1; bot <= 4; ++bot) seats().onChangeInfoBot(bot);
  waitForBetting();
  EXPECT_GT(check("betting"), 10);
  press(betPanel().bt_money_small);
  waitForTurn();
  EXPECT_GT(check("soft_hand"), 10);
  press(actionPanel().bt_Insurance);
  runSeconds(1.2);
  press(actionPanel().bt_Double);
  runSeconds(1.5);
  check("insured_and_doubled");
  runUntilState(GameStates::SHOWDOWN);
  runSeconds(1.0);
  check("showdown");
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFit, kScreens, screenName);

class LobbyTextFit : public testing_support::LobbySceneTest, public ::testing::WithParamInterface<Screen> {
 protected:
  TextChecker checker{engine, GetParam(), "lobby"};
};

// The lobby of a rich player, its key badges and its settings.
TEST_P(LobbyTextFit, noTextLeavesItsBoxAndAllOfItReads) {
  storeUserMoney(1'234'567'890);
  open();
  runSeconds(0.5);
  EXPECT_GT(checker.check("open"), 5);
  press(button("canvas/bt_setting"));
  runSeconds(1.0);
  checker.check("settings");
}

INSTANTIATE_TEST_SUITE_P(Screens, LobbyTextFit, kScreens, screenName);

}  // namespace
