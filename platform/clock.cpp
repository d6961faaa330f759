#include "platform/clock.h"

#include <algorithm>

namespace platform {

double Clock::advance(double realDelta) {
  // A clock that steps back (or a delta that is not a number) adds no time at all.
  const double passed = realDelta > 0.0 ? realDelta : 0.0;
  elapsed_ += passed;
  realDelta_ = passed * pace_;
  unscaledDelta_ = std::min(realDelta_, kMaxFrameDelta);
  gameDelta_ = unscaledDelta_ * timeScale_;
  realTime_ += realDelta_;
  gameTime_ += gameDelta_;
  unscaledTime_ += unscaledDelta_;
  ++frameCount_;
  return gameDelta_;
}

std::uint64_t Clock::advanceWhileBefore(double realDelta, double realLimit, double realBefore, double gameBefore,
                                        double margin, double& fixedAccumulator, std::uint64_t& fixedTicks) {
  // The same sums advance() makes, frame by frame, with the deltas worked out once.
  const double passed = realDelta > 0.0 ? realDelta : 0.0;
  const double real = passed * pace_;
  const double unscaled = std::min(real, kMaxFrameDelta);
  const double game = unscaled * timeScale_;
  // In locals: the accumulator's reference could alias the clock's own fields.
  double realTime = realTime_;
  double gameTime = gameTime_;
  double unscaledTime = unscaledTime_;
  double elapsed = elapsed_;
  double accumulator = fixedAccumulator;
  std::uint64_t ticks = fixedTicks;
  std::uint64_t frames = 0;
  while (true) {
    const double nextReal = realTime + real;
    const double nextGame = gameTime + game;
    if (nextReal >= realLimit || nextReal + margin >= realBefore || nextGame + margin >= gameBefore) break;
    elapsed += passed;
    realTime = nextReal;
    gameTime = nextGame;
    unscaledTime += unscaled;
    accumulator += game;
    while (accumulator + margin >= kFixedStep) {
      accumulator -= kFixedStep;
      ++ticks;
    }
    ++frames;
  }
  realTime_ = realTime;
  gameTime_ = gameTime;
  unscaledTime_ = unscaledTime;
  elapsed_ = elapsed;
  fixedAccumulator = accumulator;
  fixedTicks = ticks;
  if (frames > 0) {
    realDelta_ = real;
    unscaledDelta_ = unscaled;
    gameDelta_ = game;
    frameCount_ += frames;
  }
  return frames;
}

double SteadyTimeSource::nextFrameDelta() {
  const auto now = std::chrono::steady_clock::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return 0.0;
  }
  const double delta = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return delta;
}

}  // namespace platform
