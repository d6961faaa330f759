/*
 * Tests the card views in a bare engine whose time moves only by frames: the stack with its layout
 * clips, the single card's picture and the flip. The stack's controller turns the number of
 * face-up cards into an integer animator parameter, and that parameter selects the clip that
 * places the cards and then shows their pictures. Tests make an object from its template, run a
 * frame so that its components start, set flags on the cards directly and then advance time. The
 * card back comes from CardBackSource::Instance, which is shared by the cards, so a background has
 * to exist before the cards that should use it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/art_catalogue.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/sprite_view.h"
#include "table/cards/card_flipper.h"
#include "table/cards/card_model.h"
#include "table/cards/card_templates.h"
#include "table/cards/stack_card_clips.h"
#include "table/cards/vovudud_stack_card_controller.h"
#include "table/controller/shell_views.h"

namespace razuzo::cards_test {
namespace {

using content::Art;
using platform::GameObject;
using platform::Sprite;

// Just an engine: the card views need nothing else.
class CardViewFixture : public ::testing::Test {
 protected:
  // The time source is handed to the engine with a fixed step per frame, so the number of frames
  // alone decides how much time has passed.
  explicit CardViewFixture(double frameStep = platform::ManualTimeSource::kDefaultStep)
      : engine(std::make_unique<platform::ManualTimeSource>(frameStep)) {}

  GameObject& makeStack() {
    GameObject& stack = engine.instantiate(makeCardStackTemplate());
    engine.frame();  // the views start
    return stack;
  }
  static CardModel& card(GameObject& stack, std::size_t index) {
    return *stack.child(index)->getComponent<CardModel>();
  }
  static platform::SpriteView& sprite(GameObject& stack, std::size_t index) {
    return *card(stack, index).getSpriteRenderer();
  }
  static platform::Animator& animator(GameObject& stack) { return *stack.getComponent<platform::Animator>(); }
  static int state(GameObject& stack) { return animator(stack).getInt(VovududStackCardController::STATE_PARAMETER); }
  // Writes the parameter without the controller, so a clip can be tested whatever the number of
  // face-up cards.
  static void setState(GameObject& stack, int value) {
    animator(stack).setInt(VovududStackCardController::STATE_PARAMETER, value);
  }
  void seconds(double time) {
    // The quotient is rounded and not cut off: in doubles 0.3 / 0.1 is slightly below 3, and
    // truncation would run one frame too few.
    const double step = static_cast<platform::ManualTimeSource&>(engine.timeSource()).step();
    engine.runFrames(static_cast<std::uint64_t>(std::llround(time / step)));
  }

  platform::Engine engine;
};

// ---- the stack's "state" -----------------------------------------------------------------

struct FaceUpCount {
  // The two states below are those expected after onShowOneMoreCardDealer and onShowOneMoreCard
  // for this many face-up cards.
  int faceUp;
  int dealerState;  // -1: unchanged
  int playerState;
};

class VovududStackCardControllerTest : public CardViewFixture, public ::testing::WithParamInterface<FaceUpCount> {};

// The face-up cards are the last ones of the stack, so that child 0 (like the dealer's hole
// card) stays face down until every card is up.
TEST_P(VovududStackCardControllerTest, stateFollowsTheNumberOfFaceUpCardsAndOnlyTheseBecomeVisible) {
  const FaceUpCount row = GetParam();
  // Both calls are tried on a stack of their own, which is destroyed at the end of the pass, so
  // neither sees the other's state or sprites.
  for (const bool dealer : {true, false}) {
    GameObject& stack = makeStack();
    auto& controller = *stack.getComponent<VovududStackCardController>();
    constexpr int kUntouched = 42;  // lays out nothing, and tells "unchanged" from 0
    setState(stack, kUntouched);
    // With no card face up this equals HAND_SLOTS and the loop below turns none; with three, the
    // last three slots are turned.
    const auto first = static_cast<std::size_t>(HAND_SLOTS - row.faceUp);
    for (std::size_t i = first; i < HAND_SLOTS; ++i) card(stack, i).isFaceUp = true;
    // A card that is not face up keeps its sprite as it was, shown or not.
    if (row.faceUp < HAND_SLOTS) sprite(stack, 0).setEnabled(true);

    dealer ? controller.onShowOneMoreCardDealer() : controller.onShowOneMoreCard();

    const int expected = dealer ? row.dealerState : row.playerState;
    EXPECT_EQ(state(stack), expected == -1 ? kUntouched : expected) << (dealer ? "dealer" : "player");
    // Child 0 is left out because its sprite may have been enabled by hand above. It gets its own
    // check below: it must be visible in either case, through that or through the controller.
    for (std::size_t i = 1; i < HAND_SLOTS; ++i) {
      EXPECT_EQ(sprite(stack, i).enabled(), i >= first) << "card " << i;
    }
    EXPECT_TRUE(sprite(stack, 0).enabled());
    engine.destroy(stack);
  }
}

// With one or two cards up only the dealer's state changes, to 5 or 6. From three cards on both
// calls agree: 3, 4 and 5 cards give states 2, 3 and 4, and from six cards the state is the count
// plus one, as 5 and 6 are already used by the dealer.
INSTANTIATE_TEST_SUITE_P(VovududStackCardControllerCounts, VovududStackCardControllerTest,
                         ::testing::Values(FaceUpCount{0, -1, -1}, FaceUpCount{1, 5, -1}, FaceUpCount{2, 6, -1},
                                           FaceUpCount{3, 2, 2}, FaceUpCount{4, 3, 3}, FaceUpCount{5, 4, 4},
                                           FaceUpCount{6, 7, 7}, FaceUpCount{7, 8, 8}, FaceUpCount{8, 9, 9},
                                           FaceUpCount{9, 10, 10}, FaceUpCount{10, 11, 11}, FaceUpCount{11, 12, 12}));

class VovududStackCardControllerCalls : public CardViewFixture {};

TEST_F(VovududStackCardControllerCalls, onShowCardSetsStateOneAndOnStackOneMoreCardShowsTheFirstCards) {
  GameObject& stack = makeStack();
  auto& controller = *stack.getComponent<VovududStackCardController>();
  EXPECT_EQ(state(stack), 0) << "the template starts at 0";
  controller.onShowCard();
  EXPECT_EQ(state(stack), VovududStackCardController::STATE_SHOW_CARD);

  // A sprite beyond the requested three is switched on first, to show that onStackOneMoreCard only
  // makes cards visible and hides none.
  sprite(stack, 5).setEnabled(true);
  controller.onStackOneMoreCard(3);
  for (std::size_t i = 0; i < HAND_SLOTS; ++i) EXPECT_EQ(sprite(stack, i).enabled(), i < 3 || i == 5) << i;
}

// ---- the stack's animation clips -----------------------------------------------------------

struct StateLayout {
  int state;
  // The number of cards the state places in its row, which can be more than the number of face-up
  // ones.
  int cards;
};

class VovududStackCardControllerLayout : public CardViewFixture, public ::testing::WithParamInterface<StateLayout> {};

TEST_P(VovududStackCardControllerLayout, aNewStateLaysOutItsCardsInARowFromAFixedFirstCardThenShowsEachPictureOnce) {
  const StateLayout row = GetParam();
  GameObject& stack = makeStack();
  for (std::size_t i = 0; i < HAND_SLOTS; ++i) {
    // Gives the cards different faces, so that a picture landing on the wrong child is noticed:
    // child 3 must show face 23.
    card(stack, i).cardIndex = static_cast<int>(i) + 20;
    // Child 0 stays face down; the children beyond the hand are not face up either.
    card(stack, i).isFaceUp = i > 0 && static_cast<int>(i) < row.cards;
  }
  setState(stack, row.state);
  // The pictures may change only in the window between 0.2 s and 0.3 s: here the backs must still
  // be there, and after the next 0.1 s the faces must be.
  seconds(0.2);
  for (std::size_t i = 0; i < HAND_SLOTS; ++i) {
    EXPECT_EQ(sprite(stack, i).sprite.name, content::sprite(Art::CardBack, 0).name)
        << "no picture changes before the row is laid out";
  }
  seconds(0.1);

  for (int i = 0; i < row.cards; ++i) {
    // The place is compared with slot(i), which knows nothing of the row's length, so card 1 has
    // to lie at the same x in a row of two and in one of eleven.
    const platform::Vec3 at = stack.child(static_cast<std::size_t>(i))->localPosition();
    // A drawn card lands where the row will keep it: the cards before it never move.
    EXPECT_NEAR(at.x, StackCardClips::slot(i).x, 1e-5f);
    if (i > 0) {
      EXPECT_NEAR(at.x - stack.child(static_cast<std::size_t>(i - 1))->localPosition().x, StackCardClips::CARD_SPACING,
                  1e-5f);
    }
    EXPECT_FLOAT_EQ(at.y, 0.0f);
  }
  // With three cards, children 1 and 2 show faces 21 and 22; child 0 and those from 3 on keep the
  // back.
  for (std::size_t i = 0; i < HAND_SLOTS; ++i) {
    const bool face = i > 0 && static_cast<int>(i) < row.cards;
    EXPECT_EQ(sprite(stack, i).sprite.name, face ? content::sprite(Art::CardFace, static_cast<int>(i) + 20).name
                                                 : content::sprite(Art::CardBack, 0).name)
        << i;
  }

  // Once: a picture changed afterwards stays changed while the state stands.
  sprite(stack, 1).sprite = Sprite{"marked"};
  // Far longer than the 0.3 s the layout took, so a clip that repeated its picture step would have
  // overwritten the mark.
  seconds(1.0);
  EXPECT_EQ(sprite(stack, 1).sprite.name, "marked");
}

// States 1, 5 and 6 all lay out two cards. State 5 belongs to a dealer with one card face up,
// whose face-down card needs a place too.
INSTANTIATE_TEST_SUITE_P(VovududStackCardControllerStates, VovududStackCardControllerLayout,
                         ::testing::Values(StateLayout{1, 2}, StateLayout{5, 2}, StateLayout{6, 2}, StateLayout{2, 3},
                                           StateLayout{3, 4}, StateLayout{4, 5}, StateLayout{7, 6}, StateLayout{8, 7},
                                           StateLayout{12, 11}));

TEST_F(VovududStackCardControllerCalls, stateZeroLaysOutNothingAndShowsNoPicture) {
  GameObject& stack = makeStack();
  // The stack starts at 0, so another state has to run to its end first; otherwise setting 0 below
  // would be no change and prove nothing.
  setState(stack, 1);
  seconds(0.5);
  card(stack, 0).cardIndex = 3;
  card(stack, 0).isFaceUp = true;
  // Off the row and with a face waiting to be shown, so both a layout and a picture step of state
  // 0 would be visible.
  stack.child(0)->setLocalPosition({-3.0f, 1.0f, 0.0f});
  setState(stack, 0);
  seconds(1.0);
  EXPECT_EQ(stack.child(0)->localPosition(), (platform::Vec3{-3.0f, 1.0f, 0.0f}));
  EXPECT_EQ(sprite(stack, 0).sprite.name, content::sprite(Art::CardBack, 0).name);
}

TEST_F(VovududStackCardControllerCalls, theLayoutStandsStillWhileTheGameIsPaused) {
  GameObject& stack = makeStack();
  card(stack, 1).cardIndex = 7;
  card(stack, 1).isFaceUp = true;
  setState(stack, VovududStackCardController::STATE_SHOW_CARD_4);
  // One frame has to pass before the pause so that the animator takes up the new state. What is
  // tested is then a started clip that stops.
  engine.frame();
  engine.setTimeScale(0.0f);
  const platform::Vec3 before = stack.child(3)->localPosition();
  // Frames still run here, but with a time scale of 0 they must not bring the clip forward.
  seconds(2.0);
  EXPECT_EQ(stack.child(3)->localPosition(), before);
  EXPECT_EQ(sprite(stack, 1).sprite.name, content::sprite(Art::CardBack, 0).name);
  engine.setTimeScale(1.0f);
  seconds(0.5);
  EXPECT_EQ(sprite(stack, 1).sprite.name, content::sprite(Art::CardFace, 7).name);
}

// ---- CardModel ------------------------------------------------------------------------------

class StubBackground : public platform::Component, public CardBackSource {
 public:
  // Differs from back 0 in the templates, so the tests can tell which source a card used.
  Sprite back = content::sprite(Art::CardBack, 2);
  Sprite getSpriteCardBack() override { return back; }

 protected:
  // Registers in awake, not at the first frame, because the cards are made directly after the
  // background without a frame between.
  void awake() override { CardBackSource::Instance = selfRef<CardBackSource>(this); }
};

class CardModelTest : public CardViewFixture {};

TEST_F(CardModelTest, showsItsFaceOrItsBackAndACardWithoutRankShowsTheBack) {
  GameObject& object = engine.instantiate(makeFlyingCardTemplate());
  engine.frame();
  CardModel& model = *object.getComponent<CardModel>();
  platform::SpriteView& view = *model.getSpriteRenderer();
  // Makes 51, used below, the highest valid card index.
  ASSERT_EQ(model.faces.size(), 52u);

  model.cardIndex = 51;
  model.isFaceUp = true;
  model.ToggleFace();
  EXPECT_EQ(view.sprite.name, content::sprite(Art::CardFace, 51).name);
  model.ToggleFace(false);
  EXPECT_EQ(view.sprite.name, content::sprite(Art::CardBack, 0).name);
  EXPECT_TRUE(model.isFaceUp) << "ToggleFace(bool) leaves the flag alone";
  // The flag and the argument now contradict each other: ToggleFace(bool) follows its argument,
  // while ToggleFace() without one goes by the flag.
  model.isFaceUp = false;
  model.ToggleFace(true);
  EXPECT_EQ(view.sprite.name, content::sprite(Art::CardFace, 51).name);
  model.ToggleFace();
  EXPECT_EQ(view.sprite.name, content::sprite(Art::CardBack, 0).name);

  // An index of -1 names no face, so even an explicit request for the face must end on the back
  // and not read outside the list.
  model.cardIndex = -1;
  model.ToggleFace(true);
  EXPECT_EQ(view.sprite.name, content::sprite(Art::CardBack, 0).name);

  model.changeColorCard(true);
  EXPECT_EQ(view.colour, model.colorDark);
  // If both colours were equal, the check above could not show that the card had been darkened.
  EXPECT_NE(model.colorDark, model.colorNormal);
  model.changeColorCard(false);
  // The normal colour is full white at full opacity, which leaves the picture untinted.
  EXPECT_EQ(view.colour, (platform::Colour{1.0f, 1.0f, 1.0f, 1.0f}));
  model.setSortingOrder(9);
  EXPECT_EQ(view.sortingOrder, 9);
  model.hideShowSpriteRenderer(false);
  EXPECT_FALSE(view.enabled());
}

TEST_F(CardModelTest, everyCardTakesTheBackOfTheTableBackgroundAsItIsMade) {
  // The background must come before the stack: the cards take their back as they are made.
  engine.instantiate(platform::Template{"background", [](GameObject& root) { root.addComponent<StubBackground>(); }});
  GameObject& stack = engine.instantiate(makeCardStackTemplate());
  EXPECT_EQ(sprite(stack, 4).sprite.name, content::sprite(Art::CardBack, 2).name)
      << "drawn in the frame it is made, before it starts";
  engine.frame();
  for (std::size_t i = 0; i < HAND_SLOTS; ++i) {
    EXPECT_EQ(card(stack, i).cardBack.name, content::sprite(Art::CardBack, 2).name);
    EXPECT_EQ(sprite(stack, i).sprite.name, content::sprite(Art::CardBack, 2).name)
        << "an undealt card shows the chosen back";
  }
  // A valid index makes sure that the back appears because of the argument false and not because
  // the card has no rank.
  card(stack, 2).cardIndex = 0;
  card(stack, 2).ToggleFace(false);
  EXPECT_EQ(sprite(stack, 2).sprite.name, content::sprite(Art::CardBack, 2).name);
}

TEST_F(CardModelTest, withoutABackgroundTheTemplatesBackStays) {
  // The instance outlives a single fixture as a static member, so the test first makes sure that
  // no background is registered.
  ASSERT_FALSE(CardBackSource::Instance);
  GameObject& object = engine.instantiate(makeFlyingCardTemplate());
  engine.frame();
  EXPECT_EQ(object.getComponent<CardModel>()->cardBack.name, content::sprite(Art::CardBack, 0).name);
  EXPECT_EQ(object.getComponent<platform::SpriteView>()->sprite.name, content::sprite(Art::CardBack, 0).name);
}

// ---- CardFlipper ----------------------------------------------------------------------------

// One fixed tick per frame, so that frames count the flip's steps.
class CardFlipperTest : public CardViewFixture {
 protected:
  CardFlipperTest() : CardViewFixture(platform::Clock::kFixedStep) {}
  void SetUp() override {
    object = &engine.instantiate(makeFlyingCardTemplate());
    // The components have to start before their first flip, and the pointers below are only
    // borrowed: the engine owns the objects.
    engine.frame();
    flipper = object->getComponent<CardFlipper>();
    view = object->getComponent<platform::SpriteView>();
    model = object->getComponent<CardModel>();
  }
  GameObject* object = nullptr;
  CardFlipper* flipper = nullptr;
  platform::SpriteView* view = nullptr;
  CardModel* model = nullptr;
};

TEST_F(CardFlipperTest, lastsItsDurationChangesPictureOnTheStepThatReachesHalfAndEndsOnTheCardsFace) {
  struct Row {
    float duration;
    int changeTick;  // the picture changes once this many ticks have passed
    // The tick that brings the progress to 1 does not yet end the flip; the next one does. So 0.5
    // s needs 25 + 1 ticks and 0.4 s needs 20 + 1.
    int endTick;
  };
  // The first step, in the call, counts no time; then one per tick. 0.5 s: ticks of 0.04 first
  // reach 0.5 on tick 13 and 1 on tick 25; 0.4 s: ticks of 0.05 land on 0.5 with tick 10.
  for (const Row row : {Row{0.5f, 13, 26}, Row{0.4f, 10, 21}}) {
    flipper->duration = row.duration;
    // The first pass leaves card 12 and a changed width behind, so both are reset before the
    // second one.
    model->cardIndex = 0;
    // Height and depth differ from 1 so that a flip which touched more than the width, or reset
    // the scale as a whole, would be caught.
    object->setLocalScale({1.0f, 0.7f, 0.9f});
    flipper->FlipCard(Sprite{"start"}, Sprite{"end"}, 12);
    EXPECT_EQ(view->sprite.name, "start");
    float narrowest = 1.0f;
    for (int tick = 1; tick < row.endTick; ++tick) {
      engine.frame();
      EXPECT_EQ(view->sprite.name, tick >= row.changeTick ? "end" : "start") << row.duration << " s, tick " << tick;
      // The width is sampled once per tick, so its minimum need not be exactly 0; the check after
      // the loop allows for that.
      narrowest = std::min(narrowest, object->localScale().x);
      EXPECT_FLOAT_EQ(object->localScale().y, 0.7f);
      EXPECT_FLOAT_EQ(object->localScale().z, 0.9f);
    }
    EXPECT_LT(narrowest, 0.05f) << "edge-on half-way";
    EXPECT_EQ(model->cardIndex, 0) << "the card is set only when the flip ends";
    engine.frame();
    EXPECT_EQ(model->cardIndex, 12);
    EXPECT_EQ(view->sprite.name, content::sprite(Art::CardFace, 12).name);
    EXPECT_GT(object->localScale().x, 0.9f) << "the last step's width stays";
  }
}

TEST_F(CardFlipperTest, aFlipStartedWhileTheGameIsPausedTakesItsWholeDurationOnceTheGameGoesOn) {
  engine.setTimeScale(0.0f);
  engine.frame();
  flipper->FlipCard(Sprite{"start"}, Sprite{"end"}, 9);
  // Nearly twice the frames a whole flip takes, so progress during the pause could not be missed.
  engine.runFrames(50);
  EXPECT_EQ(view->sprite.name, "start");
  engine.setTimeScale(1.0f);
  // Its first step counts no time (and no game time passed in the paused frames): 25 steps
  // of 0.04 remain.
  engine.runFrames(25);
  EXPECT_NE(model->cardIndex, 9);
  engine.frame();
  EXPECT_EQ(model->cardIndex, 9);
}

TEST_F(CardFlipperTest, aFlipWithoutCardEndsOnTheBackWhateverItsEndImage) {
  // The card already has an index, which the -1 of the flip must leave as it is although the back
  // is shown in the end.
  model->cardIndex = 30;
  flipper->FlipCard(content::sprite(Art::CardFace, 1), content::sprite(Art::CardFace, 2), -1);
  // After 25 ticks the progress is complete and the end image still stands; it is the next frame
  // that replaces it with the back.
  engine.runFrames(25);
  EXPECT_EQ(view->sprite.name, content::sprite(Art::CardFace, 2).name);
  engine.frame();
  EXPECT_EQ(view->sprite.name, content::sprite(Art::CardBack, 0).name);
  EXPECT_EQ(model->cardIndex, 30);
}

TEST_F(CardFlipperTest, aNewFlipReplacesTheRunningOneAndAPausedFlipStandsStill) {
  flipper->FlipCard(Sprite{"a"}, Sprite{"b"}, 12);
  // Tick 13 is the one on which a 0.5 s flip changes its picture, so the second flip interrupts
  // the first when it already shows its end image.
  engine.runFrames(13);
  flipper->FlipCard(Sprite{"c"}, Sprite{"d"}, 5);
  EXPECT_EQ(view->sprite.name, "c");
  // Counted from the second call this is again the change of picture, hence "d". Counted from the
  // first it is tick 26, which would have set card 12 had that flip not been replaced.
  engine.runFrames(13);  // the first flip would have ended here
  EXPECT_EQ(view->sprite.name, "d");
  EXPECT_NE(model->cardIndex, 12);

  engine.setTimeScale(0.0f);
  engine.runFrames(100);
  EXPECT_EQ(view->sprite.name, "d");
  engine.setTimeScale(1.0f);
  // 13 ticks before the pause and 13 after it make the 26 of a whole flip; the 100 paused frames
  // count for nothing.
  engine.runFrames(13);
  EXPECT_EQ(model->cardIndex, 5);
  EXPECT_EQ(view->sprite.name, content::sprite(Art::CardFace, 5).name);
}

}  // namespace
}  // namespace razuzo::cards_test
