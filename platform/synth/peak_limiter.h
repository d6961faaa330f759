#pragma once
// Holds every peak of a stereo stream under a ceiling while it streams through: the gain dips
// just ahead of a peak and recovers over the release. Seeing ahead means holding the sound
// back by latency() frames; what comes out first is that much silence.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/synth/sound_buffer.h"

namespace platform::synth {

class PeakLimiter {
 public:
  PeakLimiter(double ceilingDb, double lookaheadSeconds, double releaseSeconds, int rate = kSampleRate);

  std::size_t latency() const { return window_ - 1; }
  // Interleaved stereo, in place: each frame that goes in comes out latency() frames later.
  // A stretch with no peak over the ceiling, met while no gain is dipped or recovering, is
  // only delayed; that is most of the time, and it is done without working out the gain.
  void process(float* samples, std::size_t frames);

 private:
  bool resting() const;
  void delay(float* samples, std::size_t frames);

  float ceiling_;
  float recover_;
  std::size_t window_;
  std::uint64_t count_ = 0;
  // The frames held back, and the least gain each one's window needs, as rings of window_.
  std::vector<float> held_;
  std::vector<float> ahead_;
  double aheadSum_;
  // How many of ahead_ are under 1: at none the sum is set back to exactly window_, so that
  // rounding left over from a dip does not hold the gain a hair under 1 for ever after.
  std::size_t dipped_ = 0;
  // Frames not yet out of the coming window, by what they need, least first.
  std::deque<std::pair<std::uint64_t, float>> minima_;
  // Kept finer than the samples: in float, the last steps of a recovery are lost in rounding
  // and the gain would stay a hair under 1 after the first dip.
  double level_ = 1.0;
};

}  // namespace platform::synth
