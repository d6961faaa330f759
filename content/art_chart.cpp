/*
 * Turns a short text such as "12/500,700" into a line chart of gold per round. drawGoldChart
 * parses the whole text before it touches the canvas, so a false return leaves nothing half drawn.
 * It then fits a rounded gold range to the points, and two lambdas map gold and point index into
 * the plot's box for the grid, the labels and the line alike.
 */
#include "content/art_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/paint/art_paint.h"

namespace razuzo::content {

using namespace platform::paint;

namespace {

// Gold as an axis reads it: 950, 12.5K, 3M, -40K.
std::string axisMoney(double value) {
  // The unit is chosen by magnitude, so the sign is put back separately. Rounding to tenths of the
  // unit and printing with {:g} drops a needless ".0": 12540 gives round(125.4) / 10, shown as
  // 12.5K.
  const double size = std::fabs(value);
  const char* sign = value < 0 ? "-" : "";
  if (size >= 1e9) return fmt::format("{}{:g}B", sign, std::round(size / 1e8) / 10);
  if (size >= 1e6) return fmt::format("{}{:g}M", sign, std::round(size / 1e5) / 10);
  if (size >= 1e3) return fmt::format("{}{:g}K", sign, std::round(size / 1e2) / 10);
  return fmt::format("{}{:.0f}", sign, size);
}

// A step of 1, 2 or 5 times a power of ten giving about `ticks` divisions of `span`.
double niceStep(double span, int ticks) {
  // The span must be above zero for the logarithm. A span of 1300 over 4 ticks gives raw 325 and
  // power 100; 100 and 200 are too small, so the step is 500.
  const double raw = span / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (raw <= m * power) return m * power;
  }
  return 10.0 * power;
}

void label(cairo_t* cr, const std::string& text, double x, double y, double height, bool alignRight) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, height);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // x is the text's right edge or its middle.
  const double left = alignRight ? x - extents.x_advance : x - extents.x_advance * 0.5;
  cairo_move_to(cr, left, y + height * 0.35);
  cairo_show_text(cr, text.c_str());
}

}  // namespace

bool drawGoldChart(const ArtCanvas& canvas, std::string_view name) {
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos) return false;
  long firstRound = 1;
  // A start that is not a number leaves firstRound at 1.
  std::from_chars(name.data(), name.data() + slash, firstRound);
  std::vector<double> points;
  // No text after the slash is valid and leads to the empty chart below; an empty item between two
  // commas fails.
  for (std::string_view rest = name.substr(slash + 1); !rest.empty();) {
    const std::size_t comma = rest.find(',');
    std::int64_t value = 0;
    const std::string_view part = rest.substr(0, comma);
    if (std::from_chars(part.data(), part.data() + part.size(), value).ec != std::errc()) return false;
    points.push_back(static_cast<double>(value));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  cairo_t* cr = canvas.context();
  const double w = canvas.width();
  const double h = canvas.height();
  roundedRect(cr, 0, 0, w, h, 0.25);
  setColour(cr, hexColour(0x0E1A2B), 0.92);
  cairo_fill(cr);
  if (points.empty()) {
    setColour(cr, hexColour(0xFFFFFF), 0.8);
    label(cr, "No rounds yet", w * 0.5, h * 0.5, 0.32, false);
    return true;
  }
  // The plot's box, leaving room for the gold on the left and the rounds below.
  const double left = 1.3, right = w - 0.3, top = 0.35, bottom = h - 0.65;
  double low = *std::min_element(points.begin(), points.end());
  double high = *std::max_element(points.begin(), points.end());
  // Zero joins the range, so positive gold stands on a zero base. If every point is zero, the next
  // line widens the range to 1, which keeps niceStep and yOf from dividing by or taking the
  // logarithm of zero.
  low = std::min(low, 0.0);
  if (high - low < 1.0) high = low + 1.0;
  const double step = niceStep(high - low, 4);
  low = std::floor(low / step) * step;
  high = std::ceil(high / step) * step;
  const auto yOf = [&](double gold) { return bottom - (gold - low) / (high - low) * (bottom - top); };
  const std::size_t last = points.size() - 1;
  const auto xOf = [&](std::size_t i) {
    // A single point sits in the middle, as i / last would be 0 / 0.
    return last == 0 ? (left + right) * 0.5
                     : left + (right - left) * static_cast<double>(i) / static_cast<double>(last);
  };

  cairo_set_line_width(cr, canvas.pixel() * 1.5);
  // The half step of slack keeps the top line despite rounding in the repeated addition.
  for (double gold = low; gold <= high + step * 0.5; gold += step) {
    setColour(cr, hexColour(0xFFFFFF), gold == 0.0 ? 0.45 : 0.15);
    cairo_move_to(cr, left, yOf(gold));
    cairo_line_to(cr, right, yOf(gold));
    cairo_stroke(cr);
    setColour(cr, hexColour(0xE8EEF6), 0.9);
    label(cr, axisMoney(gold), left - 0.12, yOf(gold), 0.24, true);
  }
  // The rounds along the bottom: the first, the middle and the last.
  for (std::size_t i : {std::size_t{0}, last / 2, last}) {
    setColour(cr, hexColour(0xE8EEF6), 0.9);
    label(cr, fmt::format("{}", firstRound + static_cast<long>(i)), xOf(i), bottom + 0.3, 0.22, false);
  }

  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 0.06);
  cairo_move_to(cr, xOf(0), yOf(points[0]));
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, xOf(i), yOf(points[i]));
  setColour(cr, hexColour(0xFFD54A));
  cairo_stroke(cr);
  if (points.size() <= 120) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      circle(cr, xOf(i), yOf(points[i]), 0.06);
      cairo_fill(cr);
    }
  }
  return true;
}

}  // namespace razuzo::content
