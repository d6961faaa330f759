/*
 * Flies one chip to a target as a task and shows the face for its index. The public move methods
 * differ in whether the target is scattered, the speed replaced or events raised, and all end in
 * the same flight loop. That loop moves the chip once a frame until its time passes 1. A flight
 * that raises MoveChipDone does so both as it starts and as it ends.
 */
#include "table/chip_controller.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_object.h"

namespace razuzo {

namespace {
constexpr float kArrivedDistance = 0.00001f;

// Straight toward the target by at most maxStep, never past it.
platform::Vec3 moveTowards(platform::Vec3 current, platform::Vec3 target, float maxStep) {
  const platform::Vec3 toTarget = target - current;
  const float distance = toTarget.magnitude();
  // Returning the target itself lets the chip land exactly, and a zero distance never reaches the
  // division. From 10 away with a maxStep of 2, the chip covers a fifth of the way.
  if (distance <= maxStep || distance == 0.0f) return target;
  return current + toTarget * (maxStep / distance);
}
}  // namespace

int ChipController::MoveChipDoneEvent::subscribe(MoveChipDoneHandler handler) {
  handlers_.emplace_back(nextId_, std::move(handler));
  return nextId_++;
}

void ChipController::MoveChipDoneEvent::unsubscribe(int id) {
  std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
}

void ChipController::MoveChipDoneEvent::raise(ChipController& sender) const {
  // A handler may subscribe or unsubscribe while it runs: call the handlers of this moment.
  const auto handlers = handlers_;
  const EventArgs args;
  // A handler unsubscribed by an earlier one is still called this time; one added now waits for
  // the next raise.
  for (const auto& [id, handler] : handlers) handler(sender, args);
}

void ChipController::awake() { fetchSpriteView(); }

void ChipController::fetchSpriteView() {
  if (!spriteRender) spriteRender = getComponent<platform::SpriteView>();
}

void ChipController::ToggleFace() {
  fetchSpriteView();
  if (!spriteRender) return;
  // Index -1 stands for the all-in face; any other index outside listSprite leaves the current
  // picture.
  if (indexView == -1) {
    spriteRender->sprite = spriteAllIn;
  } else if (indexView >= 0 && static_cast<std::size_t>(indexView) < listSprite.size()) {
    spriteRender->sprite = listSprite[static_cast<std::size_t>(indexView)];
  }
}

void ChipController::setSortingLayout(int index) {
  fetchSpriteView();
  if (spriteRender) spriteRender->sortingOrder = index;
}

void ChipController::moveToDes(platform::Vec3 posDes) { startTask(onMove(getPosDelta(posDes))); }

void ChipController::moveToDesNotDelta(platform::Vec3 posDes) { startTask(onMove(posDes)); }

void ChipController::moveToDesNotDelta(platform::Vec3 posDes, float speedChip) {
  // The new speed stays for later flights that give none.
  move_speed = speedChip;
  startTask(onMove(posDes));
}

void ChipController::moveToDesRaiseNotDelta(platform::Vec3 posDes) { startTask(onMoveRaise(posDes)); }

platform::Vec3 ChipController::getPosDelta(platform::Vec3 posIn) {
  platform::Random& random = engine().random();
  const int a = random.range(-5, 5);
  const int b = random.range(-5, 5);
  // A draw of -5 shifts the target by -0.5 and 3 by 0.3; z is dropped to 0.
  return {posIn.x + static_cast<float>(a) / 10.0f, posIn.y + static_cast<float>(b) / 10.0f, 0.0f};
}

platform::Task ChipController::onMove(platform::Vec3 posDes) { return fly(posDes, true); }

platform::Task ChipController::onMoveRaise(platform::Vec3 posDes) { return fly(posDes, false); }

platform::Task ChipController::fly(platform::Vec3 posDes, bool raisesEvents) {
  if (raisesEvents && MoveChipDone.hasHandlers()) MoveChipDone.raise(*this);
  isMove = true;
  float t = 0.0f;
  platform::GameObject& chip = gameObject();
  while (true) {
    const float k = scaleCurve.evaluate(t);
    t += engine().clock().deltaTime();
    // The move per step is the same whatever the frame's length, but a paused game holds
    // its chips where they are, as it holds the flight's time.
    if (engine().timeScale() > 0.0f) chip.setPosition(moveTowards(chip.position(), posDes, k * move_speed));
    // Arrival only clears isMove: the loop, and so the closing event, still waits for the flight's
    // time to run out.
    if ((posDes - chip.position()).magnitude() < kArrivedDistance) isMove = false;
    co_await platform::endOfFrame();
    // A time of exactly 1 gets one more step: with frames of 0.25 the chip moves five times, the
    // last at t 1.25.
    if (t > 1.0f) break;
  }
  if (raisesEvents && MoveChipDone.hasHandlers()) MoveChipDone.raise(*this);
}

}  // namespace razuzo
