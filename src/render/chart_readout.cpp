/*
 * Turns a pixel of a finished redraw back into axis values and finds the data point under it. Both
 * readings take their scales from ScalesOf on the settings and scales kept in the RedrawResult, so
 * they must be given the same series list that redraw drew. ReadPlot first picks a scale for each
 * axis through DrawnAxis, then inverts the pixel mapping with AxisValueAt. PointNear works the
 * other way: it maps each point of the drawn series forward to a pixel and compares distances
 * there.
 */
#include "chart_readout.h"

#include "core/series.h"
#include "series_scales.h"
#include "value_mapping.h"

#include <cmath>
#include <cstdlib>

namespace tessel {

namespace {

// Every series lies on X. For a Y axis the inner comparison is true only for YL, so a series with
// LeftAxis false matches YR.
bool OnAxis(const Series& W, ChartAxis Axis) {
    return Axis == ChartAxis::X || W.Look.LeftAxis == (Axis == ChartAxis::YL);
}

bool OwnScale(const TGraphSettings& G, ChartAxis Axis) {
    switch (Axis) {
    case ChartAxis::X:
        return G.MultiScaleX;
    case ChartAxis::YL:
        return G.MultiScaleYL;
    case ChartAxis::YR:
        return G.MultiScaleYR;
    }
    return false;
}

bool LogAxis(const TGraphSettings& G, ChartAxis Axis) {
    return Axis == ChartAxis::X ? G.LogX : G.LogY;
}

// The scale W is drawn with along Axis, as the series drawing takes it.
AxisScale SeriesAxisScale(const RedrawResult& Chart, const Series& W, ChartAxis Axis) {
    const SeriesScales S = ScalesOf(Chart.Settings, Chart.Scales, W);
    return Axis == ChartAxis::X ? S.X : S.Y;
}

bool Drawn(const TGraphSettings& G, const Series& W) {
    return W.ValidCount >= 1 && !FlatOnOwnScale(G, W);
}

bool Usable(const AxisScale& Scale) {
    return std::isfinite(Scale.Span) && std::isfinite(Scale.Base) && Scale.Span != 0;
}

} // namespace

std::optional<AxisView> DrawnAxis(const RedrawResult& Chart, std::span<Series* const> SeriesList,
                                  ChartAxis Axis) {
    const TGraphSettings& G = Chart.Settings;
    const Series* First = nullptr;
    // With a common scale any series on the axis will do, even one that is not drawn itself; with
    // own scales the series must be drawn, as its scale is the one reported.
    for (const Series* W : SeriesList)
        if (OnAxis(*W, Axis) && (!OwnScale(G, Axis) || Drawn(G, *W))) {
            First = W;
            break;
        }
    if (!First) return std::nullopt;
    AxisView View;
    View.Scale = SeriesAxisScale(Chart, *First, Axis);
    View.Log = LogAxis(G, Axis);
    if (!Usable(View.Scale)) return std::nullopt;
    return View;
}

Extended AxisValueAt(const ChartLayout& L, const AxisView& View, ChartAxis Axis, int Pixel) {
    const Extended Value =
        Axis == ChartAxis::X ? ColumnValue(L, Pixel, View.Scale) : RowValue(L, Pixel, View.Scale);
    // On a logarithmic axis the mapping yields a natural logarithm, so a transformed value of 0
    // reads as 1.
    return View.Log ? std::exp(Value) : Value;
}

std::optional<PlotReading> ReadPlot(const RedrawResult& Chart, std::span<Series* const> SeriesList,
                                    int AtX, int AtY) {
    const ChartLayout& L = Chart.Layout;
    if (AtX < L.PlotLeft || AtX > L.PlotRight() || AtY < L.PlotTop() || AtY > L.PlotBottom)
        return std::nullopt;
    PlotReading Reading;
    auto Read = [&](ChartAxis Axis, int Pixel) -> std::optional<Extended> {
        const std::optional<AxisView> View = DrawnAxis(Chart, SeriesList, Axis);
        if (!View) return std::nullopt;
        return AxisValueAt(L, *View, Axis, Pixel);
    };
    Reading.X = Read(ChartAxis::X, AtX);
    Reading.YL = Read(ChartAxis::YL, AtY);
    Reading.YR = Read(ChartAxis::YR, AtY);
    return Reading;
}

namespace {

// The grid row holding the point's X and Y, the first of several.
int RowOf(const Series& W, Extended PX, Extended PY) {
    // Rows count from 1, which leaves 0 free to mean that no row matches. The comparison is exact,
    // so a cell changed since the point was taken no longer matches.
    for (int Row = 1; Row <= W.MaxIndex; ++Row) {
        Extended X = 0, Y = 0;
        if (W.CellNumber(Series::ColX, Row, X) && W.CellNumber(Series::ColY, Row, Y) && X == PX &&
            Y == PY)
            return Row;
    }
    return 0;
}

} // namespace

std::optional<PointHit> PointNear(const RedrawResult& Chart, std::span<Series* const> SeriesList,
                                  int AtX, int AtY, int Radius) {
    const TGraphSettings& G = Chart.Settings;
    const ChartLayout& L = Chart.Layout;
    Series* Best = nullptr;
    std::size_t BestIndex = 0;
    Extended BestX = 0, BestY = 0;
    // Starting at Radius lets the <= below accept a point exactly that far away and lets a later
    // point win a tie. With Radius 5 and distances 5, 3, 3 in drawing order, the third point is
    // kept.
    int BestDistance = Radius;
    for (Series* W : SeriesList) {
        if (!Drawn(G, *W) || (W->Look.Style == StyleNone && !W->Look.ShowPoints)) continue;
        const SeriesScales Scales = ScalesOf(G, Chart.Scales, *W);
        // The points as the drawing takes them: from the cells when the rows
        // are in order, else from the sorted working copy.
        const SortedPoints Points = W->SortedAscending();
        for (std::size_t I = 0; I < Points.Count; ++I) {
            const Extended PX = Points.X(I), PY = Points.Y(I);
            const std::optional<CanvasPoint> P = PointPixel<true>(G, L, PX, PY, Scales);
            if (!P) continue;
            // The larger of the two offsets counts, so 3 across and 4 down is a distance of 4 and
            // the reach is a square.
            const int Distance = std::max(std::abs(P->X - AtX), std::abs(P->Y - AtY));
            if (Distance <= BestDistance) {
                BestDistance = Distance;
                Best = W;
                BestIndex = I;
                BestX = PX;
                BestY = PY;
            }
        }
    }
    if (!Best) return std::nullopt;
    PointHit Hit;
    Hit.Of = Best;
    Hit.Row = RowOf(*Best, BestX, BestY);
    Hit.X = BestX;
    Hit.Y = BestY;
    if (Best->FitPresent) {
        Extended Fitted = 0;
        // BestIndex is a position in the sorted sequence, not a grid row, so it serves only the
        // held points; otherwise the fit is read from the row's cell, which needs a row to have
        // been found.
        if (Best->PointsHeld()) {
            const Tdata& P = Best->Points[BestIndex];
            if (P.YFitValid) Hit.Fitted = P.YFit;
        } else if (Hit.Row > 0 && Best->CellNumber(Series::ColYFit, Hit.Row, Fitted)) {
            Hit.Fitted = Fitted;
        }
    }
    return Hit;
}

} // namespace tessel
