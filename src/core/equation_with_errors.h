#pragma once

#include "fit_statistics.h"

#include <string>

namespace tessel {

class TFitObj;

// The line of a fitted series under the chart's legend when the fit
// statistics are shown: as LegendEquationLine, each coefficient with its
// standard error (ValueWithError), "Y = A + B*X   A = 2.20 ± 0.13   B = 0.600
// ± 0.052   R^2 = .6". A coefficient whose error is that of its logarithm
// (A of a fit to ln Y) keeps its cell text and is followed by its logarithm
// with that error, "A = 2.2   ln A = 0.790 ± 0.012". Without statistics the
// line is LegendEquationLine's; empty without a fit. A weighted fit's
// errors are as Scaling gives them.
std::string LegendEquationLineWithErrors(const TFitObj& Fit,
                                         ErrorScaling Scaling = ErrorScaling::Scaled);

} // namespace tessel
