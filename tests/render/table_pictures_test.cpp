// The real table scene drawn off-screen: what a player would notice in the pixels, and
// pictures of a round's key moments for a person to look at (saved beside the tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/art.h"
#include "content/art_catalogue.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/sdl/renderer.h"
#include "table/cards/razuzo_card_manager.h"
#include "table/chips/razuzo_chip_manager.h"
#include "tests/support/table_scene_fixture.h"

using namespace razuzo;
using content::Art;
using platform::GameObject;
using platform::Rect;
using platform::Vec2;

namespace {

struct Screen {
  int width;
  int height;
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.width << "x" << s.height; }

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool red() const { return r > 150 && g < 90 && b < 90; }
  bool dark() const { return r < 70 && g < 70 && b < 70; }
  bool white() const { return r > 220 && g > 220 && b > 220; }
};

// What a region of pixels holds, as a player would sum it up.
struct Ink {
  int pixels = 0;
  int red = 0;
  int dark = 0;
  int white = 0;
  double r = 0, g = 0, b = 0;  // mean colour
  double share(int count) const { return pixels ? static_cast<double>(count) / pixels : 0.0; }
};

class TablePictures : public testing_support::TableRoundTest {
 protected:
  explicit TablePictures(Screen screen = {1280, 720})
      : screen_(screen), target(screen.width, screen.height), camera(screen.width, screen.height) {
    engine.setScreenSize(screen.width, screen.height);
  }

  void draw() {
    list = platform::buildDrawList(engine);
    renderer.draw(list, camera);
  }
  void shoot(const std::string& moment) {
    draw();
    save(moment);
  }
  void save(const std::string& moment) {
    const std::string name =
        "table_" + std::to_string(screen_.width) + "x" + std::to_string(screen_.height) + "_" + moment + ".png";
    EXPECT_TRUE(target.savePng(std::string(RAZUZO_TEST_OUTPUT) + "/" + name));
  }

  GameObject& card(int playerId, std::size_t index) {
    return *RazuzoCardManager::Instance->mapPlayerIdCardStack.at(playerId)->child(index);
  }
  // Where a card is drawn, from this frame's draw list.
  Rect rectOf(const GameObject& object) const {
    const platform::DrawItem* item = list.find(&object);
    EXPECT_NE(item, nullptr) << object.name() << " is not drawn";
    return item ? item->bounds : Rect{};
  }
  // Inside the part of a card that shows beside the next card of the fan, away from
  // its border and index.
  static constexpr float kStripLeft = 0.12f, kStripRight = 0.27f, kStripBottom = 0.25f, kStripTop = 0.6f;
  static Rect strip(const Rect& card) {
    return {card.left + card.width() * kStripLeft, card.bottom + card.height() * kStripBottom,
            card.left + card.width() * kStripRight, card.bottom + card.height() * kStripTop};
  }
  static Rect topLeftCorner(const Rect& card) {
    return {card.left, card.top - card.height() * 0.3f, card.left + card.width() * 0.28f, card.top};
  }

  Ink inkIn(const Rect& world) const {
    const Vec2 a = camera.worldToScreen({world.left, world.top});
    const Vec2 b = camera.worldToScreen({world.right, world.bottom});
    Ink ink;
    for (int y = static_cast<int>(a.y) + 1; y < static_cast<int>(b.y) - 1; ++y) {
      for (int x = static_cast<int>(a.x) + 1; x < static_cast<int>(b.x) - 1; ++x) {
        const std::uint32_t p = target.pixel(x, y);
        const Rgb c{static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
        ++ink.pixels;
        ink.red += c.red();
        ink.dark += c.dark();
        ink.white += c.white();
        ink.r += c.r;
        ink.g += c.g;
        ink.b += c.b;
      }
    }
    if (ink.pixels) {
      ink.r /= ink.pixels;
      ink.g /= ink.pixels;
      ink.b /= ink.pixels;
    }
    return ink;
  }

  // The mean colour of the same strip, straight from the art.
  static Ink artStrip(const std::string& sprite) {
    constexpr int kW = 100, kH = 140;
    const std::optional<platform::paint::ArtImage> art = razuzo::content::drawArt(sprite, kW, kH);
    Ink ink;
    if (!art) return ink;
    // Rows counted from the top in the picture, from the bottom in the world.
    for (int y = static_cast<int>(kH * (1.0f - kStripTop)); y < static_cast<int>(kH * (1.0f - kStripBottom)); ++y) {
      for (int x = static_cast<int>(kW * kStripLeft); x < static_cast<int>(kW * kStripRight); ++x) {
        const std::uint32_t p = art->pixels[static_cast<std::size_t>(y * art->width + x)];
        ++ink.pixels;
        ink.r += (p >> 16) & 0xFF;
        ink.g += (p >> 8) & 0xFF;
        ink.b += p & 0xFF;
      }
    }
    ink.r /= std::max(ink.pixels, 1);
    ink.g /= std::max(ink.pixels, 1);
    ink.b /= std::max(ink.pixels, 1);
    return ink;
  }
  static double colourDistance(const Ink& a, const Ink& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  }

  // The sprites that have no art, as the renderer reports them.
  std::vector<std::string> missingArt() {
    std::vector<std::string> missing;
    for (const std::string& line : engine.log().lines()) {
      if (line.starts_with("no art for sprite")) missing.push_back(line);
    }
    return missing;
  }

  Screen screen_;
  platform::sdl::OffscreenTarget target;
  platform::Camera camera;
  platform::sdl::Renderer renderer{target.renderer(), &engine.log(), &razuzo::content::artPictures()};
  platform::DrawList list;
};

TEST_F(TablePictures, aDealtTableShowsTheUsersFacesTheChosenBackAndRedSuitsInRed) {
  engine.settings().setInt(Const::KEY_BG_SETTING, 1);
  arrange({"5S", "6H"}, {"9C", "8D"});
  open();
  betSmall();
  waitForTurn();
  draw();
  save("dealt");

  const Rect fivePlace = rectOf(card(0, 0));
  const Rect sixPlace = rectOf(card(0, 1));
  const Ink six = inkIn(sixPlace);
  EXPECT_GT(six.share(six.white), 0.5) << "the user's newest card lies face up, white, where the stack is";
  const Ink sixIndex = inkIn(topLeftCorner(sixPlace));
  EXPECT_GT(sixIndex.red, 20) << "the six of hearts has a red index";
  EXPECT_EQ(sixIndex.dark, 0);
  const Ink fiveIndex = inkIn(topLeftCorner(fivePlace));
  EXPECT_GT(fiveIndex.dark, 20) << "the five of spades' index shows beside the six, in black";
  EXPECT_EQ(fiveIndex.red, 0);

  // The hole card is the dealer's first card: its left strip shows beside the up card.
  const Ink drawnHole = inkIn(strip(rectOf(card(5, 0))));
  const Ink chosenBack = artStrip(content::sprite(Art::CardBack, 1).name);
  const Ink otherBack = artStrip(content::sprite(Art::CardBack, 0).name);
  EXPECT_LT(colourDistance(drawnHole, chosenBack), colourDistance(drawnHole, otherBack))
      << "the hole card shows the back of the chosen table";
  EXPECT_LT(drawnHole.share(drawnHole.white), 0.5);

  press(actionPanel().bt_Stand);
  runUntil(
      [&] { return std::find(roundLog.events.begin(), roundLog.events.end(), "reveal") != roundLog.events.end(); });
  runSeconds(1.5);
  draw();
  save("dealt_revealed");
  const Ink revealed = inkIn(strip(rectOf(card(5, 0))));
  EXPECT_GT(revealed.share(revealed.white), 0.4) << "after the reveal the hole card is a face";
  EXPECT_EQ(missingArt(), std::vector<std::string>{}) << "every picture of the table has its art";
}

// A landed chip is at least 36 px across at 1280x720, so its amount reads.
TEST_F(TablePictures, aChipOnTheTableIsLargeEnoughToRead) {
  arrange({"5S", "6H"}, {"9C", "8D"});
  open();
  betSmall();
  waitForTurn();
  draw();
  const GameObject& chip = *RazuzoChipManager::Instance->mapPlayerChipBet.at(0)->child(0);
  EXPECT_GE(rectOf(chip).width() * camera.pixelsPerUnit(), 36.0f);
}

struct Letterboxed {
  Screen screen;
  int x;  // a pixel inside a bar
  int y;
};

class TableLetterbox : public TablePictures, public ::testing::WithParamInterface<Letterboxed> {
 protected:
  TableLetterbox() : TablePictures(GetParam().screen) {}
};

// Past 21:9, or below 4:3, the view keeps its aspect; the bars beside it show the cloth's
// edge in the cloth's colour, not black.
TEST_P(TableLetterbox, theBarsShowTheClothsEdge) {
  engine.settings().setInt(Const::KEY_BG_SETTING, 2);  // the red cloth
  open();
  waitForBetting();
  draw();
  save("letterbox");
  const std::uint32_t p = target.pixel(GetParam().x, GetParam().y);
  const int r = static_cast<int>(p >> 24);
  const int g = static_cast<int>((p >> 16) & 0xFF);
  const int b = static_cast<int>((p >> 8) & 0xFF);
  EXPECT_GT(r, 8) << "not a black bar";
  EXPECT_GT(r, g);
  EXPECT_GT(r, b) << "the red cloth's edge";
}

INSTANTIATE_TEST_SUITE_P(Screens, TableLetterbox,
                         ::testing::Values(Letterboxed{{2560, 1080}, 3, 540}, Letterboxed{{1280, 1024}, 640, 5}),
                         [](const ::testing::TestParamInfo<Letterboxed>& info) {
                           return std::to_string(info.param.screen.width) + "x" +
                                  std::to_string(info.param.screen.height);
                         });

class TableMoments : public TablePictures, public ::testing::WithParamInterface<Screen> {
 protected:
  TableMoments() : TablePictures(GetParam()) {}
  bool logged(const char* event) const {
    return std::find(roundLog.events.begin(), roundLog.events.end(), event) != roundLog.events.end();
  }
};

// Three rounds and the settings pause, drawn at the moments a player looks at: betting,
// cards in flight, the user's turn, an insurance then a double, the revealed dealer, a win
// with chips flying, a bust, a loss, a draw.
TEST_P(TableMoments, aRoundAsAPlayerSeesIt) {
  arrange({"5S", "6H"}, {"7D", "AC"}, {"10C"});
  open();
  waitForBetting();
  runSeconds(1.0);
  shoot("01_betting");
  press(betPanel().bt_money_small);
  runUntilState(GameStates::DEAL_CARDS);
  runSeconds(0.75);
  shoot("02_cards_in_flight");
  waitForTurn();
  shoot("03_action_panel");
  press(actionPanel().bt_Insurance);
  runSeconds(1.2);
  shoot("04_insurance");
  press(actionPanel().bt_Double);
  runSeconds(1.5);
  shoot("04_insurance_then_double");
  runUntil([&] { return logged("reveal"); });
  runSeconds(1.2);
  shoot("05_dealer_revealed");
  runUntilState(GameStates::SHOWDOWN);
  runSeconds(1.5);
  shoot("06_win_effects");
  runSeconds(1.5);
  shoot("07_win_chips_flying");
  runUntil([&] { return logCount("show down") == 1; });

  arrange({"10S", "6H"}, {"9C", "8D"}, {"KC"});
  waitForTurn();
  press(actionPanel().bt_Hit);
  runSeconds(1.5);
  shoot("08_bust");
  runUntilState(GameStates::SHOWDOWN);
  runSeconds(1.5);
  shoot("09_lose");
  runUntil([&] { return logCount("show down") == 2; });

  arrange({"10S", "8H"}, {"10C", "8D"});
  waitForTurn();
  press(actionPanel().bt_Stand);
  runUntilState(GameStates::SHOWDOWN);
  runSeconds(1.5);
  shoot("10_draw");
  runUntil([&] { return logCount("show down") == 3; });

  press(engine.find("canvas/setting"));
  runSeconds(1.0);
  shoot("11_settings_pause");
  EXPECT_EQ(engine.timeScale(), 0.0f);
  press(engine.find("popups/panel_setting/exit"));
  runSeconds(0.2);
  shoot("12_leave_confirmation");
  EXPECT_TRUE(engine.find("popups/panel_setting/confirm_leave")->activeSelf());
  EXPECT_EQ(engine.sceneName(), kTableSceneName) << "leaving waits for the answer";
  EXPECT_EQ(missingArt(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Screens, TableMoments,
                         ::testing::Values(Screen{1280, 720}, Screen{1024, 768}, Screen{2560, 1080}, Screen{800, 600}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
