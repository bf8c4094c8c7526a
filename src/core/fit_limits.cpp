/*
 * Turns the statistics of a fit into lower and upper limits at one X, handing user equations to
 * EquationBandLimits and returning undefined limits when a condition fails.
 */
#include "fit_limits.h"

#include "equation_fit_model.h"
#include "fit_equations.h"
#include "fit_obj.h"
#include "fit_statistics.h"

#include <cmath>

namespace tessel {

FitLimits BandLimits(const TFitObj& Fit, Extended X, FitBand Band, ErrorScaling Scaling) {
    if (Fit.FitType == FitUserEquation) return EquationBandLimits(Fit, X, Band, Scaling);
    const FitEquation* Equation = FindFitEquation(Fit.FitType);
    const FitStatistics& Stats = Fit.Result().Report.Statistics;
    // Equation is null for a type outside the table, so this test must come before Equation is
    // read.
    if (!IsFitEquation(Fit.FitType) || Fit.OwnModel() != nullptr || !Stats.HasSpread()) return {};
    if (Stats.Weighted && Band == FitBand::Prediction) return {};
    if (Equation->LogX && !(X > 0)) return {};
    bool Inside = true;
    const Extended Fitted = Fit.FittedValue(X, Inside);
    if (!Inside) return {};
    // These equations are fitted to ln X, so the half-width is taken at ln X too.
    const Extended Along = Equation->LogX ? std::log(X) : X;
    const Extended Half = Band == FitBand::Prediction ? PredictionHalfWidth(Stats, Along)
                                                      : ConfidenceHalfWidth(Stats, Along, Scaling);
    FitLimits Limits;
    // With Fitted 10 and Half ln 2, the limits are 5 and 20.
    if (Equation->LogY) {
        Limits.Low = Fitted * std::exp(-Half);
        Limits.High = Fitted * std::exp(Half);
    } else {
        Limits.Low = Fitted + -Half;
        Limits.High = Fitted + Half;
    }
    Limits.Defined = std::isfinite(Limits.Low) && std::isfinite(Limits.High);
    return Limits;
}

} // namespace tessel
