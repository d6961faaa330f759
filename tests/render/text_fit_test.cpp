// Every line of text the table draws, measured as the renderer lays it: inside the picture
// it is written on (a pill, a panel, a button, a key cap) or, with none, on the screen, and
// large enough to read, at the four screens players use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/art.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/drawable.h"
#include "platform/game_object.h"
#include "platform/image_element.h"
#include "platform/sdl/renderer.h"
#include "platform/text_label.h"
#include "round/player_manager.h"
#include "rules/money_text.h"
#include "table/controller/table_layout.h"
#include "table/effects/rising_amount.h"
#include "table/panels/action_advice.h"
#include "table/seats/player_controller.h"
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

// A change of a colour channel this large is paint; below it, the faint end of a glow or a
// shadow.
constexpr int kPaintedStep = 24;

// Two rectangles share more than the rounding of their edges.
bool meet(const Rect& a, const Rect& b) {
  return a.left < b.right - kSlack && b.left < a.right - kSlack && a.bottom < b.top - kSlack &&
         b.bottom < a.top - kSlack;
}

bool descends(const GameObject* object, const GameObject* ancestor) {
  for (const GameObject* up = object; up; up = up->parent()) {
    if (up == ancestor) return true;
  }
  return false;
}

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

  // Draws the frame, for a look at it without the checks.
  const std::vector<platform::sdl::Renderer::DrawnText>& draw() {
    list_ = platform::buildDrawList(engine_);
    renderer_.draw(list_, camera_);
    return renderer_.drawnText();
  }

  // Draws the frame and checks every line of it; returns how many lines there were.
  int check(const std::string& moment) {
    SCOPED_TRACE(moment);
    draw();
    const platform::DrawList& list = list_;
    const Rect screen = camera_.worldBounds();
    int lines = 0;
    const auto& all = renderer_.drawnText();
    for (const platform::sdl::Renderer::DrawnText& drawn : all) {
      ++lines;
      const std::string what = describe(list, drawn.object);
      // Two lines on one another read as neither, unless a picture drawn between them (a
      // popup's panel or its dimmer) covers where they meet.
      for (const platform::sdl::Renderer::DrawnText& other : all) {
        if (&other == &drawn) break;
        EXPECT_FALSE(meet(drawn.bounds, other.bounds) && !coveredBetween(list, drawn.object, other.object))
            << what << " at " << text(drawn.bounds) << " lies on " << describe(list, other.object) << " at "
            << text(other.bounds);
      }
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
  // The frame of the last check.
  const platform::DrawList& drawn() const { return list_; }

  // The pixels that two sets of pictures both paint where their boxes meet: each is drawn
  // without the other, and paints a pixel where it changes what lies beneath.
  int sharedPixels(const std::vector<platform::Drawable*>& a, const std::vector<platform::Drawable*>& b,
                   const Rect& where) {
    const auto frameWith = [&](bool withA, bool withB) {
      for (platform::Drawable* d : a) d->setEnabled(withA);
      for (platform::Drawable* d : b) d->setEnabled(withB);
      renderer_.draw(platform::buildDrawList(engine_), camera_);
      const platform::Vec2 topLeft = camera_.worldToScreen({where.left, where.top});
      const platform::Vec2 bottomRight = camera_.worldToScreen({where.right, where.bottom});
      std::vector<std::uint32_t> pixels;
      for (int y = std::max(0, static_cast<int>(topLeft.y));
           y < std::min(screen_.height, static_cast<int>(bottomRight.y) + 1); ++y) {
        for (int x = std::max(0, static_cast<int>(topLeft.x));
             x < std::min(screen_.width, static_cast<int>(bottomRight.x) + 1); ++x)
          pixels.push_back(target_.pixel(x, y));
      }
      return pixels;
    };
    const std::vector<std::uint32_t> neither = frameWith(false, false);
    const std::vector<std::uint32_t> onlyA = frameWith(true, false);
    const std::vector<std::uint32_t> onlyB = frameWith(false, true);
    frameWith(true, true);
    const auto paints = [](std::uint32_t over, std::uint32_t under) {
      for (int shift = 8; shift < 32; shift += 8) {
        const int change = static_cast<int>((over >> shift) & 0xFF) - static_cast<int>((under >> shift) & 0xFF);
        if (std::abs(change) > kPaintedStep) return true;
      }
      return false;
    };
    int shared = 0;
    for (std::size_t i = 0; i < neither.size(); ++i) {
      if (paints(onlyA[i], neither[i]) && paints(onlyB[i], neither[i])) ++shared;
    }
    return shared;
  }

 private:
  // The picture a text is written on: the nearest object above it that draws one.
  static const platform::DrawItem* backing(const platform::DrawList& list, const GameObject* text) {
    for (const GameObject* up = text->parent(); up; up = up->parent()) {
      if (const platform::DrawItem* item = list.find(up, platform::DrawKind::Sprite)) return item;
    }
    return nullptr;
  }
  static bool coveredBetween(const platform::DrawList& list, const GameObject* a, const GameObject* b) {
    const platform::DrawItem* first = list.find(a, platform::DrawKind::Text);
    const platform::DrawItem* second = list.find(b, platform::DrawKind::Text);
    if (!first || !second) return false;
    if (second < first) std::swap(first, second);
    const Rect where{
        std::max(first->bounds.left, second->bounds.left), std::max(first->bounds.bottom, second->bounds.bottom),
        std::min(first->bounds.right, second->bounds.right), std::min(first->bounds.top, second->bounds.top)};
    for (const platform::DrawItem* item = first + 1; item < second; ++item) {
      if (item->kind == platform::DrawKind::Sprite && inside(where, item->bounds)) return true;
    }
    return false;
  }
  static std::string describe(const platform::DrawList& list, const GameObject* object) {
    const platform::DrawItem* item = list.find(object, platform::DrawKind::Text);
    return object->name() + " \"" + (item ? item->text.text : "") + "\"";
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
  platform::DrawList list_;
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
// insurance offered and the advice on every button, a double after the insurance, and the
// showdown's amounts.
TEST_P(TextFit, noTextLeavesItsBoxAndAllOfItReads) {
  engine.settings().setInt(ActionAdvice::KEY_ADVICE, static_cast<int>(AdviceMode::EXACT));
  arrange({"AS", "7H"}, {"9C", "AD"}, {"3C"});
  open();
  for (int bot = 1; bot <= 4; ++bot) seats().onChangeInfoBot(bot);
  waitForBetting();
  EXPECT_GT(check("betting"), 10);
  press(betPanel().bt_money_small);
  waitForTurn();
  EXPECT_GT(check("soft_hand"), 10);
  int adviceLines = 0;
  for (const platform::DrawItem& item : checker.drawn().items) {
    if (item.kind == platform::DrawKind::Text && item.object->name() == "tx_advice" && !item.text.text.empty() &&
        descends(item.object, &actionPanel().gameObject()))
      ++adviceLines;
  }
  EXPECT_EQ(adviceLines, 4) << "hit, stand, double and insurance each show their value";
  press(actionPanel().bt_Insurance);
  runSeconds(1.2);
  press(actionPanel().bt_Double);
  runSeconds(1.5);
  check("insured_and_doubled");
  runUntilState(GameStates::SHOWDOWN);
  runSeconds(1.0);
  check("showdown");
}

// The user's stamp and the tag with its amount, each clear of the other and of every other
// picture but the felt's print and the user's own seat, after a loss and after a round that
// ends level.
TEST_P(TextFit, theUsersAmountStandsBesideItsStampAndALevelRoundSaysSo) {
  open();
  const auto standAndLook = [&](const char* moment, bool level) {
    SCOPED_TRACE(moment);
    waitForBetting();
    press(betPanel().bt_money_small);
    waitForTurn();
    press(actionPanel().bt_Stand);
    runUntilState(GameStates::SHOWDOWN);
    runSeconds(2.0);
    check(moment);
    const platform::DrawList& frame = checker.drawn();
    const platform::DrawItem* tag = nullptr;
    for (const platform::DrawItem& item : frame.items) {
      if (item.object->name() == "amount_tag" && item.kind == platform::DrawKind::Sprite) tag = &item;
    }
    ASSERT_NE(tag, nullptr);
    const platform::DrawItem* amount = frame.find(tag->object->findChild("tx_result_amount"), platform::DrawKind::Text);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text.text, level ? "Bet back" : MoneyText::change(-round().mapBet.at(0)));
    const GameObject* userSeat = &dynamic_cast<PlayerController*>(seats().listGamePlayer[0])->gameObject();
    GameObject* tagObject = const_cast<GameObject*>(tag->object);
    GameObject* stampObject = tagObject->parent();
    const platform::DrawItem* stamp = frame.find(stampObject);
    ASSERT_NE(stamp, nullptr);
    EXPECT_FALSE(meet(tag->bounds, stamp->bounds)) << "the tag stands beside its stamp, not on it";
    // Each of them against every picture whose box it meets, but the felt and the user's seat.
    const std::vector<std::pair<std::vector<platform::Drawable*>, const platform::DrawItem*>> mine{
        {{stampObject->getComponent<platform::ImageElement>()}, stamp},
        {{tagObject->getComponent<platform::ImageElement>(),
          tagObject->findChild("tx_result_amount")->getComponent<platform::TextLabel>()},
         tag}};
    struct Meeting {
      std::vector<platform::Drawable*> picture;
      const platform::DrawItem* item;
      std::vector<platform::Drawable*> other;
      std::string what;
      Rect where;
    };
    std::vector<Meeting> meetings;
    for (const auto& [picture, item] : mine) {
      for (const platform::DrawItem& other : frame.items) {
        if (other.kind != platform::DrawKind::Sprite || other.layer == LAYER_FELT || other.object == item->object ||
            descends(other.object, stampObject) || descends(other.object, userSeat) ||
            !meet(item->bounds, other.bounds))
          continue;
        const Rect where{
            std::max(item->bounds.left, other.bounds.left), std::max(item->bounds.bottom, other.bounds.bottom),
            std::min(item->bounds.right, other.bounds.right), std::min(item->bounds.top, other.bounds.top)};
        meetings.push_back({picture,
                            item,
                            {other.object->getComponent<platform::ImageElement>()},
                            other.sprite + " of " + other.object->name(),
                            where});
      }
    }
    for (const Meeting& meeting : meetings) {
      if (!meeting.other.front()) continue;
      EXPECT_EQ(checker.sharedPixels(meeting.picture, meeting.other, meeting.where), 0)
          << meeting.item->object->name() << " lies on " << meeting.what;
    }
    runUntilState(GameStates::GAME_START);
  };
  arrange({"10S", "6H"}, {"9C", "8D"});
  standAndLook("lose", false);
  arrange({"10S", "8H"}, {"10C", "8D"});
  standAndLook("level", true);
}

// The settings panel over the betting, and the comfort panel on it, with their keys' caps.
TEST_P(TextFit, theSettingsAndComfortPanelsFitWithTheirKeys) {
  open();
  waitForBetting();
  press(engine.find("canvas/setting"));
  runSeconds(1.0);
  EXPECT_GT(check("settings"), 10);
  press(engine.find("popups/panel_setting/comfort"));
  check("comfort");
}

// A bot's amount rises into its place above the bot's name: at every frame of its rise it
// meets no other line of text and paints no pixel that a seat's avatar, ring or stamp, a card
// or any other picture paints; at rest every line of the table reads.
TEST_P(TextFit, aBotsAmountRisesClearOfItsSeatAndTheCards) {
  arrange({"10S", "6H"}, {"9C", "8D"});
  open();
  betSmall();
  waitForTurn();
  press(actionPanel().bt_Stand);
  const auto botAmounts = [&] {
    std::vector<GameObject*> amounts;
    if (const GameObject* trash = engine.find("labels/trash_canvas")) {
      for (std::size_t i = 0; i < trash->childCount(); ++i) {
        if (trash->child(i)->name() == "tx_result_amount") amounts.push_back(trash->child(i));
      }
    }
    return amounts;
  };
  runUntil([&] { return botAmounts().size() == 4; });
  const int frames = static_cast<int>(RisingAmount::RISE_SECONDS * kFps) + 3;
  for (int frame = 0; frame <= frames; frame += 3) {
    SCOPED_TRACE("frame " + std::to_string(frame) + " of the rise");
    struct Meeting {
      platform::Drawable* amount;
      platform::Drawable* other;
      std::string what;
      Rect where;
    };
    std::vector<Meeting> meetings;
    const std::vector<platform::sdl::Renderer::DrawnText> texts = checker.draw();
    for (GameObject* amount : botAmounts()) {
      auto* label = amount->getComponent<platform::TextLabel>();
      const auto ink = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.object == amount; });
      if (ink == texts.end()) continue;
      EXPECT_GE(ink->linePixels, kSmallestLinePixels) << label->text << " is too small to read";
      for (const auto& other : texts) {
        EXPECT_TRUE(other.object == amount || !meet(ink->bounds, other.bounds))
            << label->text << " at " << text(ink->bounds) << " lies on " << other.object->name() << " at "
            << text(other.bounds);
      }
      for (const platform::DrawItem& item : checker.drawn().items) {
        if (item.kind != platform::DrawKind::Sprite || item.layer == LAYER_FELT || !meet(ink->bounds, item.bounds))
          continue;
        const Rect& a = ink->bounds;
        const Rect& b = item.bounds;
        meetings.push_back({label,
                            item.object->getComponent<platform::Drawable>(),
                            label->text + " lies on " + item.sprite + " of " + item.object->name(),
                            {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
                             std::min(a.top, b.top)}});
      }
    }
    for (const Meeting& meeting : meetings) {
      if (meeting.other)
        EXPECT_EQ(checker.sharedPixels({meeting.amount}, {meeting.other}, meeting.where), 0) << meeting.what;
    }
    runSeconds(3.0 / kFps);
  }
  check("bot_amounts");
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFit, kScreens, screenName);

class LobbyTextFit : public testing_support::LobbySceneTest, public ::testing::WithParamInterface<Screen> {
 protected:
  TextChecker checker{engine, GetParam(), "lobby"};
};

// The lobby of a rich player, its key badges, and its settings, comfort and statistics panels
// with their keys' caps.
TEST_P(LobbyTextFit, noTextLeavesItsBoxAndAllOfItReads) {
  storeUserMoney(1'234'567'890);
  open();
  runSeconds(0.5);
  EXPECT_GT(checker.check("open"), 5);
  press(button("canvas/bt_setting"));
  runSeconds(1.0);
  checker.check("settings");
  press(button("popups/panel_setting/comfort"));
  checker.check("comfort");
  press(button("popups/panel_setting/comfort_panel/close"));
  press(button("popups/panel_setting/close"));
  runSeconds(1.0);
  press(button("canvas/bt_statistics"));
  checker.check("statistics");
}

INSTANTIATE_TEST_SUITE_P(Screens, LobbyTextFit, kScreens, screenName);

}  // namespace
