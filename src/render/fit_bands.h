#pragma once

#include "axis_scale.h"

#include <string>

namespace tessel {

struct ChartContext;
class Series;

// Whether W's fit is drawn with its bands: the series shows them, its style
// draws the fit curve and the fit has residual degrees of freedom.
bool ShowsFitBands(const Series& W);

// Whether a fit with bands drawn has a prediction band: not one weighted by
// Y errors (the error of a new observation at X is not known).
enum class PredictionBand { Drawn, None };
PredictionBand PredictionBandOf(const Series& W);

// What tells the two bands apart: the line after the equations when a series
// whose equation is shown has its bands drawn; of a confidence band alone
// when none of those series has a prediction band.
std::string BandKeyText(PredictionBand Prediction = PredictionBand::Drawn);

// The 95 % confidence band of W's fitted curve as two dashed curves and the
// 95 % prediction band of a new observation as two dotted curves, in the
// current pen, sampled as the fit curve is (DrawFitCurve). Nothing unless
// the fit has residual degrees of freedom. Dashes and dots are measured
// along the curves and sized by the surface's resolution, so that they look
// alike on screen and on paper.
void DrawFitBands(const ChartContext& C, Series& W, const AxisScale& XScale,
                  const AxisScale& YScale);

} // namespace tessel
