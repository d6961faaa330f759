#include "platform/easing_curve.h"

namespace platform {

float EasingCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  for (std::size_t i = 1; i < keys_.size(); ++i) {
    const Key& a = keys_[i - 1];
    const Key& b = keys_[i];
    if (time <= b.time) {
      const float span = b.time - a.time;
      const float u = span > 0.0f ? (time - a.time) / span : 1.0f;
      const float shaped = smooth_ ? u * u * (3.0f - 2.0f * u) : u;
      return a.value + (b.value - a.value) * shaped;
    }
  }
  return keys_.back().value;
}

}  // namespace platform
