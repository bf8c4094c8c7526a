#include "chart_readout.h"

#include "core/series.h"
#include "value_mapping.h"

#include <cmath>
#include <cstdlib>

namespace tessel {

namespace {

bool OnAxis(const Series& W, ChartAxis Axis) {
    return Axis == ChartAxis::X || W.LeftAxis == (Axis == ChartAxis::YL);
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
    const TGraphSettings& G = Chart.Settings;
    if (Axis == ChartAxis::X)
        return G.MultiScaleX ? SeriesScale(W.XMin, W.XMax, G.LogX) : Chart.Scales.X;
    const bool Own = W.LeftAxis ? G.MultiScaleYL : G.MultiScaleYR;
    if (Own) return SeriesScale(W.YMin, W.YMax, G.LogY);
    return W.LeftAxis ? Chart.Scales.YL : Chart.Scales.YR;
}

bool Drawn(const TGraphSettings& G, const Series& W) {
    if (W.ValidCount < 1) return false;
    if (G.MultiScaleX && W.XMin == W.XMax) return false;
    const bool OwnY = W.LeftAxis ? G.MultiScaleYL : G.MultiScaleYR;
    return !(OwnY && W.YMin == W.YMax);
}

bool Usable(const AxisScale& Scale) {
    return std::isfinite(Scale.Span) && std::isfinite(Scale.Base) && Scale.Span != 0;
}

} // namespace

std::optional<AxisView> DrawnAxis(const RedrawResult& Chart, std::span<Series* const> SeriesList,
                                  ChartAxis Axis) {
    const TGraphSettings& G = Chart.Settings;
    const Series* First = nullptr;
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
int RowOf(const Series& W, const Tdata& P) {
    for (int Row = 1; Row <= W.MaxIndex; ++Row) {
        Extended X = 0, Y = 0;
        if (W.CellNumber(Series::ColX, Row, X) && W.CellNumber(Series::ColY, Row, Y) && X == P.X &&
            Y == P.Y)
            return Row;
    }
    return 0;
}

} // namespace

std::optional<PointHit> PointNear(const RedrawResult& Chart, std::span<Series* const> SeriesList,
                                  int AtX, int AtY, int Radius) {
    const TGraphSettings& G = Chart.Settings;
    const ChartLayout& L = Chart.Layout;
    const Series* Best = nullptr;
    const Tdata* BestPoint = nullptr;
    int BestDistance = Radius;
    for (const Series* W : SeriesList) {
        if (!Drawn(G, *W) || (W->Style == StyleNone && !W->ShowPoints)) continue;
        const AxisScale XScale = SeriesAxisScale(Chart, *W, ChartAxis::X);
        const AxisScale YScale =
            SeriesAxisScale(Chart, *W, W->LeftAxis ? ChartAxis::YL : ChartAxis::YR);
        const std::size_t Count =
            std::min<std::size_t>(std::size_t(W->ValidCount), W->Points.size());
        for (std::size_t I = 0; I < Count; ++I) {
            const Tdata& P = W->Points[I];
            if ((G.LogX && !(P.X > 0)) || (G.LogY && !(P.Y > 0))) continue;
            std::optional<int> X, Y;
            {
                const FloatGuard Guard;
                X = PixelX(L, G.LogX ? std::log(P.X) : P.X, XScale);
                Y = PixelY(L, G.LogY ? std::log(P.Y) : P.Y, YScale);
                if (Guard.Failed()) continue;
            }
            if (!X || !Y || *X < L.PlotLeft || *X > L.PlotRight() || *Y < L.PlotTop() ||
                *Y > L.PlotBottom)
                continue;
            const int Distance = std::max(std::abs(*X - AtX), std::abs(*Y - AtY));
            if (Distance <= BestDistance) {
                BestDistance = Distance;
                Best = W;
                BestPoint = &P;
            }
        }
    }
    if (!Best) return std::nullopt;
    PointHit Hit;
    Hit.Of = Best;
    Hit.Row = RowOf(*Best, *BestPoint);
    Hit.X = BestPoint->X;
    Hit.Y = BestPoint->Y;
    if (Best->FitPresent && BestPoint->YFitValid) Hit.Fitted = BestPoint->YFit;
    return Hit;
}

} // namespace tessel
