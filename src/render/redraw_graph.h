#pragma once

#include "axis_scale.h"
#include "canvas.h"
#include "chart_layout.h"
#include "chart_profile.h"

#include <span>

namespace tessel {

class Series;

struct RedrawResult {
    // The window size the chart was drawn for: the window's own, enlarged to
    // at least 160 x 120 on screen (the window adopts it); the page on paper.
    int WindowWidth = 0;
    int WindowHeight = 0;
    ChartLayout Layout;
    ChartScales Scales;
};

// Draws the whole chart on Surface from GraphSettings and SeriesList (in
// series-number order, none null): background, grid, scale numbers, titles,
// frame, then every series with its legend entry. Writes back into
// GraphSettings what the drawing changes there (logarithmic ranges widened
// to whole decades, the multi-scale flags of logarithmic axes, minor counts,
// decimals, the X tick count on small screens) and sorts every series.
RedrawResult RedrawGraph(Canvas& Surface, std::span<Series* const> SeriesList,
                         const ChartProfile& Profile);

} // namespace tessel
