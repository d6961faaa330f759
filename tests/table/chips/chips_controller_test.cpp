/*
 * Checks one chip on its own: the face it shows, the flights that carry it to a target, and the
 * scattered targets it picks. A fixture builds an engine with a hand-driven clock and one chip
 * from the template, so tests can count frames exactly. Flights are mostly started through
 * queueInput, which runs the call inside the next frame, and frames are then run to let the flight
 * step. A flight takes its first step in the starting call, lasts one second of game time, and
 * either lands exactly or stops short with isMove still set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/art_catalogue.h"
#include "platform/engine.h"
#include "platform/sprite_view.h"
#include "table/chips/chip_controller.h"
#include "table/chips/chip_templates.h"

namespace razuzo::cards_test {
namespace {

using content::Art;
using platform::GameObject;
using platform::Vec3;

// chipObject, chip and sprite point into objects the engine owns, so they are valid only while it
// lives and the chip is not destroyed.
class ChipControllerTest : public ::testing::Test {
 protected:
  ChipControllerTest() : engine(std::make_unique<platform::ManualTimeSource>()) {
    engine.random().seed(11);
    chipObject = &engine.instantiate(makeChipTemplate());
    chip = chipObject->getComponent<ChipController>();
    sprite = chipObject->getComponent<platform::SpriteView>();
  }
  platform::Engine engine;
  GameObject* chipObject = nullptr;
  ChipController* chip = nullptr;
  platform::SpriteView* sprite = nullptr;
};

TEST_F(ChipControllerTest, showsTheFaceOfItsDenominationTheAllInFaceForMinusOneAndKeepsItsFaceOtherwise) {
  struct Row {
    int index;
    std::string face;
  };
  for (const Row& row : {Row{0, content::sprite(Art::Chip, 0).name}, Row{7, content::sprite(Art::Chip, 7).name},
                         Row{14, content::sprite(Art::Chip, 14).name}, Row{-1, content::sprite(Art::ChipAllIn).name}}) {
    chip->indexView = row.index;
    chip->ToggleFace();
    EXPECT_EQ(sprite->sprite.name, row.face) << row.index;
  }
  // 15 and -2 lie just outside the accepted range of -1 to 14, where ToggleFace leaves the sprite
  // as it was.
  for (const int outside : {15, -2, 99}) {
    sprite->sprite = platform::Sprite{"template face"};
    chip->indexView = outside;
    chip->ToggleFace();
    EXPECT_EQ(sprite->sprite.name, "template face") << outside;
  }
  chip->setSortingLayout(6);
  EXPECT_EQ(sprite->sortingOrder, 6);
}

// A speed is a move per 1/60 s of flight; the tests' frames last 1/64 s.
constexpr float kPerFrame = 60.0f / 64.0f;

TEST_F(ChipControllerTest, aFlightStepsOnceWhenStartedOnceAtTheEndOfThatFrameThenOncePerFrame) {
  // A constant curve of 1 removes the easing, so each step is speed x kPerFrame = 0.5 x 0.9375 =
  // 0.46875 units.
  chip->scaleCurve = platform::EasingCurve::constant(1.0f);
  chipObject->setPosition({0.0f, 0.0f, 0.0f});
  engine.queueInput([this] {
    chip->moveToDesNotDelta({100.0f, 0.0f, 0.0f}, 0.5f);
    EXPECT_FLOAT_EQ(chipObject->position().x, 0.5f * kPerFrame) << "the first step runs in the call";
  });
  engine.frame();
  EXPECT_FLOAT_EQ(chipObject->position().x, 2 * 0.5f * kPerFrame) << "the second at the end of the same frame";
  EXPECT_FLOAT_EQ(chip->move_speed, 0.5f) << "the given speed stays the chip's";
  engine.runFrames(10);
  // One step in the call, one at the end of that frame and ten more make 12 steps, or 5.625 units.
  EXPECT_FLOAT_EQ(chipObject->position().x, 12 * 0.5f * kPerFrame);
}

// The chip template's speed per 1/60 s, eased from 1 down to 0.25 on a smoothstep whose
// mean is 0.625: one second of flight covers speed x 60 x 0.625 units (15.75 at 0.42), at
// any frame rate (per-frame steps covered half of it at 30 frames a second).
TEST_F(ChipControllerTest, aFlightCoversTheSameGroundInItsSecondAtAnyFrameRate) {
  auto& time = static_cast<platform::ManualTimeSource&>(engine.timeSource());
  for (const double step : {1.0 / 24.0, 1.0 / 30.0, 1.0 / 60.0, 1.0 / 64.0, 1.0 / 144.0, 0.25}) {
    time.setStep(step);
    // Each pass starts over from the origin because the previous flight left the chip where its
    // second ran out.
    chipObject->setPosition({0.0f, 0.0f, 0.0f});
    engine.queueInput([this] { chip->moveToDesNotDelta({0.0f, 50.0f, 0.0f}); });
    // 1.5 s outlasts the one-second flight: 36 frames at 1/24 s, 6 at 0.25 s. Rounding guards
    // against a quotient just below a whole number.
    engine.runFrames(static_cast<std::uint64_t>(std::llround(1.5 / step)));
    EXPECT_NEAR(chipObject->position().y, chip->move_speed * 60.0f * 0.625f, 1e-3f) << "frames of " << step << " s";
    EXPECT_TRUE(chip->isMove) << "too far to arrive";
  }
}

TEST_F(ChipControllerTest, aPausedGameHoldsAFlyingChipWhereItIsAndItsSecondResumesAfterward) {
  chip->scaleCurve = platform::EasingCurve::constant(1.0f);
  chipObject->setPosition({0.0f, 0.0f, 0.0f});
  engine.queueInput([this] { chip->moveToDesNotDelta({100.0f, 0.0f, 0.0f}, 0.5f); });
  engine.runFrames(3);
  const Vec3 held = chipObject->position();
  // Two steps in the starting frame and one in each of the next two make four.
  ASSERT_FLOAT_EQ(held.x, 4 * 0.5f * kPerFrame);
  engine.setTimeScale(0.0f);
  engine.runFrames(100);
  EXPECT_EQ(chipObject->position(), held) << "no step moves it while the game is paused";
  EXPECT_TRUE(chip->isMove);
  engine.setTimeScale(1.0f);
  engine.runFrames(100);
  // One second of game time in all at 0.5 per 1/60 s, the paused frames not among it.
  EXPECT_FLOAT_EQ(chipObject->position().x, 0.5f * 60.0f);
}

TEST_F(ChipControllerTest, aFlightLastsOneSecondLandsExactlyAndNeverOvershoots) {
  chipObject->setPosition({0.0f, 0.0f, 0.0f});
  const Vec3 target{3.0f, -2.0f, 0.0f};
  std::vector<GameObject*> senders;
  chip->MoveChipDone.subscribe(
      [&](ChipController& sender, const ChipController::EventArgs&) { senders.push_back(&sender.gameObject()); });
  engine.queueInput([&] {
    chip->moveToDesNotDelta(target);
    EXPECT_TRUE(chip->isMove);
    EXPECT_EQ(senders.size(), 1u) << "raised when the flight starts";
  });
  float lastDistance = Vec3::distance(chipObject->position(), target);
  int frames = 0;
  // The second event marks the landing; the limit of 200 frames keeps a flight that never lands
  // from hanging the test.
  while (senders.size() < 2 && frames < 200) {
    engine.frame();
    ++frames;
    const float distance = Vec3::distance(chipObject->position(), target);
    EXPECT_LE(distance, lastDistance + 1e-6f);
    lastDistance = distance;
  }
  EXPECT_EQ(chipObject->position(), target);
  EXPECT_FALSE(chip->isMove);
  // Started inside frame 1, the flight has counted 65/64 s at the end of frame 65: the
  // first end of a frame after more than one second.
  EXPECT_EQ(frames, 65);
  EXPECT_EQ(senders, (std::vector<GameObject*>{chipObject, chipObject}));
}

// Passed over while nobody sees it, a flight ends exactly where it ends frame by frame and
// raises its start and its end on the same frames, having run only those.
TEST(ChipFlightUnseen, endsWhereAndWhenItDoesFrameByFrame) {
  // raised holds the frame number of each MoveChipDone event; framesRun counts only the frames run
  // through frame(), not those passed over.
  struct Flown {
    Vec3 at;
    std::vector<std::uint64_t> raised;
    int framesRun = 0;
  };
  // Each run gets its own engine, so frame numbers start alike and both flights see the same clock
  // steps.
  const auto fly = [](bool passUnseen) {
    platform::Engine engine(std::make_unique<platform::ManualTimeSource>());
    GameObject& object = engine.instantiate(makeChipTemplate());
    ChipController& flying = *object.getComponent<ChipController>();
    Flown flown;
    flying.MoveChipDone.subscribe([&](ChipController&, const ChipController::EventArgs&) {
      flown.raised.push_back(engine.clock().frameCount());
    });
    object.setPosition({0.0f, 0.0f, 0.0f});
    engine.queueInput([&] { flying.moveToDesNotDelta({3.0f, -2.0f, 0.0f}); });
    while (engine.clock().gameTime() < 2.0) {
      // Passing ahead still has to count the passed frames in frameCount(), or the landing would
      // not be recorded on frame 65 in both runs.
      if (passUnseen) engine.passQuietFrames(2.0);
      engine.frame();
      ++flown.framesRun;
    }
    flown.at = object.position();
    return flown;
  };
  const Flown everyFrame = fly(false);
  const Flown passing = fly(true);
  EXPECT_EQ(passing.at, everyFrame.at);
  EXPECT_EQ(passing.at, (Vec3{3.0f, -2.0f, 0.0f}));
  EXPECT_EQ(passing.raised, everyFrame.raised);
  EXPECT_EQ(everyFrame.raised, (std::vector<std::uint64_t>{1, 65}));
  // Frame by frame, two seconds at 1/64 s take about 128 frames.
  EXPECT_LT(passing.framesRun, 10);
}

TEST_F(ChipControllerTest, aChipThatCannotArriveInASecondStopsWhereItIsAndStaysMoving) {
  chipObject->setPosition({0.0f, 0.0f, 0.0f});
  // A flight at 0.42 covers 15.75 units, so 500 is far out of reach; 70 frames are about 1.09 s,
  // enough for the flight to run out.
  chip->moveToDesNotDelta({500.0f, 0.0f, 0.0f});
  engine.runFrames(70);
  const Vec3 stopped = chipObject->position();
  EXPECT_GT(stopped.x, 1.0f);
  engine.runFrames(70);
  EXPECT_EQ(chipObject->position(), stopped);
  EXPECT_TRUE(chip->isMove);
}

TEST_F(ChipControllerTest, handlersCanUnsubscribeAndTheRaisingFlightAloneRaisesTheEvent) {
  int calls = 0;
  const int id = chip->MoveChipDone.subscribe([&](ChipController&, const ChipController::EventArgs&) { ++calls; });
  // This variant moves the chip without raising MoveChipDone, at the start or at the landing.
  chip->moveToDesRaiseNotDelta({1.0f, 1.0f, 0.0f});
  engine.runFrames(80);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(chipObject->position(), (Vec3{1.0f, 1.0f, 0.0f}));
  chip->moveToDes({0.0f, 0.0f, 0.0f});
  engine.runFrames(80);
  // Two calls for one flight: its start and its landing.
  EXPECT_EQ(calls, 2);
  chip->MoveChipDone.unsubscribe(id);
  EXPECT_FALSE(chip->MoveChipDone.hasHandlers());
  chip->moveToDesNotDelta({2.0f, 0.0f, 0.0f});
  engine.runFrames(80);
  EXPECT_EQ(calls, 2);
}

TEST_F(ChipControllerTest, aScatterTargetIsOffByWholeTenthsFromMinusHalfToFourTenthsWithZZero) {
  std::set<int> seenX;
  std::set<int> seenY;
  // A thousand draws over ten values per axis leave practically no chance of missing one, and the
  // fixture's fixed seed makes the outcome repeatable.
  for (int i = 0; i < 1000; ++i) {
    const Vec3 target = chip->getPosDelta({2.0f, -1.0f, 3.0f});
    // For example, a target x of 1.5 gives (1.5 - 2.0) x 10 = -5, the lowest offset.
    const float tenthsX = (target.x - 2.0f) * 10.0f;
    const float tenthsY = (target.y + 1.0f) * 10.0f;
    ASSERT_NEAR(tenthsX, std::round(tenthsX), 1e-3f);
    ASSERT_NEAR(tenthsY, std::round(tenthsY), 1e-3f);
    seenX.insert(static_cast<int>(std::lround(tenthsX)));
    seenY.insert(static_cast<int>(std::lround(tenthsY)));
    // The z passed in is 3, so zero shows that it is dropped rather than kept.
    ASSERT_EQ(target.z, 0.0f);
  }
  const std::set<int> all{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4};
  EXPECT_EQ(seenX, all);
  EXPECT_EQ(seenY, all);
}

}  // namespace
}  // namespace razuzo::cards_test
