#pragma once

#include "core/extended.h"
#include "core/graph_settings.h"
#include "redraw_graph.h"

#include <optional>
#include <span>

namespace tessel {

class Series;

// A rectangle dragged over the chart spans an axis when it reaches at least
// this many pixels along it; a thinner one leaves that axis as it is.
inline constexpr int MinZoomPixels = 4;

// Current (the chart's settings, which Chart, the redraw of SeriesList, was
// drawn from) zoomed to the rectangle between the pixels (X0, Y0) and (X1,
// Y1), cut to the plot area: the X axis and both Y axes in use, each where
// the rectangle spans it, get the values at its edges as their bounds and
// become common axes (multi-scale off). A logarithmic axis is divided in
// the logarithms of its values. Each linear axis zoomed gets its scale
// numbers for the new bounds (NumbersForRange: distinct, as short as they
// can be, round where a count of steps makes them). Nothing when the
// rectangle spans no axis.
std::optional<TGraphSettings> ZoomedToRect(const TGraphSettings& Current, const RedrawResult& Chart,
                                           std::span<Series* const> SeriesList, int X0, int Y0,
                                           int X1, int Y1);

// Current zoomed about the pixel (AtX, AtY) inside the plot: every axis
// drawn shows 1 / Factor of its range (Factor above 1 zooms in), the value
// under the pixel staying where it is, and becomes a common axis. As the
// chart widens logarithmic ranges to whole decades, a logarithmic axis that
// would show the same decades again loses the decade farther from the
// pointer (zooming in, while it has more than one) or gains one at each end
// (zooming out). Linear axes get their numbers as ZoomedToRect gives them.
// Nothing outside the plot or when no axis changes.
std::optional<TGraphSettings> ZoomedAbout(const TGraphSettings& Current, const RedrawResult& Chart,
                                          std::span<Series* const> SeriesList, int AtX, int AtY,
                                          Extended Factor);

// Every axis in use over all the data, with the round numbers, grid and
// decimals Auto Axes gives it (AutoAxes): a zoom undone to the chart's own
// axes rather than to the raw extremes of its data.
void SetFullRange(TGraphSettings& Settings, std::span<Series* const> SeriesList);

} // namespace tessel
