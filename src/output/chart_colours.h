// The colours of the pie charts and of the legend square images that stand for them in an
// HTML legend (sq0..sq9 for the wedges, sqg for the grey remaining-items wedge).
#pragma once

#include <cstdint>

struct ChartColour {
  uint8_t red, green, blue;
};

// The four fixed colours, allocated first in this order (the first is the background).
constexpr ChartColour kChartWhite{255, 255, 255};      // background
constexpr ChartColour kChartBlack{0, 0, 0};            // outlines and text
constexpr ChartColour kChartGrey{128, 128, 128};       // remaining items, lower bevel
constexpr ChartColour kChartLightGrey{217, 217, 217};  // upper bevel

// The wedge colours in wedge order, allocated after the fixed ones.
constexpr unsigned CHART_WEDGE_COLOURS = 10;
// clang-format off
constexpr ChartColour kWedgeColours[CHART_WEDGE_COLOURS] = {
    {255,   0,   0},  // red
    {  0,   0, 255},  // blue
    {  0, 128,   0},  // green
    {255, 128,   0},  // orange
    {  0,   0, 128},  // navy
    {  0, 255,   0},  // bright green
    {255, 128, 128},  // pink
    {  0, 255, 255},  // cyan
    {128,   0, 128},  // purple
    {255, 255,   0},  // yellow
};
// clang-format on

// The colour number of the grey remaining-items wedge in a legend (its square is "sqg").
constexpr int CHART_GREY_WEDGE = 10;
