#pragma once

#include "canvas.h"
#include "chart_layout.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "series_scales.h"

#include <span>
#include <vector>

namespace tessel {

// Whether the error bars of W are drawn: it carries errors, its Error Bars
// are on and its style shows where its points are (a line, bars or
// markers; a fit curve alone does not).
bool ShowsErrorBars(const Series& W);

// The error bars of one point in the pixels of the plot, cut at its edges:
// a vertical bar over the Y errors in the point's column from Top down to
// Bottom, a horizontal one over the X errors in its row from Left to Right,
// each with a cap at every end that lies in the plot. An end that is cut,
// or that reaches 0 or below on a logarithmic axis (drawn to the axis'
// lower end), has no cap.
struct ErrorBarPixels {
    bool Vertical = false;
    int Column = 0, Top = 0, Bottom = 0;
    bool TopCap = false, BottomCap = false;
    bool Horizontal = false;
    int Row = 0, Left = 0, Right = 0;
    bool LeftCap = false, RightCap = false;
    friend bool operator==(const ErrorBarPixels&, const ErrorBarPixels&) = default;
};

// Whether the bars that are drawn are all there are, or may be thinned:
// on a surface that writes its pixels directly a bar drawn before in the
// same series only paints its pixels again.
enum class BarThinning { None, Repeats };

// The error bars of the Sorted points of W, in point order, as the series'
// Scales place them: those of points with a place on the axes (above 0 on
// a logarithmic one) and a part within the plot. Thinned, a bar that an
// earlier one drew already is left out (looked for among the bars of the
// same block of 65 536 points, so that large series are worked out on
// several threads), but for the last one, after which the series goes on
// as after every bar.
std::vector<ErrorBarPixels> ErrorBarsOf(const TGraphSettings& G, const ChartLayout& L,
                                        const Series& W, const SortedPoints& Sorted,
                                        const SeriesScales& Scales, BarThinning Thinning);

// Draws Bars in the current pen, caps MarkerSize to each side of the bar:
// every vertical line downwards and every horizontal one to the right, so
// that no line turns back along the one before it and each bar has the
// same pixels whatever bar came before.
void DrawErrorBars(Canvas& Surface, const ChartLayout& L, std::span<const ErrorBarPixels> Bars);

} // namespace tessel
