#include "platform/synth/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace platform::synth {

PeakLimiter::PeakLimiter(double ceilingDb, double lookaheadSeconds, double releaseSeconds, int rate)
    : ceiling_(fromDb(ceilingDb)),
      recover_(1.0f - static_cast<float>(std::exp(-1.0 / (std::max(releaseSeconds, 1e-3) * rate)))),
      window_(std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(std::max(lookaheadSeconds, 0.0) * rate)))),
      held_(window_ * 2, 0.0f),
      ahead_(window_, 1.0f),
      aheadSum_(static_cast<double>(window_)) {}

void PeakLimiter::process(float* samples, std::size_t frames) {
  const std::uint64_t window = window_;
  for (std::size_t i = 0; i < frames; ++i, ++count_) {
    float* frame = samples + 2 * i;
    const float peak = std::max(std::abs(frame[0]), std::abs(frame[1]));
    const float needed = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    const std::size_t in = 2 * (count_ % window);
    held_[in] = frame[0];
    held_[in + 1] = frame[1];
    while (!minima_.empty() && minima_.back().second >= needed) minima_.pop_back();
    minima_.emplace_back(count_, needed);
    if (count_ + 1 < window) {
      // Nothing has been held the whole look-ahead yet: out comes the silence before the stream.
      frame[0] = frame[1] = 0.0f;
      continue;
    }
    // The frame leaving now, and the least gain needed over the window that starts at it;
    // then that minimum averaged over the window behind. Each frame's gain averages minima
    // that all include that frame's own need, so no peak gets through, and the gain moves
    // in ramps rather than steps.
    const std::uint64_t out = count_ + 1 - window;
    while (minima_.front().first < out) minima_.pop_front();
    float& slot = ahead_[out % window];
    aheadSum_ += minima_.front().second - slot;
    slot = minima_.front().second;
    const auto gain = static_cast<float>(aheadSum_ / static_cast<double>(window));
    // Recovery is slow and never faster than the average allows.
    level_ = std::min(gain, level_ + (1.0f - level_) * recover_);
    const std::size_t from = 2 * (out % window);
    frame[0] = held_[from] * level_;
    frame[1] = held_[from + 1] * level_;
  }
}

}  // namespace platform::synth
