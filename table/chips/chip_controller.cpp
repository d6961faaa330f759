#include "table/chips/chip_controller.h"

#include "round/comfort_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "table/chips/razuzo_chip_manager.h"

namespace razuzo {

namespace {
constexpr float kArrivedDistance = 0.00001f;

// move_speed is the move per step of a game running at 60 frames a second, read as a move
// per 1/60 s of flight at easing 1: a flight covers the same ground in the same game time
// at 24, 60 or 144 frames a second.
constexpr double kSpeedSteps = 60.0;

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

void ChipController::startFlight(platform::Task flight, const char* name) {
  // A chip sent on while it flies leaves from where it stands for its new target.
  flight_.stop();
  flight_ = startTask(std::move(flight), name);
}

void ChipController::moveToDes(platform::Vec3 posDes) {
  startFlight(onMove(getPosDelta(posDes)), "ChipController::onMove");
}

void ChipController::moveToDesNotDelta(platform::Vec3 posDes) { startFlight(onMove(posDes), "ChipController::onMove"); }

void ChipController::moveToDesNotDelta(platform::Vec3 posDes, float speedChip) {
  move_speed = speedChip;
  startFlight(onMove(posDes), "ChipController::onMove");
}

void ChipController::moveToDesRaiseNotDelta(platform::Vec3 posDes) {
  startFlight(onMoveRaise(posDes), "ChipController::onMoveRaise");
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
  platform::GameObject& chip = gameObject();
  const platform::Clock& clock = engine().clock();
  // With reduced motion the chip appears where it lands; its second of flight still passes,
  // so what waits for it happens in the same order.
  RazuzoChipManager* chips = RazuzoChipManager::Instance.get();
  const bool still =
      chips ? chips->reducedMotion() : ComfortSettings::on(engine().settings(), ComfortSettings::KEY_REDUCED_MOTION);
  if (still) chip.setPosition(posDes);
  const platform::Vec3 from = chip.position();
  const platform::Vec3 way = posDes - from;
  const double length = static_cast<double>(way.magnitude());
  // The flight counts the game time from the start of the frame it leaves in, and that
  // frame's delta once more when it steps again at that frame's end (none passes while the
  // game is paused). The chip goes straight to its target as far as the eased speed summed
  // over that time reaches, never past it; only the flight's one second counts. Set from the
  // clock alone, the chip stands where it would whichever frames ran before.
  const std::uint64_t startFrame = clock.frameCount();
  double begun = clock.gameTime() - static_cast<double>(clock.deltaTime());
  bool firstStep = true;
  bool reached = false;  // the reach has covered the way: the chip stays on its target
  while (true) {
    const double t = clock.gameTime() - begun;
    double reach = length;
    if (!reached) {
      reach = static_cast<double>(move_speed) * kSpeedSteps * scaleCurve.area(0.0, std::min(t, 1.0));
      reached = reach >= length;
    }
    if (!still) chip.setPosition(reached ? posDes : from + way * static_cast<float>(reach / length));
    if ((posDes - chip.position()).magnitude() < kArrivedDistance) isMove = false;
    // After the step past the second, the end comes at the end of the next frame.
    co_await platform::motionStep(t > 1.0 ? clock.gameTime() : begun + 1.0);
    if (t > 1.0) break;
    if (firstStep && clock.frameCount() == startFrame) begun -= static_cast<double>(clock.deltaTime());
    firstStep = false;
  }
  if (raisesEvents && MoveChipDone.hasHandlers()) MoveChipDone.raise(*this);
}

}  // namespace razuzo
