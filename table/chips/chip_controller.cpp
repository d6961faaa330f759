#include "table/chips/chip_controller.h"

#include "round/comfort_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"

namespace razuzo {

namespace {
constexpr float kArrivedDistance = 0.00001f;

// move_speed is the move per step of a game running at 60 frames a second, read as a move
// per 1/60 s of flight at easing 1: a flight covers the same ground in the same game time
// at 24, 60 or 144 frames a second.
constexpr double kSpeedSteps = 60.0;

// The area under the curve between two flight times, by Simpson's rule on pieces of at most
// 1/60 s: exact on the curve's straight and smoothstep pieces, and close across a key, so
// one long frame moves the chip as far as the short frames it stands for.
double curveArea(const platform::EasingCurve& curve, double from, double to) {
  if (to <= from) return 0.0;
  const double pieces = std::max(1.0, std::ceil((to - from) * kSpeedSteps));
  const double width = (to - from) / pieces;
  const auto at = [&curve](double time) { return static_cast<double>(curve.evaluate(static_cast<float>(time))); };
  double area = 0.0;
  for (double i = 0.0; i < pieces; i += 1.0) {
    const double a = from + width * i;
    area += width / 6.0 * (at(a) + 4.0 * at(a + width * 0.5) + at(a + width));
  }
  return area;
}

// Straight toward the target by at most maxStep, never past it.
platform::Vec3 moveTowards(platform::Vec3 current, platform::Vec3 target, float maxStep) {
  const platform::Vec3 toTarget = target - current;
  const float distance = toTarget.magnitude();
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
  for (const auto& [id, handler] : handlers) handler(sender, args);
}

void ChipController::awake() { fetchSpriteView(); }

void ChipController::fetchSpriteView() {
  if (!spriteRender) spriteRender = getComponent<platform::SpriteView>();
}

void ChipController::ToggleFace() {
  fetchSpriteView();
  if (!spriteRender) return;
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

void ChipController::moveToDes(platform::Vec3 posDes) {
  startTask(onMove(getPosDelta(posDes)), "ChipController::onMove");
}

void ChipController::moveToDesNotDelta(platform::Vec3 posDes) { startTask(onMove(posDes), "ChipController::onMove"); }

void ChipController::moveToDesNotDelta(platform::Vec3 posDes, float speedChip) {
  move_speed = speedChip;
  startTask(onMove(posDes), "ChipController::onMove");
}

void ChipController::moveToDesRaiseNotDelta(platform::Vec3 posDes) {
  startTask(onMoveRaise(posDes), "ChipController::onMoveRaise");
}

platform::Vec3 ChipController::getPosDelta(platform::Vec3 posIn) {
  platform::Random& random = engine().random();
  const int a = random.range(-5, 5);
  const int b = random.range(-5, 5);
  return {posIn.x + static_cast<float>(a) / 10.0f, posIn.y + static_cast<float>(b) / 10.0f, 0.0f};
}

platform::Task ChipController::onMove(platform::Vec3 posDes) { return fly(posDes, true); }

platform::Task ChipController::onMoveRaise(platform::Vec3 posDes) { return fly(posDes, false); }

platform::Task ChipController::fly(platform::Vec3 posDes, bool raisesEvents) {
  if (raisesEvents && MoveChipDone.hasHandlers()) MoveChipDone.raise(*this);
  isMove = true;
  double t = 0.0;
  platform::GameObject& chip = gameObject();
  // With reduced motion the chip appears where it lands; its second of flight still passes,
  // so what waits for it happens in the same order.
  const bool still = ComfortSettings::on(engine().settings(), ComfortSettings::KEY_REDUCED_MOTION);
  if (still) chip.setPosition(posDes);
  while (true) {
    // Each step moves the chip by the flight time it adds (none while the game is paused),
    // the eased speed summed over that time. Only the flight's one second counts: the step
    // that passes it moves the chip to the end of that second, no further.
    const double from = t;
    t += static_cast<double>(engine().clock().deltaTime());
    const double reach = static_cast<double>(move_speed) * kSpeedSteps * curveArea(scaleCurve, from, std::min(t, 1.0));
    if (reach > 0.0 && !still) chip.setPosition(moveTowards(chip.position(), posDes, static_cast<float>(reach)));
    if ((posDes - chip.position()).magnitude() < kArrivedDistance) isMove = false;
    co_await platform::endOfFrame();
    if (t > 1.0) break;
  }
  if (raisesEvents && MoveChipDone.hasHandlers()) MoveChipDone.raise(*this);
}

}  // namespace razuzo
