#include "fit_bands.h"

#include "chart_context.h"
#include "core/fit_equations.h"
#include "core/fit_statistics.h"
#include "core/series.h"
#include "value_mapping.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tessel {

namespace {

enum class Band { ConfidenceLow, ConfidenceHigh, PredictionLow, PredictionHigh };

// The row of one band curve at Column; nothing where X lies outside the
// equation's domain, the value is not drawable or a floating-point error
// occurs on the way.
std::optional<int> BandRow(const ChartContext& C, Series& W, int Column, Band Which,
                           const AxisScale& XS, const AxisScale& YS) {
    const FloatGuard Guard;
    const FitEquation& Equation = *FindFitEquation(W.FitObj.FitType);
    const FitStatistics& Stats = W.FitObj.Result().Report.Statistics;
    Extended X = ColumnValue(C.Layout, Column, XS);
    if (C.Settings.LogX) X = std::exp(X);
    if (Equation.LogX && !(X > 0)) return std::nullopt;
    const Extended Fitted = W.FitObj.YFIT(X);
    if (!W.FitObj.InDomain) return std::nullopt;
    const Extended Along = Equation.LogX ? std::log(X) : X;
    const bool Prediction = Which == Band::PredictionLow || Which == Band::PredictionHigh;
    const bool Low = Which == Band::ConfidenceLow || Which == Band::PredictionLow;
    Extended Half =
        Prediction ? PredictionHalfWidth(Stats, Along) : ConfidenceHalfWidth(Stats, Along);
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

void DrawFitBands(const ChartContext& C, Series& W, const AxisScale& XS, const AxisScale& YS) {
    if (!IsFitEquation(W.FitObj.FitType) || !W.FitObj.Result().Report.Statistics.HasSpread())
        return;
    const ChartLayout& L = C.Layout;
    Canvas& S = C.Surface;
    // A dot and the gap after it, each a 32nd of an inch and at least two pixels wide.
    const int Dot = std::max(2, C.Surface.DotsPerInch() / 32);
    const int Top = L.PlotTop(), Bottom = L.PlotBottom;
    for (const Band Which :
         {Band::ConfidenceLow, Band::ConfidenceHigh, Band::PredictionLow, Band::PredictionHigh}) {
        bool Drawing = false;
        for (int I = L.PlotLeft; I <= L.PlotRight(); ++I) {
            const bool On = ((I - L.PlotLeft) / Dot) % 2 == 0;
            const std::optional<int> Row = BandRow(C, W, I, Which, XS, YS);
            if (!On || !Row || *Row < Top || *Row > Bottom) {
                Drawing = false;
                continue;
            }
            if (Drawing) {
                S.LineTo(I, *Row);
            } else {
                S.MoveTo(I, *Row);
                // A dot of one column still shows.
                S.LineTo(I + 1, *Row);
                S.MoveTo(I, *Row);
                Drawing = true;
            }
        }
    }
}

} // namespace tessel
