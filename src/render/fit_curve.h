#pragma once

#include "axis_scale.h"
#include "core/extended.h"

#include <optional>
#include <span>
#include <vector>

namespace tessel {

struct ChartContext;
class Series;

// The curve of W's fit, sampled once per pixel column of the plot and cut at
// its top and bottom edges, in the current pen. XScale and YScale are the
// scales W is drawn with; on a logarithmic Y axis a fitted value that is not
// positive is placed at CommonYBase - 1 (below the axis of W's side).
void DrawFitCurve(const ChartContext& C, Series& W, const AxisScale& XScale,
                  const AxisScale& YScale, Extended CommonYBase);

// The two steps of it: the row of the fitted value at each pixel column of
// the plot from left to right (nothing where a floating-point error occurs),
// which touches W alone and draws nothing, and the curve through the rows.
std::vector<std::optional<int>> FitCurveRows(const ChartContext& C, Series& W,
                                             const AxisScale& XScale, const AxisScale& YScale,
                                             Extended CommonYBase);
void DrawFitCurveRows(const ChartContext& C, std::span<const std::optional<int>> Rows);

} // namespace tessel
