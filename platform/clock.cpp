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
