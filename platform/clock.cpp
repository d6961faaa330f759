#include "platform/clock.h"

#include <algorithm>

namespace platform {

double Clock::advance(double realDelta) {
  realDelta_ = std::clamp(realDelta, 0.0, kMaxFrameDelta);
  gameDelta_ = realDelta_ * timeScale_;
  realTime_ += realDelta_;
  gameTime_ += gameDelta_;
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
