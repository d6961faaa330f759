#include "table/seats/player_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "rules/money_text.h"
#include "rules/user.h"
#include "table/effects/razuzo_audio_manager.h"

namespace razuzo {

namespace {

// The count moves by a tenth of the change per moment. A change below 10 has no tenth to
// move by and would never arrive, so it moves by 1 (ten values at most, as short as any
// other count); a change of 21,474,836,480 or more has a tenth beyond 32 bits, so the tenth
// is taken in 64 bits and that count, too, takes its usual eleven values. Every count ends
// on the exact amount.
std::int64_t countStep(std::uint64_t change) {
  const std::uint64_t tenth = change / 10;
  return tenth == 0 ? 1 : static_cast<std::int64_t>(tenth);
}

// The count passes its target by up to one step; near the ends of the 64-bit range that
// step is cut at the range's end rather than wrapping around.
std::int64_t addClamped(std::int64_t value, std::int64_t step) {
  if (value > std::numeric_limits<std::int64_t>::max() - step) return std::numeric_limits<std::int64_t>::max();
  return value + step;
}

std::int64_t subtractClamped(std::int64_t value, std::int64_t step) {
  if (value < std::numeric_limits<std::int64_t>::min() + step) return std::numeric_limits<std::int64_t>::min();
  return value - step;
}

// The count was made for 60 frames a second, one value per frame.
constexpr double kCountMomentsPerSecond = 60.0;
// The unscaled clock is a sum of float frame deltas: within this share of a moment, a
// moment counts as begun on time rather than a hair early.
constexpr double kCountEpsilon = 1e-3;

std::uint64_t distance(std::int64_t low, std::int64_t high) {
  return static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
}

}  // namespace

void PlayerController::onViewInfo(User& user) {
  if (tx_playerName) tx_playerName->text = user.userName;
  if (tx_money) tx_money->text = MoneyText::full(user.money);
  moneyCurrent = user.money;
  if (user.avatar < 0 || static_cast<std::size_t>(user.avatar) >= listFaceAvatar.size()) user.avatar = 0;
  if (img_avatar && !listFaceAvatar.empty()) img_avatar->sprite = listFaceAvatar[static_cast<std::size_t>(user.avatar)];
}

platform::TextLabel* PlayerController::moneyLabel() const {
  const platform::GameObject& seat = gameObject();
  if (seat.childCount() == 0) return nullptr;
  platform::GameObject* label = seat.child(0)->find("panel_player_money/tx_player_money");
  return label ? label->getComponent<platform::TextLabel>() : nullptr;
}

void PlayerController::updateMoneyWithAnimation(std::int64_t newMoney) {
  platform::TextLabel* label = moneyLabel();
  const std::int64_t oldMoney = moneyCurrent;
  moneyCurrent = newMoney;
  if (!label || oldMoney == newMoney) return;
  // A new count replaces the one still running, which would otherwise write its older
  // amount over this one's for as long as it runs, and could be the last to write.
  moneyCountTask.stop();
  if (oldMoney < newMoney) {
    moneyCountTask =
        startTask(updateMoneyAnimationUp(label, newMoney, oldMoney), "PlayerController::updateMoneyAnimationUp");
  } else {
    moneyCountTask =
        startTask(updateMoneyAnimationDown(label, newMoney, oldMoney), "PlayerController::updateMoneyAnimationDown");
  }
}

platform::Task PlayerController::updateMoneyAnimationUp(platform::TextLabel* textUserMoney, std::int64_t newMoney,
                                                        std::int64_t oldMoney) {
  return updateMoneyAnimation(textUserMoney, newMoney, oldMoney);
}

platform::Task PlayerController::updateMoneyAnimationDown(platform::TextLabel* textUserMoney, std::int64_t newMoney,
                                                          std::int64_t oldMoney) {
  return updateMoneyAnimation(textUserMoney, newMoney, oldMoney);
}

// One count serves both directions: it goes the way the new amount lies.
platform::Task PlayerController::updateMoneyAnimation(platform::TextLabel* textUserMoney, std::int64_t newMoney,
                                                      std::int64_t oldMoney) {
  const bool up = oldMoney < newMoney;
  const std::int64_t step = countStep(up ? distance(oldMoney, newMoney) : distance(newMoney, oldMoney));
  // The count may pass its target by a step, away from zero only: a count down to 0 (an
  // all-in) never shows a negative amount, a count up to 0 never a positive one.
  const bool stopAtTarget = up ? newMoney <= 0 : newMoney >= 0;
  // The count's moments: one per counted value, one more that holds the last of them, then
  // the exact amount.
  enum class Phase { Counting, Holding, Done };
  struct Count {
    std::int64_t shown;
    bool atEnd = false;
    Phase phase = Phase::Counting;
  };
  const auto nextMoment = [&](Count& count) {
    if (count.phase == Phase::Counting) {
      if (!count.atEnd && (up ? count.shown <= newMoney : count.shown >= newMoney)) {
        std::int64_t next = up ? addClamped(count.shown, step) : subtractClamped(count.shown, step);
        if (stopAtTarget) next = up ? std::min(next, newMoney) : std::max(next, newMoney);
        count.atEnd = next == count.shown || (stopAtTarget && next == newMoney);
        count.shown = next;
      } else {
        count.phase = Phase::Holding;
      }
      return;
    }
    count.shown = newMoney;
    count.phase = Phase::Done;
  };
  const auto show = [textUserMoney](const Count& count) { textUserMoney->text = MoneyText::withCurrency(count.shown); };
  // How many moments the whole count takes: only its end is news.
  double moments = 0.0;
  for (Count ahead{oldMoney}; ahead.phase != Phase::Done; moments += 1.0) nextMoment(ahead);
  Count count{oldMoney};
  nextMoment(count);
  show(count);
  co_await platform::endOfFrame();
  nextMoment(count);
  show(count);
  // The rest are paced in time, not in frames: one moment per 1/60 s of the unscaled clock
  // (the frame the count was made for; it goes on while the game is paused) begun since the
  // first end of a frame. So the count takes as long at 24 frames a second as at 144; a
  // frame longer than that 1/60 s takes several moments and shows the last of them.
  const platform::Clock& clock = engine().clock();
  const double from = clock.unscaledTime();
  // The unscaled clock runs no faster than the real one: the last moment comes no sooner
  // than this in real time.
  const double lastMoment = clock.realTime() + (moments - 3.0 + kCountEpsilon) / kCountMomentsPerSecond;
  double taken = 2.0;
  while (count.phase != Phase::Done) {
    co_await platform::motionStep(std::numeric_limits<double>::infinity(), lastMoment);
    const double elapsed = clock.unscaledTime() - from;
    const double due = std::ceil(elapsed * kCountMomentsPerSecond - kCountEpsilon) + 1.0;
    for (; taken <= due && count.phase != Phase::Done; taken += 1.0) nextMoment(count);
    show(count);
  }
}

void PlayerController::updateMoney(std::int64_t newMoney) {
  if (platform::TextLabel* label = moneyLabel()) label->text = MoneyText::withCurrency(newMoney);
  moneyCurrent = newMoney;
}

void PlayerController::loadCountDown(float time) {
  platform::Slider* slider = sliderStroke ? sliderStroke->getComponent<platform::Slider>() : nullptr;
  if (!slider) return;
  slider->maxValue = time;
  slider->value = time;
  countDownHandle = startTask(processLoadStroke(slider, time), "PlayerController::processLoadStroke");
  countDownStarted = true;
}

platform::Task PlayerController::processLoadStroke(platform::Slider* slider, float time) {
  constexpr double kTickFrom = 3.0;  // seconds left when the ticking starts
  // The ring empties with game time from the start of the frame it began in, set from the
  // clock alone, so that it shows the same whichever frames ran before.
  const platform::Clock& clock = engine().clock();
  const double ends = clock.gameTime() - static_cast<double>(clock.deltaTime()) + static_cast<double>(time);
  double left = static_cast<double>(time);
  while (left > 0.0) {
    const double before = left;
    left = ends - clock.gameTime();
    slider->value = static_cast<float>(left);
    // One tick as each of the last whole seconds begins: 3, 2, 1.
    if (tickLastSeconds && left > 0.0 && std::ceil(left) < std::ceil(before) && std::ceil(left) <= kTickFrom) {
      if (RazuzoAudioManager::Instance) RazuzoAudioManager::Instance->playSoundCountDownTick();
    }
    // Until then the ring only empties: the next tick's moment, or its end.
    const double next = tickLastSeconds ? std::clamp(std::ceil(left) - 1.0, 0.0, kTickFrom) : 0.0;
    co_await platform::motionStep(ends - next);
  }
}

void PlayerController::stopCountDown() {
  if (countDownStarted) countDownHandle.stop();
  if (platform::Slider* slider = sliderStroke ? sliderStroke->getComponent<platform::Slider>() : nullptr) {
    slider->value = 0.0f;
  }
}

void PlayerController::stopCountDown(float /*time*/) { stopCountDown(); }

}  // namespace razuzo
