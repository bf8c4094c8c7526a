#include "series_drawing.h"

#include "chart_context.h"
#include "core/series.h"
#include "fit_bands.h"
#include "fit_curve.h"
#include "markers.h"
#include "titles_legend.h"
#include "value_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace tessel {

namespace {

struct StyleFeatures {
    bool Line = false, Bar = false, Fit = false;
};

StyleFeatures FeaturesOf(std::int32_t Style) {
    switch (Style) {
    case StyleLine:
        return {true, false, false};
    case StyleBar:
        return {false, true, false};
    case StyleFit:
        return {false, false, true};
    case StyleLineBar:
        return {true, true, false};
    case StyleLineFit:
        return {true, false, true};
    case StyleBarFit:
        return {false, true, true};
    default:
        return {};
    }
}

// The scales a series is drawn with: its own along a multi-scale axis, the
// common one otherwise.
struct SeriesScales {
    AxisScale X, Y;
    bool OwnX = false, OwnY = false;
    Extended CommonYBase = 0;
};

SeriesScales ScalesOf(const ChartContext& C, const Series& W) {
    const TGraphSettings& G = C.Settings;
    SeriesScales S;
    S.OwnX = G.MultiScaleX;
    S.X = S.OwnX ? SeriesScale(W.XMin, W.XMax, G.LogX) : C.Scales.X;
    const AxisScale& Common = W.LeftAxis ? C.Scales.YL : C.Scales.YR;
    S.OwnY = W.LeftAxis ? G.MultiScaleYL : G.MultiScaleYR;
    S.Y = S.OwnY ? SeriesScale(W.YMin, W.YMax, G.LogY) : Common;
    S.CommonYBase = Common.Base;
    return S;
}

struct Pixel {
    int X, Y;
};

// The pixel of a point, or nothing when it is not drawn: not positive on a
// logarithmic axis, a floating-point error, or outside the plot.
std::optional<Pixel> PointPixel(const ChartContext& C, const Tdata& P, const SeriesScales& S) {
    const TGraphSettings& G = C.Settings;
    const ChartLayout& L = C.Layout;
    std::optional<int> X, Y;
    {
        const FloatGuard Guard;
        if (G.LogX && !(P.X > 0)) return std::nullopt;
        X = PixelX(L, G.LogX ? std::log(P.X) : P.X, S.X);
        if (G.LogY && !(P.Y > 0)) return std::nullopt;
        Y = PixelY(L, G.LogY ? std::log(P.Y) : P.Y, S.Y);
        if (Guard.Failed()) return std::nullopt;
    }
    if (!X || !Y) return std::nullopt;
    if (*X < L.PlotLeft || *X > L.PlotRight() || *Y < L.PlotTop() || *Y > L.PlotBottom)
        return std::nullopt;
    return Pixel{*X, *Y};
}

// Bars stand on the bottom edge of the plot; those at its left and right
// edges extend only inwards.
void DrawBar(const ChartContext& C, Pixel P, TColor Color) {
    const ChartLayout& L = C.Layout;
    const int Half = L.BarHalfWidth;
    int Left = P.X - Half, Right = P.X + Half;
    if (P.X == L.PlotLeft)
        Left = P.X;
    else if (P.X == L.PlotRight())
        Right = P.X;
    C.Surface.SetBrushColor(Color);
    C.Surface.Rectangle(Left, P.Y, Right, L.PlotBottom);
    C.Surface.SetBrushColor(C.Style.Background);
}

// Marker, bar and line segment of each drawn point, in this order, so that a
// bar covers the lower half of its marker. Skipped points do not break the
// line: it runs on from the last point drawn.
void DrawPoints(const ChartContext& C, Series& W, const SeriesScales& S, StyleFeatures F,
                TColor Color) {
    Canvas& Surface = C.Surface;
    const MarkerForm Form = C.Style.ShieldMarker ? MarkerForm::Monochrome : MarkerForm::Standard;
    const std::size_t Count =
        std::min<std::size_t>(std::size_t(std::max(W.ValidCount, 0)), W.Points.size());
    std::optional<Pixel> Last;
    for (std::size_t I = 0; I < Count; ++I) {
        const std::optional<Pixel> P = PointPixel(C, W.Points[I], S);
        if (!P) continue;
        if (W.ShowPoints)
            DrawMarker(Surface, P->X, P->Y, W.SeriesNumber, C.Layout.MarkerSize, Form);
        if (F.Bar) DrawBar(C, *P, Color);
        if (F.Line) {
            // A marker's own lines have moved the current position, and a
            // canvas need not keep it across a rectangle.
            if (Last && (W.ShowPoints || F.Bar)) Surface.MoveTo(Last->X, Last->Y);
            if (Last)
                Surface.LineTo(P->X, P->Y);
            else
                Surface.MoveTo(P->X, P->Y);
            Last = P;
        }
    }
}

} // namespace

void DrawSeriesList(const ChartContext& C, std::span<Series* const> SeriesList, int LegendTop) {
    int LegendEntry = 0, EquationRow = 0;
    for (Series* W : SeriesList) {
        const TColor Color = SeriesColor(C.Profile.Medium, *W);
        C.Surface.SetPen({Color, C.Layout.SeriesPenWidth, PenStyle::Solid});
        CanvasFont Font = C.Style.LegendFont;
        Font.Color = Color;
        C.Surface.SetFont(Font);
        if (!W->Title.empty()) DrawLegendEntry(C, LegendEntry++, LegendTop, *W);
        if (ShowsEquation(C.Settings, *W)) DrawEquationRow(C, EquationRow++, LegendTop, *W);

        W->SortByX(SortDirection::Ascending);
        const SeriesScales S = ScalesOf(C, *W);
        const StyleFeatures F = FeaturesOf(W->Style);
        if (S.OwnX && W->XMin == W->XMax) continue;
        if (S.OwnY && W->YMin == W->YMax) continue;
        if (W->Style == StyleNone && !W->ShowPoints) continue;
        if (F.Fit) DrawFitCurve(C, *W, S.X, S.Y, S.CommonYBase);
        if (F.Fit && W->ShowBands && W->FitPresent) DrawFitBands(C, *W, S.X, S.Y);
        DrawPoints(C, *W, S, F, Color);
    }
}

} // namespace tessel
