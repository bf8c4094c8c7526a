#pragma once

#include "extended.h"
#include "fit_statistics.h"

namespace tessel {

class TFitObj;

// The 95 % band about a fit: of the fitted value (confidence) or of one new
// observation (prediction).
enum class FitBand { Confidence, Prediction };

// The lower and upper limits of a band at one X, on the scale of Y; none
// (Defined false) where the fit has no spread, X lies outside the
// equation's domain or a limit is no number.
struct FitLimits {
    bool Defined = false;
    Extended Low = 0, High = 0;
};

// The limits of Band at X of Fit's last fit, with the covariance as Scaling
// gives it. A fit to ln Y has its band on ln Y: the fitted value times
// e^(-h) and e^(+h). A weighted fit has no prediction band.
FitLimits BandLimits(const TFitObj& Fit, Extended X, FitBand Band,
                     ErrorScaling Scaling = ErrorScaling::Scaled);

} // namespace tessel
