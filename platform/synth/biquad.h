/*
 * Runs a second-order recursive filter over one stream of samples. Setting it up turns a shape,
 * frequency and q into five coefficients; each call then combines them with the last two inputs
 * and outputs, so every channel needs its own copy.
 */
#pragma once
// A second-order filter of the usual cookbook shapes, one sample at a time.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/synth/sound_buffer.h"

namespace platform::synth {

class Biquad {
 public:
  enum class Shape { LowPass, HighPass, BandPass };
  Biquad(Shape shape, double frequency, double q) { set(shape, frequency, q); }
  // Only the coefficients change, not the remembered samples, so a running filter can be retuned.
  // q must not be zero, since alpha divides by it.
  void set(Shape shape, double frequency, double q) {
    const double w = (2.0 * std::numbers::pi) * std::clamp(frequency, 20.0, kSampleRate * 0.45) / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double cosw = std::cos(w);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (shape) {
      case Shape::LowPass:
        b0 = (1 - cosw) / 2;
        b1 = 1 - cosw;
        b2 = b0;
        break;
      case Shape::HighPass:
        b0 = (1 + cosw) / 2;
        b1 = -(1 + cosw);
        b2 = b0;
        break;
      case Shape::BandPass:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cosw / a0;
    a2_ = (1 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older slots are filled first, before x1_ and y1_ are overwritten.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace platform::synth
