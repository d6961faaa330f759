#pragma once
// The chart of the user's gold over the rounds, drawn from the numbers its name carries:
// "chart/gold/<first round>/<gold>,<gold>,..." (one point per round, or per group of rounds
// when there are many; the statistics panel makes the name).

#include <string_view>

#include "platform/paint/art_canvas.h"

namespace razuzo::content {

inline constexpr double kChartHeight = 5.0;  // world units
// False when the name carries no readable points.
bool drawGoldChart(const platform::paint::ArtCanvas& canvas, std::string_view points);

}  // namespace razuzo::content
