#pragma once

#include "axis_scale.h"

namespace tessel {

struct ChartContext;
class Series;

// The 95 % confidence band of W's fitted curve and the 95 % prediction band
// of a new observation, each as two dotted curves in the current pen,
// sampled as the fit curve is (DrawFitCurve). Nothing unless the fit has
// residual degrees of freedom. The dots are spaced by the surface's
// resolution, so that they look alike on screen and on paper.
void DrawFitBands(const ChartContext& C, Series& W, const AxisScale& XScale,
                  const AxisScale& YScale);

} // namespace tessel
