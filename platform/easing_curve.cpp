/*
 * Samples a keyed curve and integrates it in closed form, segment by segment. Both methods rely on
 * keys in ascending time order, treat the curve as flat outside them, and give 0 without keys.
 */
#include "platform/easing_curve.h"

#include <algorithm>

namespace platform {

namespace {
// The integral of the smoothstep u*u*(3 - 2u) from 0 to u.
double smoothArea(double u) { return u * u * u - 0.5 * u * u * u * u; }
}  // namespace

float EasingCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  for (std::size_t i = 1; i < keys_.size(); ++i) {
    const Key& a = keys_[i - 1];
    const Key& b = keys_[i];
    // The first segment ending at or after the time wins, so where two inner keys share a time,
    // that exact time gives the earlier key's value.
    if (time <= b.time) {
      const float span = b.time - a.time;
      const float u = span > 0.0f ? (time - a.time) / span : 1.0f;
      const float shaped = smooth_ ? u * u * (3.0f - 2.0f * u) : u;
      return a.value + (b.value - a.value) * shaped;
    }
  }
  // Reached only by a NaN time, which fails every comparison above.
  return keys_.back().value;
}

}  // namespace platform

namespace platform {

double EasingCurve::area(double from, double to) const {
  if (keys_.empty() || to <= from) return 0.0;
  const double first = keys_.front().time;
  const double last = keys_.back().time;
  double sum = 0.0;
  // Flat beyond the first key and the last.
  if (from < first) sum += (std::min(to, first) - from) * static_cast<double>(keys_.front().value);
  if (to > last) sum += (to - std::max(from, last)) * static_cast<double>(keys_.back().value);
  for (std::size_t i = 1; i < keys_.size(); ++i) {
    const double a = keys_[i - 1].time;
    const double b = keys_[i].time;
    const double lo = std::max(from, a);
    const double hi = std::min(to, b);
    // Also skips zero-width segments, which would divide by zero below.
    if (hi <= lo || b <= a) continue;
    const double va = keys_[i - 1].value;
    const double vb = keys_[i].value;
    const double u0 = (lo - a) / (b - a);
    const double u1 = (hi - a) / (b - a);
    const double shaped = smooth_ ? smoothArea(u1) - smoothArea(u0) : 0.5 * (u1 * u1 - u0 * u0);
    // Scaling by the segment's length turns the integral over u into one over time. Straight from
    // (0, 0) to (1, 2), the range 0.5 to 1 gives shaped 0.375 and adds 0.75.
    sum += (b - a) * (va * (u1 - u0) + (vb - va) * shaped);
  }
  return sum;
}

}  // namespace platform
