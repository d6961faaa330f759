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

bool PeakLimiter::resting() const {
  return count_ >= window_ && static_cast<float>(level_) == 1.0f && dipped_ == 0 && !minima_.empty() &&
         minima_.front().second == 1.0f;
}

void PeakLimiter::delay(float* samples, std::size_t frames) {
  std::size_t in = 2 * (count_ % window_);
  const std::size_t end = 2 * window_;
  for (std::size_t i = 0; i < frames; ++i) {
    float* frame = samples + 2 * i;
    held_[in] = frame[0];
    held_[in + 1] = frame[1];
    in += 2;
    if (in == end) in = 0;
    // The frame leaving is the one after the newest in the ring (the newest itself at a
    // window of one).
    frame[0] = held_[in];
    frame[1] = held_[in + 1];
  }
  count_ += frames;
  // Every frame held needs no dip: the newest stands for them all.
  minima_.front().first = count_ - 1;
}

void PeakLimiter::process(float* samples, std::size_t frames) {
  if (frames == 0) return;
  if (resting()) {
    bool over = false;
    for (std::size_t i = 0; i < 2 * frames; ++i) over |= std::abs(samples[i]) > ceiling_;
    if (!over) {
      delay(samples, frames);
      return;
    }
  }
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
    const float least = minima_.front().second;
    dipped_ = dipped_ + (least < 1.0f ? 1 : 0) - (slot < 1.0f ? 1 : 0);
    aheadSum_ += least - slot;
    slot = least;
    if (dipped_ == 0) aheadSum_ = static_cast<double>(window);
    const auto gain = static_cast<float>(aheadSum_ / static_cast<double>(window));
    // Recovery is slow and never faster than the average allows.
    level_ = std::min(static_cast<double>(gain), level_ + (1.0 - level_) * recover_);
    const auto level = static_cast<float>(level_);
    const std::size_t from = 2 * (out % window);
    frame[0] = held_[from] * level;
    frame[1] = held_[from + 1] * level;
  }
}

}  // namespace platform::synth
