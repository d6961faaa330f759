/*
 * Drives the card manager's deal and its one-card draws on a clock that the tests step frame by
 * frame, and checks what a player would see at each moment. A deal builds one stack per seat, lets
 * twelve cards leave the deck, then switches on the stacks' animators, which lay the hands out and
 * show the faces. A draw makes a separate flying card, and only when its flight ends does the
 * stack show the new card and the label the new points. Most tests therefore begin with deal() or
 * dealAndSettle(), act on the manager, and then step time until the state they check is due. Weak
 * references tell whether an object still exists after a landing, a timeout or a Reset.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "round/comfort_settings.h"
#include "rules/card_hand_ranking.h"
#include "rules/const.h"
#include "table/cards/roru_point_card_controller.h"
#include "table/cards/stack_card_clips.h"
#include "tests/table/view_fixture_cards.h"

namespace razuzo::cards_test {
namespace {

using content::Art;
using platform::GameObject;
using platform::Vec3;

// Frames of 5 ms, so that the deal's 0.05 s steps fall on whole frames.
class RazuzoCardManagerDealTest : public TableViewsFixture {
 protected:
  // One 0.05 s step is 10 of these frames, which is why the deal's times can be checked to within
  // 1e-6 s.
  RazuzoCardManagerDealTest() : TableViewsFixture(0.005) {}

  // Finds the flying card by its object name and gives null when there is none. The tests rely on
  // the cards inside the stacks not being found under this name: a null result has to mean that no
  // flight is left, even with hands on the table.
  GameObject* flyingCard() const { return engine.find("card"); }

  static float distance(Vec3 a, Vec3 b) { return Vec3::distance(a, b); }
};

// No frame is run after deal(), so this is the table as the call itself leaves it: stacks placed
// and cards assigned, but nothing visible yet.
TEST_F(RazuzoCardManagerDealTest, makesOneStackPerHandAtItsCardPlaceWithTheHoleCardsSet) {
  deal();
  ASSERT_EQ(trash->childCount(), 6u);
  EXPECT_FALSE(cards->isDistributeDone);
  const CardMap hands = dealtHands();
  for (int id = 0; id <= 5; ++id) {
    GameObject& stack = stackOf(id);
    EXPECT_EQ(stack.parent(), trash);
    EXPECT_EQ(stack.position(), kCardPlaces[static_cast<std::size_t>(id)]);
    // Seat 0 is the user and seat 5 the dealer; seats 1 to 4 share one scale.
    const Vec3 scale = id == 0 ? cards->scaleUserMe : id == 5 ? cards->scaleUserDealer : cards->scaleOtherUser;
    EXPECT_EQ(stack.localScale(), scale) << id;
    // The animators stay off while the cards leave the deck; the next test sees them come on
    // together at the deal's last step.
    EXPECT_FALSE(stack.getComponent<platform::Animator>()->enabled());
    for (std::size_t c = 0; c < 2; ++c) {
      EXPECT_EQ(cardOf(id, c).cardIndex, hands.at(id)[c]->convertTo52Number());
      EXPECT_EQ(cardOf(id, c).isFaceUp, !(id == 5 && c == 0)) << "only the dealer's first card lies face down";
      EXPECT_FALSE(spriteOf(id, c).enabled()) << "nothing leaves the deck before the frame ends";
    }
  }
  EXPECT_TRUE(dealLoop->isPlaying());
}

TEST_F(RazuzoCardManagerDealTest, dealsTwelveCardsInSeatOrderFiftyMillisecondsApartThenStartsTheStacks) {
  deal();
  std::vector<int> order;
  std::vector<double> leftAt;
  std::array<bool, 12> seen{};
  double animatorsAt = -1.0;
  double doneAt = -1.0;
  // The 5 s bound ends the loop if the deal never finishes; doneAt then stays at -1 and the last
  // check fails instead of the test hanging.
  while (doneAt < 0.0 && now() < 5.0) {
    engine.frame();
    for (int i = 0; i < 12; ++i) {
      // Card i belongs to seat i % 6 and hand slot i / 6, so card 7 is seat 1's second card. A
      // card counts as having left the deck in the first frame its sprite is enabled, and seen
      // keeps it from being recorded again.
      if (seen[static_cast<std::size_t>(i)] || !spriteOf(i % 6, static_cast<std::size_t>(i / 6)).enabled()) continue;
      seen[static_cast<std::size_t>(i)] = true;
      order.push_back(i);
      leftAt.push_back(now());
      GameObject& card = *stackOf(i % 6).child(static_cast<std::size_t>(i / 6));
      EXPECT_LT(distance(card.position(), cards->deckPosition()), 0.1f) << "card " << i << " leaves the deck";
      // World scale is compared because the stacks themselves are scaled differently for the user,
      // the dealer and the others.
      EXPECT_NEAR(card.worldScale().x, cards->scaleCardCreate.x, 0.01f) << "every seat's card leaves at one size";
    }
    // Runs once, in the frame where seat 0's animator comes on; the other five must be on in that
    // same frame.
    if (animatorsAt < 0.0 && stackOf(0).getComponent<platform::Animator>()->enabled()) {
      animatorsAt = now();
      EXPECT_FALSE(dealLoop->isPlaying()) << "the dealing sound stops with the deal's last step";
      for (int id = 0; id <= 5; ++id) {
        EXPECT_TRUE(stackOf(id).getComponent<platform::Animator>()->enabled());
        // The dealer's stack has its own state, 5, which keeps the first card's back showing;
        // onShowCardDealer() later moves it to 6.
        EXPECT_EQ(stateOf(id), id == 5 ? 5 : VovududStackCardController::STATE_SHOW_CARD) << id;
      }
    }
    if (animatorsAt < 0.0) {
      EXPECT_TRUE(dealLoop->isPlaying());
    }
    if (cards->isDistributeDone) doneAt = now();
  }
  ASSERT_EQ(order.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(order[static_cast<std::size_t>(i)], i) << "first cards 0 to 5, then second cards";
    EXPECT_NEAR(leftAt[static_cast<std::size_t>(i)] - leftAt[0], 0.05 * i, 1e-6) << i;
  }
  // Twelve cards make eleven gaps: 11 * 0.05 = 0.55 s. The animators follow two steps after the
  // last card, at 0.65 s, and the deal reports its end 1 s after that, 1.65 s after the first card
  // left.
  EXPECT_NEAR(leftAt.back() - leftAt.front(), 0.55, 1e-6);
  EXPECT_NEAR(animatorsAt - leftAt.front(), 0.65, 1e-6);
  EXPECT_NEAR(doneAt - animatorsAt, 1.0, 1e-6);
}

TEST_F(RazuzoCardManagerDealTest, afterTheDealEveryPlayerShowsTwoFacesAndTheDealerOneBackUntilItsCardIsTurned) {
  const CardMap hands = dealtHands();
  deal(hands);
  // The faces show when the stacks are laid out, not when the cards leave the deck.
  seconds(0.8);
  // The animators have been on since about 0.65 s, yet the back still shows; the face has to be
  // there by 1.1 s.
  EXPECT_EQ(spriteOf(0, 0).sprite.name, content::sprite(Art::CardBack, 0).name);
  seconds(0.3);
  EXPECT_EQ(spriteOf(0, 0).sprite.name, faceOf("2C"));
  seconds(6.0);
  for (int id = 0; id <= 5; ++id) {
    // Goes over the whole hand, not just the two dealt cards, so that a spare slot left visible
    // would be noticed.
    for (std::size_t c = 0; c < HAND_SLOTS; ++c) {
      EXPECT_EQ(spriteOf(id, c).enabled(), c < 2) << id << "/" << c;
      if (c >= 2) continue;
      GameObject& card = *stackOf(id).child(c);
      EXPECT_NEAR(card.localPosition().x, StackCardClips::slot(static_cast<int>(c)).x, 1e-5f);
      EXPECT_NEAR(card.localPosition().y, 0.0f, 1e-5f);
      EXPECT_EQ(card.localScale(), platform::kOne);
      EXPECT_TRUE(cardOf(id, c).isMoveDone);
      const bool hole = id == 5 && c == 0;
      EXPECT_EQ(spriteOf(id, c).sprite.name,
                hole ? content::sprite(Art::CardBack, 0).name : faceOf(hands.at(id)[c]->toString().c_str()));
    }
  }
  // The state and the face-up flag change within the call, while the sprite is given 0.3 s to turn
  // over.
  cards->onShowCardDealer();
  EXPECT_EQ(stateOf(5), 6);
  EXPECT_TRUE(cardOf(5, 0).isFaceUp);
  seconds(0.3);
  EXPECT_EQ(spriteOf(5, 0).sprite.name, faceOf("QS"));
}

TEST_F(RazuzoCardManagerDealTest, aDrawnCardFliesOnAnArcLandsOnItsPlaceThenTheHandShowsItAndItsPoints) {
  dealAndSettle();
  Hand hand = dealtHands().at(0);
  hand[2] = Card::fromString("5H");
  round->mapUserCards[0] = hand;
  cards->viewPointCard(kCardPlaces[0], {12}, 0, Const::TYPE_CARD_NORMAL);
  auto& label = *cards->mapPlayerPointView.at(0)->getComponent<RoruPointCardController>();
  // Read from the still hidden third slot before the draw, as the place where the flight has to
  // end.
  const Vec3 destination = stackOf(0).child(2)->position();

  cards->animationOneMoreCard(hand, 0, {17}, Const::TYPE_CARD_NORMAL);
  GameObject* flying = flyingCard();
  ASSERT_NE(flying, nullptr);
  // The raw pointer is good only while the card exists; this reference turns false once it is
  // destroyed, so it can be tested afterwards.
  const platform::Ref<GameObject> flyingRef = flying->ref();
  EXPECT_LT(distance(flying->position(), cards->deckPosition()), 0.1f);
  EXPECT_EQ(flying->getComponent<CardModel>()->getSpriteRenderer()->sortingOrder, 3);
  EXPECT_EQ(flying->getComponent<platform::SpriteView>()->sprite.name, content::sprite(Art::CardBack, 0).name);

  const Vec3 deck = cards->deckPosition();
  float highestAboveLine = 0.0f;
  const double start = now();
  while (!flying->getComponent<CardModel>()->isMoveDone && now() - start < 6.0) {
    EXPECT_FALSE(spriteOf(0, 2).enabled()) << "the hand shows the card only once it has landed";
    engine.frame();
    const Vec3 at = flying->position();
    // The share of the way covered, measured along x. Halfway across it is 0.5, the straight
    // line's height there is the mean of both ends, and whatever the card has above that is the
    // arc. This needs the deck and the destination to differ in x.
    const float along = (at.x - deck.x) / (destination.x - deck.x);
    highestAboveLine = std::max(highestAboveLine, at.y - (deck.y + (destination.y - deck.y) * along));
  }
  const double flight = now() - start;
  // A flying card is destroyed 5 s after it is made, so a flight at the default speed has to be
  // over sooner.
  EXPECT_LT(flight, 5.0) << "it lands before its progress reaches 1";
  EXPECT_GT(highestAboveLine, 0.9f) << "the arc bulges about one unit";
  // Exact equality is meant: the landed card lies on the destination itself, not merely near it.
  EXPECT_EQ(flying->position(), destination);
  EXPECT_EQ(flying->localScale(), cards->scaleUserMe);

  // Landed in this frame's fixed tick: the hand has taken the card by the end of this frame.
  EXPECT_TRUE(cardOf(0, 2).isFaceUp);
  EXPECT_EQ(cardOf(0, 2).cardIndex, Card::fromString("5H")->convertTo52Number());
  EXPECT_TRUE(spriteOf(0, 2).enabled());
  EXPECT_EQ(stateOf(0), VovududStackCardController::STATE_SHOW_CARD_3);
  EXPECT_TRUE(flyingRef) << "the flying card goes one frame later";
  engine.frame();
  EXPECT_FALSE(flyingRef);

  // The points change in the frame the new card shows its face, not before and not later.
  const double landed = now();
  // The label must read 12 in every frame before the face appears. No frame runs between the
  // loop's end and the checks below, so 17 has to come in the same frame as the face.
  while (spriteOf(0, 2).sprite.name != faceOf("5H") && now() - landed < 1.0) {
    EXPECT_EQ(label.txViewPoint01_1Point->text, "12") << "the points ran ahead of the card";
    engine.frame();
  }
  EXPECT_EQ(spriteOf(0, 2).sprite.name, faceOf("5H"));
  EXPECT_EQ(label.txViewPoint01_1Point->text, "17");
  EXPECT_FALSE(cards->isDrawingCard(0));
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(stackOf(0).child(static_cast<std::size_t>(c))->localPosition().x, StackCardClips::slot(c).x, 1e-5f);
  }
}

// A bot may draw while the settings pause holds the game: its card waits on the deck.
TEST_F(RazuzoCardManagerDealTest, aCardDrawnWhileTheGameIsPausedStaysOnTheDeckUntilTheGameGoesOn) {
  dealAndSettle();
  Hand hand = dealtHands().at(2);
  hand[2] = Card::fromString("7C");
  engine.setTimeScale(0.0f);
  frames(1);  // the draw comes in a frame in which no game time passes
  cards->animationOneMoreCard(hand, 2, {17, 27}, Const::TYPE_CARD_NORMAL);
  GameObject* flying = flyingCard();
  ASSERT_NE(flying, nullptr);
  const Vec3 startScale = flying->localScale();
  // 400 frames are 2 s of real time, in which no game time passes.
  frames(400);
  EXPECT_EQ(flying->position(), cards->deckPosition());
  EXPECT_EQ(flying->localScale(), startScale);
  EXPECT_FALSE(cardOf(2, 2).isFaceUp);
  engine.setTimeScale(1.0f);
  EXPECT_GE(secondsUntil([this] { return cardOf(2, 2).isFaceUp; }), 0.0);
}

// The flying card is destroyed 5 s after it was made; a slow flight outlives it.
TEST_F(RazuzoCardManagerDealTest, aFlyingCardDestroyedOnTheWayLetsItsFlightRunOutBeforeTheHandShowsTheCard) {
  dealAndSettle();
  cards->speedMove = 0.1f;  // progress 1 after 10 s
  Hand hand = dealtHands().at(3);
  hand[2] = Card::fromString("2H");
  cards->animationOneMoreCard(hand, 3, {22}, Const::TYPE_CARD_BUST);
  const platform::Ref<GameObject> flying = flyingCard()->ref();
  // Just past the card's 5 s life but only about halfway through the flight, so 10 - 5.05 = 4.95 s
  // should remain.
  seconds(5.05);
  EXPECT_FALSE(flying);
  EXPECT_FALSE(cardOf(3, 2).isFaceUp);
  const double more = secondsUntil([this] { return cardOf(3, 2).isFaceUp; });
  EXPECT_GT(more, 4.9);
  EXPECT_LT(more, 5.1) << "about 10 s after the draw, when the flight's progress passes 1";
  frames(1);
  EXPECT_TRUE(spriteOf(3, 2).enabled());
  EXPECT_EQ(stateOf(3), VovududStackCardController::STATE_SHOW_CARD_3);
}

TEST_F(RazuzoCardManagerDealTest, eachDrawnCardSetsTheStateOfTheHandsNewSizeUpToElevenCards) {
  dealAndSettle();
  cards->speedMove = 5.0f;
  Hand hand = dealtHands().at(1);
  // Indexed by the number of cards; the first three entries are fillers, since draws begin at the
  // third card. Five cards give state 4 and six give 7, because 5 and 6 are the dealer's states.
  const std::array<int, 12> stateFor{0, 0, 0, 2, 3, 4, 7, 8, 9, 10, 11, 12};
  for (int count = 3; count <= HAND_SLOTS; ++count) {
    hand[static_cast<std::size_t>(count - 1)] = Card(2, Suits::HEARTS);
    cards->animationOneMoreCard(hand, 1, {count * 2}, Const::TYPE_CARD_NORMAL);
    // At speed 5 the progress reaches 1 within 0.2 s, so each draw has landed and been laid out
    // before the next begins.
    seconds(1.5);
    EXPECT_EQ(stateOf(1), stateFor[static_cast<std::size_t>(count)]) << count << " cards";
    for (std::size_t c = 0; c < HAND_SLOTS; ++c) {
      EXPECT_EQ(spriteOf(1, c).enabled(), static_cast<int>(c) < count) << count << "/" << c;
    }
    EXPECT_NEAR(stackOf(1).child(static_cast<std::size_t>(count - 1))->localPosition().x,
                StackCardClips::slot(count - 1).x, 1e-5f);
  }
  // The last draw was 1.5 s ago, well inside a flying card's 5 s life, so it must have been
  // removed by its landing and not by its timeout.
  EXPECT_EQ(engine.find("card"), nullptr) << "no flying card is left behind";
}

TEST_F(RazuzoCardManagerDealTest, twoQuickDrawsOfOneSeatBothLandAndTheLastToFinishWritesThePoints) {
  dealAndSettle();
  cards->speedMove = 2.0f;
  cards->viewPointCard(kCardPlaces[0], {12}, 0, Const::TYPE_CARD_NORMAL);
  Hand three = dealtHands().at(0);
  three[2] = Card::fromString("3S");
  Hand four = three;
  four[3] = Card::fromString("4S");
  cards->animationOneMoreCard(three, 0, {15}, Const::TYPE_CARD_NORMAL);
  // Two frames are 10 ms, while a flight at speed 2 can take up to 0.5 s, so the second card sets
  // off with the first still in the air.
  frames(2);
  cards->animationOneMoreCard(four, 0, {19}, Const::TYPE_CARD_NORMAL);
  seconds(3.0);
  EXPECT_EQ(stateOf(0), VovududStackCardController::STATE_SHOW_CARD_4);
  for (std::size_t c = 0; c < 4; ++c) EXPECT_TRUE(spriteOf(0, c).enabled());
  EXPECT_EQ(spriteOf(0, 3).sprite.name, faceOf("4S"));
  auto& label = *cards->mapPlayerPointView.at(0)->getComponent<RoruPointCardController>();
  EXPECT_EQ(label.txViewPoint01_1Point->text, "19");
}

TEST_F(RazuzoCardManagerDealTest, resetClearsTheTableAndStopsADealStillRunningSoTheNextDealStartsClean) {
  deal();
  // Stops partway: some cards have left the deck, but the step at 0.65 s that starts the animators
  // is still to come.
  seconds(0.2);
  cards->viewPointCard(kCardPlaces[1], {7}, 1, Const::TYPE_CARD_NORMAL);
  cards->viewPointCard(kCardPlaces[2], {21}, 2, Const::TYPE_CARD_BLACKJACK);
  const platform::Ref<GameObject> label = cards->mapPlayerPointView.at(1)->ref();
  const platform::Ref<GameObject> marker = cards->mapPlayerPointView.at(2)->ref();
  ASSERT_TRUE(dealLoop->isPlaying());

  cards->Reset();
  EXPECT_EQ(trash->childCount(), 0u);
  EXPECT_TRUE(cards->mapPlayerIdCardStack.empty());
  EXPECT_TRUE(cards->mapPlayerPointView.empty());
  EXPECT_FALSE(label);
  EXPECT_FALSE(marker);
  EXPECT_FALSE(cards->isDistributeDone);
  EXPECT_FALSE(dealLoop->isPlaying()) << "the cleared deal's sound goes with it";
  seconds(3.0);
  EXPECT_FALSE(cards->isDistributeDone) << "the stopped deal never reports its end";
  EXPECT_EQ(trash->childCount(), 0u);

  deal();
  EXPECT_EQ(trash->childCount(), 6u);
  // The new deal must take its full time, about 1.65 s; an end reported sooner would have come
  // from a deal that was already cleared.
  EXPECT_GE(secondsUntil([this] { return cards->isDistributeDone; }), 1.6);
  EXPECT_EQ(stateOf(5), 5);
}

TEST_F(RazuzoCardManagerDealTest, aNewDealClearsTheOldOneAndResetDuringADrawTouchesNothingThatIsGone) {
  dealAndSettle();
  cards->viewPointCard(kCardPlaces[4], {10}, 4, Const::TYPE_CARD_NORMAL);
  Hand hand = dealtHands().at(4);
  hand[2] = Card::fromString("KS");
  cards->animationOneMoreCard(hand, 4, {20}, Const::TYPE_CARD_NORMAL);
  seconds(1.0);
  cards->Reset();
  seconds(6.0);  // the flight, the hand's update and the flying card's end all pass
  EXPECT_EQ(engine.find("card"), nullptr);
  EXPECT_TRUE(cards->mapPlayerPointView.empty()) << "a cleared hand gets no point view back";
  EXPECT_EQ(engine.find("point"), nullptr);

  deal();
  deal();  // the second clears the first at once
  EXPECT_EQ(trash->childCount(), 6u);
  ASSERT_GE(secondsUntil([this] { return cards->isDistributeDone; }), 0.0);
  // Counted again after the deal has run to its end, so that stacks added late by the replaced
  // deal would show.
  EXPECT_EQ(trash->childCount(), 6u);
}

// With reduced motion a drawn card appears where it lands: no arc, the hand takes it at once.
TEST_F(RazuzoCardManagerDealTest, withReducedMotionADrawnCardAppearsWhereItLands) {
  engine.settings().setInt(ComfortSettings::KEY_REDUCED_MOTION, 1);
  dealAndSettle();
  Hand hand = dealtHands().at(0);
  hand[2] = Card::fromString("5H");
  round->mapUserCards[0] = hand;
  const Vec3 destination = stackOf(0).child(2)->position();
  cards->animationOneMoreCard(hand, 0, {17}, Const::TYPE_CARD_NORMAL);
  GameObject* flying = flyingCard();
  ASSERT_NE(flying, nullptr);
  // Checked before any frame has run: the draw call itself puts the card on its destination and
  // marks its move as done.
  EXPECT_EQ(flying->position(), destination);
  EXPECT_TRUE(flying->getComponent<CardModel>()->isMoveDone);
  engine.frame();
  EXPECT_TRUE(cardOf(0, 2).isFaceUp);
  EXPECT_TRUE(spriteOf(0, 2).enabled());
  engine.settings().setInt(ComfortSettings::KEY_REDUCED_MOTION, 0);
}

}  // namespace
}  // namespace razuzo::cards_test
