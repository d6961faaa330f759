#pragma once
// Played sound as the tests look at it: 16-bit PCM back in floats, and the step of a loop's join.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/synth/sound_buffer.h"

namespace testing_support {

inline platform::synth::SoundBuffer fromPcm(const std::vector<std::int16_t>& pcm) {
  platform::synth::SoundBuffer buffer(pcm.size() / 2);
  for (std::size_t i = 0; i < pcm.size(); ++i) buffer.samples[i] = static_cast<float>(pcm[i]) / 32767.0f;
  return buffer;
}

// The step from a loop's last frame into its first, the way it is played round.
inline float joinStep(const platform::synth::SoundBuffer& loop) {
  const std::size_t last = loop.samples.size() - 2;
  return std::max(std::abs(loop.samples[0] - loop.samples[last]), std::abs(loop.samples[1] - loop.samples[last + 1]));
}

}  // namespace testing_support
