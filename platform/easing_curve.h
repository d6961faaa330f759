#pragma once

#include <initializer_list>
#include <vector>

namespace platform {

// A curve through keys (time, value): smooth (flat at every key) or straight between them,
// flat beyond the first and the last.
class EasingCurve {
 public:
  struct Key {
    float time;
    float value;
  };

  EasingCurve() = default;
  EasingCurve(std::initializer_list<Key> keys, bool smooth = true) : keys_(keys), smooth_(smooth) {}

  static EasingCurve constant(float value) { return EasingCurve({{0.0f, value}, {1.0f, value}}); }
  static EasingCurve linear(float from, float to) { return EasingCurve({{0.0f, from}, {1.0f, to}}, false); }
  // From `from` to `to`, starting and ending gently.
  static EasingCurve easeInOut(float from, float to) { return EasingCurve({{0.0f, from}, {1.0f, to}}); }

  float evaluate(float time) const;
  // The area under the curve from `from` to `to` (0 when to <= from), exact on its pieces:
  // what a speed shaped by the curve covers over that time.
  double area(double from, double to) const;

 private:
  std::vector<Key> keys_;
  bool smooth_ = true;
};

}  // namespace platform
