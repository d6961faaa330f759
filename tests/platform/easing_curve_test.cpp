#include <gtest/gtest.h>

#include <string>

#include "platform/easing_curve.h"

namespace platform {
namespace {

struct AreaCase {
  std::string name;
  EasingCurve curve;
  double from;
  double to;
};

void PrintTo(const AreaCase& c, std::ostream* out) { *out << c.name << " " << c.from << ".." << c.to; }

struct EasingCurveArea : ::testing::TestWithParam<AreaCase> {};

// The area is what a fine sum of the curve's values gives: across keys, inside one piece and
// beyond both ends, where the curve is flat.
TEST_P(EasingCurveArea, isTheSumOfTheCurvesValuesOverTheTime) {
  const AreaCase& c = GetParam();
  constexpr int kSlices = 200000;
  const double width = (c.to - c.from) / kSlices;
  double sum = 0.0;
  for (int i = 0; i < kSlices; ++i) {
    sum += width * static_cast<double>(c.curve.evaluate(static_cast<float>(c.from + width * (i + 0.5))));
  }
  EXPECT_NEAR(c.curve.area(c.from, c.to), sum, 1e-6);
  EXPECT_EQ(c.curve.area(c.to, c.from), 0.0) << "backwards";
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EasingCurveArea,
    ::testing::Values(AreaCase{"easing", EasingCurve({{0.0f, 1.0f}, {1.0f, 0.25f}}), 0.0, 1.0},
                      AreaCase{"easing", EasingCurve({{0.0f, 1.0f}, {1.0f, 0.25f}}), 0.2, 0.7},
                      AreaCase{"three keys", EasingCurve({{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}}), 0.1, 0.9},
                      AreaCase{"straight", EasingCurve::linear(2.0f, -1.0f), 0.25, 0.75},
                      AreaCase{"beyond the ends", EasingCurve({{0.2f, 3.0f}, {0.6f, 1.0f}}), -0.5, 1.5}));

}  // namespace
}  // namespace platform
