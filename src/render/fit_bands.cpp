/*
 * Works out the confidence and prediction bands around a series' fitted curve and draws them as
 * broken lines. DrawFitBands takes four curves in turn and asks for each curve's row column by
 * column: from EquationBandRow for a typed equation, otherwise from BandRow, which uses the fit's
 * statistics. Neighbouring columns with a row inside the plot gather into a run, which is drawn
 * once a column has none. ShowsFitBands also weighs the series' look, which DrawFitBands does not
 * test.
 */
#include "fit_bands.h"

#include "chart_context.h"
#include "core/equation_fit_model.h"
#include "core/fit_equations.h"
#include "core/fit_statistics.h"
#include "core/series.h"
#include "line_pattern.h"
#include "value_mapping.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tessel {

namespace {

enum class Band { ConfidenceLow, ConfidenceHigh, PredictionLow, PredictionHigh };

// The row of one band curve at Column; nothing where X lies outside the
// equation's domain, the value is not drawable or a floating-point error
// occurs on the way.
// Of a typed equation, Bands are its bands.
std::optional<int> EquationBandRow(const ChartContext& C, const EquationBands& Bands, int Column,
                                   Band Which, const AxisScale& XS, const AxisScale& YS) {
    // Stands before the first calculation, so that Failed() at the end covers the exponential, the
    // limits, the logarithm and the pixel conversion alike.
    const FloatGuard Guard;
    Extended X = ColumnValue(C.Layout, Column, XS);
    if (C.Settings.LogX) X = std::exp(X);
    const bool Prediction = Which == Band::PredictionLow || Which == Band::PredictionHigh;
    const bool Low = Which == Band::ConfidenceLow || Which == Band::PredictionLow;
    const FitLimits Limits = Bands.At(X, Prediction ? FitBand::Prediction : FitBand::Confidence);
    if (!Limits.Defined) return std::nullopt;
    Extended Y = Low ? Limits.Low : Limits.High;
    if (C.Settings.LogY) {
        // Negated so that a value that is no number is turned away too. A limit at or below 0 has
        // no logarithm, so the curve breaks at this column.
        if (!(Y > 0)) return std::nullopt;
        Y = std::log(Y);
    }
    const std::optional<int> Row = PixelY(C.Layout, Y, YS);
    if (Guard.Failed() || !std::isfinite(Y)) return std::nullopt;
    return Row;
}

std::optional<int> BandRow(const ChartContext& C, Series& W, int Column, Band Which,
                           const AxisScale& XS, const AxisScale& YS) {
    const FloatGuard Guard;
    const FitEquation& Equation = *FindFitEquation(W.FitObj.FitType);
    const FitStatistics& Stats = W.FitObj.Result().Report.Statistics;
    Extended X = ColumnValue(C.Layout, Column, XS);
    if (C.Settings.LogX) X = std::exp(X);
    if (Equation.LogX && !(X > 0)) return std::nullopt;
    const Extended Fitted = W.FitObj.YFIT(X);
    // Read only after YFIT has run for this X; asked earlier, it would not speak of this column.
    if (!W.FitObj.InDomain) return std::nullopt;
    // The half-widths are taken at ln X when the equation itself is in ln X, whatever the chart's
    // axis is: Equation.LogX and Settings.LogX are independent.
    const Extended Along = Equation.LogX ? std::log(X) : X;
    const bool Prediction = Which == Band::PredictionLow || Which == Band::PredictionHigh;
    const bool Low = Which == Band::ConfidenceLow || Which == Band::PredictionLow;
    // A weighted fit has no prediction band: the error of a new
    // observation at X is not known.
    if (Prediction && Stats.Weighted) return std::nullopt;
    Extended Half = Prediction ? PredictionHalfWidth(Stats, Along)
                               : ConfidenceHalfWidth(Stats, Along, C.Profile.FitErrors);
    // With a fitted value of 10 and a half-width of 0.1, a fit to ln Y gives 9.05 and 11.05, any
    // other 9.9 and 10.1.
    if (Low) Half = -Half;
    // A fit to ln Y has its band on ln Y: e^(line +- h) is the fitted value times e^(+-h).
    Extended Y = Equation.LogY ? Fitted * std::exp(Half) : Fitted + Half;
    if (C.Settings.LogY) {
        if (!(Y > 0)) return std::nullopt;
        Y = std::log(Y);
    }
    const std::optional<int> Row = PixelY(C.Layout, Y, YS);
    if (Guard.Failed() || !std::isfinite(Y)) return std::nullopt;
    return Row;
}

} // namespace

bool ShowsFitBands(const Series& W) {
    const bool FitDrawn =
        W.Look.Style == StyleFit || W.Look.Style == StyleLineFit || W.Look.Style == StyleBarFit;
    // IsFitEquation is asked first, so that HasSpread is read only for the fit types it accepts.
    const bool Spread =
        (IsFitEquation(W.FitObj.FitType) && W.FitObj.Result().Report.Statistics.HasSpread()) ||
        EquationHasBands(W.FitObj);
    return W.Look.ShowBands && W.FitPresent && FitDrawn && Spread;
}

PredictionBand PredictionBandOf(const Series& W) {
    return W.FitObj.Result().Weighted ? PredictionBand::None : PredictionBand::Drawn;
}

std::string BandKeyText(PredictionBand Prediction) {
    if (Prediction == PredictionBand::None) return "- - 95 % confidence band";
    return "- - 95 % confidence band, . . . 95 % prediction band";
}

void DrawFitBands(const ChartContext& C, Series& W, const AxisScale& XS, const AxisScale& YS) {
    const bool Typed = EquationHasBands(W.FitObj);
    if (!Typed &&
        (!IsFitEquation(W.FitObj.FitType) || !W.FitObj.Result().Report.Statistics.HasSpread()))
        return;
    const Extended T = Typed ? EquationBandT(W.FitObj, C.Profile.FitErrors) : 0;
    const EquationBands Bands(W.FitObj, T, C.Profile.FitErrors);
    const ChartLayout& L = C.Layout;
    Canvas& S = C.Surface;
    const int Top = L.PlotTop(), Bottom = L.PlotBottom;
    std::vector<CanvasPoint> Run;
    for (const Band Which :
         {Band::ConfidenceLow, Band::ConfidenceHigh, Band::PredictionLow, Band::PredictionHigh}) {
        const bool Prediction = Which == Band::PredictionLow || Which == Band::PredictionHigh;
        const LinePattern Pattern =
            Prediction ? DottedPattern(S.DotsPerInch()) : DashedPattern(S.DotsPerInch());
        // Each stretch of the curve inside the plot is one broken line.
        for (int I = L.PlotLeft; I <= L.PlotRight() + 1; ++I) {
            // The loop runs one column past the right edge, where the row is always nothing, so
            // that a run reaching the edge is drawn too: with a plot from 10 to 12, column 13 does
            // this.
            const std::optional<int> Row = I > L.PlotRight() ? std::nullopt
                                           : Typed ? EquationBandRow(C, Bands, I, Which, XS, YS)
                                                   : BandRow(C, W, I, Which, XS, YS);
            if (Row && *Row >= Top && *Row <= Bottom) {
                Run.push_back({I, *Row});
                continue;
            }
            // Further columns without a row come here with an empty run, which draws nothing. The
            // pattern starts afresh with each run.
            DrawPatternedLine(S, Run, Pattern);
            Run.clear();
        }
    }
}

} // namespace tessel
