/*
 * Checks where the point view of a seat stands, how large it is and what it shows, for a label
 * with the hand's values and for a blackjack or bust marker. A test first puts a hand into
 * round->mapUserCards, then calls viewPointCard or updatePointCard, and reads the outcome back
 * from cards->mapPlayerPointView. The hand has to be there before the call, because a marker's
 * offset depends on the number of cards held at that moment. The last test class leaves the card
 * manager out and drives the label's controller in an engine of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image_element.h"
#include "rules/const.h"
#include "table/cards/card_templates.h"
#include "table/cards/roru_point_card_controller.h"
#include "tests/table/view_fixture_cards.h"

namespace razuzo::cards_test {
namespace {

using content::Art;
using platform::GameObject;
using platform::Vec3;

constexpr int kNormal = Const::TYPE_CARD_NORMAL;
constexpr int kBlackjack = Const::TYPE_CARD_BLACKJACK;
constexpr int kBust = Const::TYPE_CARD_BUST;

class PointViewFixture : public TableViewsFixture {
 protected:
  // The hand the round engine holds for playerId: `count` cards (none: no hand at all).
  void holdCards(int playerId, int count) {
    // Zero removes the entry instead of storing an empty hand, so rows with 0 cards run the
    // manager without a hand for that seat.
    if (count == 0) {
      round->mapUserCards.erase(playerId);
      return;
    }
    Hand hand{};
    // The ranks run upwards from 2, so three cards are 2, 3 and 4 of clubs. The values to show are
    // passed to the manager separately, so here only the number of filled slots matters. The count
    // must not exceed the size of Hand.
    for (int i = 0; i < count; ++i) hand[static_cast<std::size_t>(i)] = Card(2 + i, Suits::CLUBS);
    round->mapUserCards[playerId] = hand;
  }
  // Looks up with find, so asking for a seat without a view adds no entry to the map, whose size a
  // test checks.
  GameObject* viewOf(int playerId) const {
    auto found = cards->mapPlayerPointView.find(playerId);
    return found == cards->mapPlayerPointView.end() ? nullptr : found->second;
  }
  // Nothing is checked before the dereference: call it only for a seat whose current view is a
  // label, as the controller is fetched from that view.
  RoruPointCardController& labelOf(int playerId) const {
    return *viewOf(playerId)->getComponent<RoruPointCardController>();
  }
  // Positions are sums of floats such as 1.0f - 1.7f, so they are compared within a tolerance
  // instead of exactly.
  static void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
  }
};

struct PointPlace {
  int playerId;
  int typeCard;
  // The number of cards held before the view is made; 0 stands for no hand at all.
  int cards;
  // The offset is added to the position given to viewPointCard, and its z is passed on unchanged.
  float dx;
  float dy;
  float scale;
};

class RazuzoCardManagerPointViewTest : public PointViewFixture, public ::testing::WithParamInterface<PointPlace> {};

TEST_P(RazuzoCardManagerPointViewTest, theFirstViewStandsByTheOffsetOfItsKindAndSeatWithTheSeatsScale) {
  const PointPlace row = GetParam();
  holdCards(row.playerId, row.cards);
  // The three coordinates differ and none is zero, so a swapped or dropped axis shows. The user's
  // bust row with three cards, for example, must end at (1.7, 3.4, 0.5).
  const Vec3 posView{1.0f, 2.0f, 0.5f};
  cards->viewPointCard(posView, {13}, row.playerId, row.typeCard);
  GameObject* view = viewOf(row.playerId);
  // Stops the row here, since the checks below dereference the view.
  ASSERT_NE(view, nullptr);
  expectNear(view->position(), {posView.x + row.dx, posView.y + row.dy, posView.z});
  EXPECT_EQ(view->localScale(), (Vec3{row.scale, row.scale, 1.0f}));
  // A label and a marker differ in more than their picture: the label has no parent, while the
  // marker hangs under trashCanvas and carries an image in place of text.
  if (row.typeCard == kNormal) {
    EXPECT_EQ(view->name(), "point");
    EXPECT_EQ(view->parent(), nullptr) << "labels stand at the scene's top level";
    EXPECT_EQ(labelOf(row.playerId).txViewPoint01_1Point->text, "13");
  } else {
    EXPECT_EQ(view->name(), row.typeCard == kBlackjack ? "blackjack" : "bust");
    EXPECT_EQ(view->parent(), trashCanvas);
    EXPECT_EQ(view->getComponent<platform::ImageElement>()->sprite.name,
              row.typeCard == kBlackjack ? content::sprite(Art::MarkerBlackjack).name
                                         : content::sprite(Art::MarkerBust).name);
  }
}

INSTANTIATE_TEST_SUITE_P(RazuzoCardManagerOffsets, RazuzoCardManagerPointViewTest,
                         ::testing::Values(
                             // Labels: the user and the dealer further out than the bots, whatever the cards.
                             PointPlace{0, kNormal, 2, -1.7f, 1.0f, 1.5f}, PointPlace{5, kNormal, 4, -1.7f, 1.0f, 1.5f},
                             PointPlace{2, kNormal, 2, -0.7f, 0.5f, 0.6f},
                             // The user's marker moves right with the cards it holds.
                             PointPlace{0, kBust, 0, 0.0f, 1.4f, 1.5f}, PointPlace{0, kBust, 1, 0.0f, 1.4f, 1.5f},
                             PointPlace{0, kBlackjack, 2, 0.4f, 1.4f, 1.5f}, PointPlace{0, kBust, 3, 0.7f, 1.4f, 1.5f},
                             PointPlace{0, kBust, 4, 1.0f, 1.4f, 1.5f}, PointPlace{0, kBust, 5, 1.3f, 1.4f, 1.5f},
                             PointPlace{0, kBust, 8, 1.3f, 1.4f, 1.5f},
                             // The dealer's by less.
                             PointPlace{5, kBlackjack, 0, 0.0f, 1.4f, 1.5f},
                             PointPlace{5, kBlackjack, 2, 0.1f, 1.4f, 1.5f}, PointPlace{5, kBust, 3, 0.3f, 1.4f, 1.5f},
                             PointPlace{5, kBust, 4, 0.5f, 1.4f, 1.5f}, PointPlace{5, kBust, 5, 0.7f, 1.4f, 1.5f},
                             PointPlace{5, kBust, 11, 0.7f, 1.4f, 1.5f},
                             // A bot's marker stands straight above its cards.
                             PointPlace{1, kBlackjack, 2, 0.0f, 0.7f, 0.6f},
                             PointPlace{4, kBust, 5, 0.0f, 0.7f, 0.6f}));

class RazuzoCardManagerPointUpdateTest : public PointViewFixture {};

TEST_F(RazuzoCardManagerPointUpdateTest, aSecondFirstViewAndAnUpdateWithoutViewChangeNothing) {
  cards->viewPointCard(kCardPlaces[0], {8}, 0, kNormal);
  GameObject* first = viewOf(0);
  // Seat 0 already has a view, so this call is ignored as a whole: the label keeps its object and
  // its 8, and no marker appears on the canvas.
  cards->viewPointCard(kCardPlaces[3], {21}, 0, kBlackjack);
  EXPECT_EQ(viewOf(0), first);
  EXPECT_EQ(labelOf(0).txViewPoint01_1Point->text, "8");
  EXPECT_EQ(trashCanvas->childCount(), 0u);

  // Seat 3 has never had a view. An update of either kind must not create one, because only
  // viewPointCard is given a position.
  cards->updatePointCard(3, {25}, kBust);
  cards->updatePointCard(3, {9}, kNormal);
  EXPECT_EQ(viewOf(3), nullptr);
  EXPECT_EQ(trashCanvas->childCount(), 0u);
  // viewOf gives nullptr both for a missing entry and for a null one; the size proves that no
  // empty entry was left behind for seat 3.
  EXPECT_EQ(cards->mapPlayerPointView.size(), 1u);

  // Seat 2 is still free, so it is the unknown type 7 that prevents the view and not an earlier
  // one.
  cards->viewPointCard(kCardPlaces[2], {9}, 2, 7);
  EXPECT_EQ(viewOf(2), nullptr) << "a type without a view makes none";
}

TEST_F(RazuzoCardManagerPointUpdateTest, anUpdatedLabelKeepsItsPlaceAndScaleAndShowsTheNewValues) {
  holdCards(5, 2);
  cards->viewPointCard(kCardPlaces[5], {7}, 5, kNormal);
  GameObject* label = viewOf(5);
  // A copy taken before the update, since the label object itself stays the same and could only be
  // compared with itself afterwards.
  const Vec3 place = label->position();
  // The hand grows between the two calls to show that a label, unlike a marker, does not move with
  // the number of cards.
  holdCards(5, 3);
  cards->updatePointCard(5, {4, 14}, kNormal);
  EXPECT_EQ(viewOf(5), label);
  expectNear(label->position(), place);
  EXPECT_EQ(label->localScale(), (Vec3{1.5f, 1.5f, 1.0f})) << "the dealer's label keeps the scale it was shown with";
  RoruPointCardController& points = labelOf(5);
  // One value was shown before and two are passed now, so the update has to switch layouts as well
  // as set the texts.
  EXPECT_FALSE(points.canvas1Point->activeSelf());
  EXPECT_TRUE(points.canvas2Point->activeSelf());
  EXPECT_EQ(points.txViewPoint01_2Point->text, "4");
  EXPECT_EQ(points.txViewPoint02_2Point->text, "14");
}

struct BustUpdate {
  int playerId;
  // The number of cards held when the hand goes bust. The label before it is made with two cards,
  // so the expected offset can only come from the later count.
  int cards;
  float dx;
  float dy;
  float scale;
};

class RazuzoCardManagerBustUpdateTest : public PointViewFixture, public ::testing::WithParamInterface<BustUpdate> {};

TEST_P(RazuzoCardManagerBustUpdateTest, aHandGoingBustReplacesItsLabelByAMarkerPlacedByTheMarkerRule) {
  const BustUpdate row = GetParam();
  const Vec3 cardPlace = kCardPlaces[static_cast<std::size_t>(row.playerId)];
  holdCards(row.playerId, 2);
  cards->viewPointCard(cardPlace, {12}, row.playerId, kNormal);
  // A Ref turns false once its object is destroyed. A plain pointer would be left dangling and
  // could not be tested below.
  const platform::Ref<GameObject> label = viewOf(row.playerId)->ref();
  // The new hand must be set before the update: the user with three cards is expected at 0.7,
  // whereas the two cards held for the label would give 0.4.
  holdCards(row.playerId, row.cards);
  cards->updatePointCard(row.playerId, {25}, kBust);
  EXPECT_FALSE(label) << "the label is gone at once";
  GameObject* marker = viewOf(row.playerId);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->name(), "bust");
  EXPECT_EQ(marker->parent(), trashCanvas);
  expectNear(marker->position(), {cardPlace.x + row.dx, cardPlace.y + row.dy, cardPlace.z});
  EXPECT_EQ(marker->localScale(), (Vec3{row.scale, row.scale, 1.0f}));
  // Searches the whole engine, as a label has no parent whose children could be counted.
  EXPECT_EQ(engine.find("point"), nullptr);

  // A marker is only ever replaced by another marker.
  cards->updatePointCard(row.playerId, {21}, kBlackjack);
  EXPECT_EQ(viewOf(row.playerId)->name(), "blackjack");
  // One child means that the bust marker left the canvas when the blackjack marker came; otherwise
  // two markers would lie on each other.
  EXPECT_EQ(trashCanvas->childCount(), 1u);
}

// The dealer's bust marker keeps the dealer's scale, as the user's does.
INSTANTIATE_TEST_SUITE_P(RazuzoCardManagerSeats, RazuzoCardManagerBustUpdateTest,
                         ::testing::Values(BustUpdate{0, 3, 0.7f, 1.4f, 1.5f}, BustUpdate{0, 6, 1.3f, 1.4f, 1.5f},
                                           BustUpdate{5, 4, 0.5f, 1.4f, 1.5f}, BustUpdate{3, 4, 0.0f, 0.7f, 0.6f}));

// ---- RoruPointCardController ------------------------------------------------------------------

class RoruPointCardControllerTest : public ::testing::Test {
 protected:
  // The engine must be declared first: members are initialised in the order of declaration, and
  // label and points are both taken from it.
  platform::Engine engine;
  GameObject& label = engine.instantiate(makePointLabelTemplate());
  RoruPointCardController& points = *label.getComponent<RoruPointCardController>();
};

TEST_F(RoruPointCardControllerTest, oneValueUsesTheSingleLayoutTwoTheDoubleAndOtherCountsChangeNothing) {
  points.viewPointCard({9, 19});
  EXPECT_FALSE(points.canvas1Point->activeSelf());
  EXPECT_TRUE(points.canvas2Point->activeSelf());
  EXPECT_EQ(points.txViewPoint01_2Point->text, "9");
  EXPECT_EQ(points.txViewPoint02_2Point->text, "19");

  // Neither no values nor three fit a layout. Both calls must leave the active canvas and its
  // texts alone, so 9 and 19 stay from the call before.
  points.viewPointCard({});
  points.viewPointCard({1, 2, 3});
  EXPECT_TRUE(points.canvas2Point->activeSelf());
  EXPECT_EQ(points.txViewPoint01_2Point->text, "9");

  // Going back from two values to one shows that the layouts switch in both directions.
  points.viewPointCard({20});
  EXPECT_TRUE(points.canvas1Point->activeSelf());
  EXPECT_FALSE(points.canvas2Point->activeSelf());
  EXPECT_EQ(points.txViewPoint01_1Point->text, "20");
  EXPECT_EQ(points.txViewPoint01_2Point->text, "9") << "the hidden layout keeps its last values";
}

}  // namespace
}  // namespace razuzo::cards_test
