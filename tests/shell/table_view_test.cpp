// The table as the draw list sees it: what lies over what while a round is played, and
// where the seats, hands and chips stand at the aspects of phones, tablets and desktops.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/art_catalogue.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "table/cards/razuzo_card_manager.h"
#include "table/cards/stack_card_clips.h"
#include "table/chips/chip_controller.h"
#include "table/chips/razuzo_chip_manager.h"
#include "table/chips/roru_money_bet_view_controller.h"
#include "table/controller/table_layout.h"
#include "tests/support/table_scene_fixture.h"

namespace platform {
// Defined in namespace platform so that argument-dependent lookup finds it when a Rect is streamed
// into a failure message. It prints the lower left corner, then the upper right: Rect{0, 1, 2, 3}
// reads as [0, 1 .. 2, 3].
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "[" << r.left << ", " << r.bottom << " .. " << r.right << ", " << r.top << "]";
}
}  // namespace platform

using namespace razuzo;
using content::Art;
using platform::DrawItem;
using platform::DrawKind;
using platform::DrawList;
using platform::GameObject;
using platform::Rect;

namespace {

// Climbs the parent chain, starting with the object itself, so a root counts as part of its own
// subtree. A null object or a null root gives false.
bool within(const GameObject* object, const GameObject* root) {
  for (; object; object = object->parent()) {
    if (object == root) return true;
  }
  return false;
}

Rect unite(const Rect& a, const Rect& b) {
  // A rectangle with neither width nor height is the empty start value of a running union, so it
  // must not pull the result towards the origin. Only a gets this test, which is why the
  // accumulator is passed first. Uniting {0, 0, 2, 1} with {1, -1, 3, 0.5} gives {0, -1, 3, 1}.
  if (a.width() <= 0.0f && a.height() <= 0.0f) return b;
  return {std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right), std::max(a.top, b.top)};
}

// Adds measuring helpers to the round fixture: a draw list is taken at one moment, then reduced to
// rectangles for questions of overlap or to indices for questions of what covers what.
class TableView : public testing_support::TableRoundTest {
 protected:
  // The list is a snapshot, so a test has to call this again after running frames or pressing a
  // button.
  DrawList draw() { return platform::buildDrawList(engine); }

  // Every drawn item of a subtree, as one rectangle.
  static Rect boundsOf(const DrawList& list, const GameObject* root,
                       const std::function<bool(const DrawItem&)>& keep = {}) {
    Rect rect;
    for (const DrawItem& item : list.items) {
      // Hit items are left out because they answer presses and are not part of the picture. An
      // empty keep accepts the whole subtree.
      if (item.kind == DrawKind::Hit || !within(item.object, root) || (keep && !keep(item))) continue;
      rect = unite(rect, item.bounds);
    }
    // When nothing matched, this is still the default Rect.
    return rect;
  }
  // The indices in draw order of the items that pass a test.
  static std::vector<int> indicesOf(const DrawList& list, const std::function<bool(const DrawItem&)>& keep) {
    // The indices come out ascending, so front() is the group's lowest item and back() its
    // topmost. One group lies wholly under another when its back() is less than the other's
    // front(). Skipped Hit items still take up an index, which leaves the order intact.
    std::vector<int> indices;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      if (list.items[i].kind != DrawKind::Hit && keep(list.items[i])) indices.push_back(static_cast<int>(i));
    }
    return indices;
  }
  static bool isChip(const DrawItem& item) { return item.object->getComponent<ChipController>() != nullptr; }
  // Deck items are told apart by their object's name, so that the pile cards are dealt from is not
  // taken for cards in a hand.
  static bool isCard(const DrawItem& item) { return item.sprite.starts_with("card/") && !isDeck(item); }
  static bool isDeck(const DrawItem& item) { return item.object->name().starts_with("deck_card"); }

  GameObject& seat(int id) { return *engine.find("table/seats/seat_" + std::to_string(id)); }
  RazuzoCardManager& cardViews() { return *RazuzoCardManager::Instance; }
  RazuzoChipManager& chipViews() { return *RazuzoChipManager::Instance; }

  // Where a hand of five cards would lie: the widest a hand grows.
  Rect fullHand(int id) {
    GameObject& stack = *cardViews().mapPlayerIdCardStack.at(id);
    const platform::Vec3 at = stack.position();
    const platform::Vec3 scale = stack.worldScale();
    Rect rect;
    for (int i = 0; i < 5; ++i) {
      // Slot offsets are in the stack's own units, so they are scaled before being added to its
      // world position, and the card is centred on the result. At a scale of 0.5 a slot offset of
      // 2 moves the card by 1, and its half width is a quarter of TableSizes::card.x.
      const platform::Vec3 slot = StackCardClips::slot(i);
      const float x = at.x + slot.x * scale.x;
      const float y = at.y + slot.y * scale.y;
      const float halfW = TableSizes::card.x * scale.x * 0.5f;
      const float halfH = TableSizes::card.y * scale.y * 0.5f;
      rect = unite(rect, Rect{x - halfW, y - halfH, x + halfW, y + halfH});
    }
    return rect;
  }
};

TEST_F(TableView, inPlayAFlyingCardDrawsOverTheHandsChipsOverTheFeltAndPanelsOverAll) {
  open();
  betSmall();
  runUntilState(GameStates::DEAL_CARDS);
  // Into the deal: some cards have landed, one is on its way.
  DrawList list;
  std::vector<int> flying;
  // The condition redraws on each check and leaves list and flying as they were when it held. The
  // groups gathered below must come from that same list, since indices from different snapshots
  // cannot be compared.
  runUntil([&] {
    list = draw();
    flying = indicesOf(list, [](const DrawItem& item) { return item.layer == LAYER_FLYING_CARDS; });
    // Asking for both groups at once also guarantees that flying and resting are not empty when
    // front() and back() are called on them.
    return !flying.empty() &&
           !indicesOf(list, [](const DrawItem& item) { return isCard(item) && item.layer == LAYER_CARDS; }).empty();
  });
  const std::vector<int> resting =
      indicesOf(list, [](const DrawItem& item) { return isCard(item) && item.layer == LAYER_CARDS; });
  const std::vector<int> chips = indicesOf(list, isChip);
  const std::vector<int> felt = indicesOf(list, [](const DrawItem& item) {
    return item.sprite.starts_with(content::artEntry(Art::Background).name) || item.sprite.starts_with("felt/");
  });
  const std::vector<int> seats =
      indicesOf(list, [&](const DrawItem& item) { return within(item.object, engine.find("table/seats")); });
  const std::vector<int> panels =
      indicesOf(list, [&](const DrawItem& item) { return within(item.object, engine.find("canvas")); });
  const std::vector<int> popups =
      indicesOf(list, [&](const DrawItem& item) { return within(item.object, engine.find("popups")); });
  // Calling front() or back() on an empty vector is undefined, so the test stops here if either
  // group is missing.
  ASSERT_FALSE(chips.empty());
  ASSERT_FALSE(panels.empty());

  EXPECT_LT(felt.back(), seats.front()) << "the cloth lies under everything";
  EXPECT_LT(seats.back(), resting.front());
  EXPECT_LT(resting.back(), chips.front()) << "a pile crossing a hand lies on its cards";
  EXPECT_LT(chips.back(), flying.front()) << "a card on its way passes over everything on the table";
  EXPECT_LT(flying.back(), panels.front()) << "but under the buttons";
  // Popups may contribute no items during play, so their order is checked only if there are some.
  if (!popups.empty()) EXPECT_LT(panels.back(), popups.front());
  // The flying group was picked by layer alone, so this shows that nothing but card sprites is on
  // that layer.
  for (int flyingIndex : flying) {
    EXPECT_TRUE(list.items[static_cast<std::size_t>(flyingIndex)].sprite.starts_with("card/")) << "only cards fly here";
  }

  // Once landed, the card is back among the hands.
  runUntil([&] { return cardViews().isDistributeDone; });
  list = draw();
  EXPECT_TRUE(indicesOf(list, [](const DrawItem& item) { return item.layer == LAYER_FLYING_CARDS; }).empty());
}

TEST_F(TableView, aBetLabelsTextNeverLiesOnItsChipsNorTheInsuranceOnTheBet) {
  storeUserMoney(10'000);
  arrange({"5S", "6H"}, {"7D", "AC"}, {"10C"});
  open();
  betSmall();
  waitForTurn();
  // Seat 0 takes insurance and then doubles, so that its bet pile, its insurance pile and both
  // labels are on the table together.
  press(actionPanel().bt_Insurance);
  runSeconds(1.0);
  press(actionPanel().bt_Double);
  runSeconds(2.0);  // every chip has landed
  const DrawList list = draw();
  // Measures only the label's text item, not the whole label. A missing item is recorded as a
  // failure and yields an empty rectangle, so the remaining seats are still checked.
  auto textOf = [&](const GameObject* label) {
    const DrawItem* item =
        list.find(&label->getComponent<RoruMoneyBetViewController>()->txViewMoney->gameObject(), DrawKind::Text);
    EXPECT_NE(item, nullptr);
    return item ? item->bounds : Rect{};
  };
  int labels = 0;
  for (const auto& [id, stack] : chipViews().mapPlayerChipBet) {
    const Rect text = textOf(chipViews().mapPlayerViewBet.at(id));
    ++labels;
    for (const GameObject* chip : stack->children()) {
      const DrawItem* item = list.find(chip);
      ASSERT_NE(item, nullptr);
      EXPECT_FALSE(item->bounds.overlaps(text)) << "seat " << id << ": chip " << item->bounds << " on text " << text;
    }
  }
  // Without this count, an empty bet map would skip the loop and the test would pass having
  // compared nothing.
  EXPECT_EQ(labels, 5);
  // An assertion rather than an expectation, because at(0) below throws if the entry is absent.
  ASSERT_TRUE(chipViews().mapPlayerViewInsurance.contains(0));
  const Rect insurance = textOf(chipViews().mapPlayerViewInsurance.at(0));
  EXPECT_FALSE(insurance.overlaps(textOf(chipViews().mapPlayerViewBet.at(0))))
      << "the insurance's label and the doubled bet's each have their place";
  for (const GameObject* chip : chipViews().mapPlayerChipInsurance.at(0)->children()) {
    const Rect bounds = list.find(chip)->bounds;
    EXPECT_FALSE(bounds.overlaps(textOf(chipViews().mapPlayerViewBet.at(0))));
    EXPECT_FALSE(bounds.overlaps(insurance)) << "the insurance's amount stands beside its own chips";
    for (const GameObject* betChip : chipViews().mapPlayerChipBet.at(0)->children()) {
      EXPECT_FALSE(bounds.overlaps(list.find(betChip)->bounds)) << "the insurance's pile has its own spot";
    }
  }
}

// Presses reach what a player sees on top: the quick bets while they show, the settings
// button under nothing, and nothing under the settings panel but the panel's own buttons.
TEST_F(TableView, aPressReachesOnlyAVisibleButtonOnTop) {
  open();
  waitForBetting();
  // Reads the object's position at the moment of the call, dropping z, to give the point a press
  // would land on.
  auto at = [&](const char* path) {
    const platform::Vec3 p = engine.find(path)->position();
    return platform::Vec2{p.x, p.y};
  };
  GameObject* settingsButton = engine.find("canvas/setting");
  GameObject* smallBet = betPanel().bt_money_small;
  DrawList list = draw();
  EXPECT_EQ(list.hitTest(at("canvas/setting")), settingsButton);
  EXPECT_EQ(list.hitTest({smallBet->position().x, smallBet->position().y}), smallBet);
  EXPECT_EQ(list.hitTest({0.0f, 6.4f}), nullptr) << "the dealer's place is cloth";
  // Popup items may be in the draw list while closed, so being hidden means an alpha of zero, not
  // absence.
  for (const DrawItem& item : list.items) {
    if (within(item.object, engine.find("popups"))) EXPECT_EQ(item.colour.a, 0.0f) << item.object->name() << " shows";
  }

  // Kept from before the press, because the button may move with its panel and the later check is
  // about the place where it used to show.
  const platform::Vec2 betPlace{smallBet->position().x, smallBet->position().y};
  press(smallBet);
  runSeconds(0.5);  // the panel has slid away
  list = draw();
  EXPECT_EQ(list.hitTest(betPlace), nullptr) << "a hidden quick bet takes no press";

  press(settingsButton);
  runSeconds(0.5);
  list = draw();
  EXPECT_EQ(list.hitTest(at("canvas/setting")), nullptr) << "the settings panel's dimmer shields the table";
  EXPECT_EQ(list.hitTest(at("popups/panel_setting/close")), engine.find("popups/panel_setting/close"));
}

// A screen size in pixels, with a name that becomes the test's suffix and so may hold only
// letters, digits and underscores.
struct Aspect {
  const char* name;
  int width;
  int height;
};

// Takes the parameter through WithParamInterface because TableView already brings in the test base
// class, which TestWithParam would inherit a second time.
class TableAspect : public TableView, public ::testing::WithParamInterface<Aspect> {};

// The table opens at 16:9 and is then turned to the aspect under test, as a resized window
// or a rotated tablet would: the round in play moves with its seats.
TEST_P(TableAspect, noSeatStandsOnItsHandOrItsChipsAndAllIsOnScreen) {
  const Aspect& aspect = GetParam();
  arrange({"5S", "6H"}, {"9C", "7D"});
  engine.setScreenSize(1280, 720);
  open();
  betSmall();
  waitForTurn();
  engine.setScreenSize(aspect.width, aspect.height);
  engine.frame();
  runSeconds(2.0);  // the chips have landed

  // The expected layout is worked out afresh from the new size, apart from the running table. 1024
  // by 768 gives an aspect of about 1.33, and 2520 by 1080 about 2.33.
  const platform::Camera camera(aspect.width, aspect.height);
  const TableLayout layout = TableLayout::forAspect(camera.aspect());
  const Rect screen = camera.worldBounds();
  const DrawList list = draw();
  std::vector<std::vector<Rect>> groups;
  for (int id = 0; id < TableLayout::kSeats; ++id) {
    SCOPED_TRACE("seat " + std::to_string(id));
    // Comparing with the new layout's place catches a seat left where the 16:9 opening put it.
    EXPECT_NEAR(seat(id).position().x, layout.seatPlaces[static_cast<std::size_t>(id)].x, 1e-4f) << "re-laid";
    const Rect seatRect = boundsOf(list, &seat(id));
    // Joins the room five cards would need with the cards now drawn, so the spacing must hold for
    // a hand that has yet to grow.
    const Rect hand = unite(fullHand(id), boundsOf(list, cardViews().mapPlayerIdCardStack.at(id)));
    const Rect points = boundsOf(list, cardViews().mapPlayerPointView.at(id));
    const Rect chips =
        unite(boundsOf(list, chipViews().mapPlayerChipBet.at(id)), boundsOf(list, chipViews().mapPlayerViewBet.at(id)));
    EXPECT_FALSE(seatRect.overlaps(hand)) << seatRect << " on the hand " << hand;
    EXPECT_FALSE(seatRect.overlaps(points)) << seatRect << " on the points " << points;
    EXPECT_FALSE(seatRect.overlaps(chips)) << seatRect << " on the chips " << chips;
    EXPECT_FALSE(hand.overlaps(chips)) << hand << " on the chips " << chips;
    for (const Rect& part : {seatRect, hand, points, chips}) {
      // For upright rectangles, two opposite corners inside the screen mean the whole part is
      // inside.
      EXPECT_TRUE(screen.contains({part.left, part.bottom}) && screen.contains({part.right, part.top}))
          << part << " leaves the screen " << screen;
    }
    groups.push_back({seatRect, hand, points, chips});
  }
  for (std::size_t a = 0; a < groups.size(); ++a) {
    // Starting at a + 1 takes each pair of seats once and never a seat with itself. Each pair
    // costs 4 times 4, or 16, comparisons.
    for (std::size_t b = a + 1; b < groups.size(); ++b) {
      for (const Rect& mine : groups[a]) {
        for (const Rect& theirs : groups[b]) {
          EXPECT_FALSE(mine.overlaps(theirs)) << "seats " << a << " and " << b << " meet: " << mine << " " << theirs;
        }
      }
    }
  }
}

// Runs the test once per screen; the lambda ends each test's name with the aspect's name, such as
// tablet4x3, instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Screens, TableAspect,
                         ::testing::Values(Aspect{"tablet4x3", 1024, 768}, Aspect{"phone16x9", 1920, 1080},
                                           Aspect{"desktop21x9", 2520, 1080}),
                         [](const ::testing::TestParamInfo<Aspect>& info) { return std::string(info.param.name); });

}  // namespace
