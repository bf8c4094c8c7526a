#include "series_drawing.h"

#include "chart_context.h"
#include "core/parallel.h"
#include "core/series.h"
#include "error_bars.h"
#include "fit_bands.h"
#include "fit_curve.h"
#include "markers.h"
#include "redraw_cache.h"
#include "series_scales.h"
#include "titles_legend.h"
#include "value_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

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

using Pixel = TRedrawCache::Pixel;

// How the drawn points of a series may be thinned out on a surface that
// writes its pixels directly, each way giving the very same pixels.
enum class Thinning {
    None,
    // A point on the pixel of the two before it is left out: its marker, bar
    // and line of no length paint again what the one before painted last.
    Repeats,
    // Lines alone with a wide pen: a run of points in one pixel column paints
    // the pen's band from the run's highest to its lowest point, whatever the
    // order, so the run is drawn through its first point, its extremes and
    // its last point, ending in the direction the run ended in, which decides
    // how the line to the next column starts.
    Columns,
};

// Takes the drawn points in order and keeps those that change the picture.
class PointThinner {
public:
    PointThinner(Thinning Mode, std::vector<Pixel>& Out) : Mode_(Mode), Out_(Out) {}

    void Add(Pixel P) {
        switch (Mode_) {
        case Thinning::None:
            Out_.push_back(P);
            return;
        case Thinning::Repeats:
            if (Out_.size() >= 2 && Out_.back() == P && Out_[Out_.size() - 2] == P) return;
            Out_.push_back(P);
            return;
        case Thinning::Columns:
            AddToColumn(P);
            return;
        }
    }

    void Finish() {
        if (Mode_ == Thinning::Columns && InRun_) EndRun();
    }

private:
    void AddToColumn(Pixel P) {
        if (InRun_ && P.X == First_.X) {
            if (P.Y != Last_.Y) Downwards_ = P.Y > Last_.Y;
            Last_ = P;
            Low_ = std::min(Low_, P.Y);
            High_ = std::max(High_, P.Y);
            return;
        }
        if (InRun_) EndRun();
        InRun_ = true;
        First_ = Last_ = P;
        Low_ = High_ = P.Y;
    }

    void Emit(Pixel P) {
        if (Out_.empty() || !(Out_.back() == P)) Out_.push_back(P);
    }

    void EndRun() {
        Emit(First_);
        if (Low_ != High_) {
            // Through both extremes, so that the last line, from the far
            // extreme to the last point, goes the way the run's last line went.
            const int X = First_.X;
            Emit({X, Downwards_ ? High_ : Low_});
            Emit({X, Downwards_ ? Low_ : High_});
        }
        Emit(Last_);
        InRun_ = false;
    }

    Thinning Mode_;
    std::vector<Pixel>& Out_;
    bool InRun_ = false, Downwards_ = false;
    Pixel First_{0, 0}, Last_{0, 0};
    int Low_ = 0, High_ = 0;
};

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

// What one series draws, worked out before anything is drawn.
struct SeriesPlan {
    Series* W = nullptr;
    TColor Color = 0;
    SortedPoints Sorted;
    SeriesScales Scales;
    StyleFeatures Features;
    bool Skip = false;
    Thinning Mode = Thinning::None;
    std::vector<Pixel> Pixels;
    // The marker, and for each pixel whether the markers after it paint
    // its marker's pixels again (empty: none known to).
    CanvasFigure Marker;
    std::vector<bool> MarkerDrawnOver;
    std::vector<std::optional<int>> FitRows;
    std::vector<ErrorBarPixels> ErrorBars;
    bool ErrorBarsKnown = false; // taken from the cache
};

template <bool Guarded> void ComputePixelsOf(const ChartContext& C, SeriesPlan& Plan) {
    Plan.Pixels.clear();
    PointThinner Thinner(Plan.Mode, Plan.Pixels);
    for (std::size_t I = 0; I < Plan.Sorted.Count; ++I)
        if (const std::optional<Pixel> P = PointPixel<Guarded>(
                C.Settings, C.Layout, Plan.Sorted.X(I), Plan.Sorted.Y(I), Plan.Scales))
            Thinner.Add(*P);
    Thinner.Finish();
}

// A point whose pixel raises a floating-point error is not drawn. The flags
// stay raised, so the series is looked at as a whole first, and point by
// point only when one of its points failed.
void ComputePixels(const ChartContext& C, SeriesPlan& Plan) {
    const FloatGuard Guard;
    ComputePixelsOf<false>(C, Plan);
    if (Guard.Failed()) ComputePixelsOf<true>(C, Plan);
}

// What the pixels of Plan are worked out from.
TRedrawCache::Entry CacheKeyOf(const ChartContext& C, const SeriesPlan& Plan) {
    const ChartLayout& L = C.Layout;
    TRedrawCache::Entry E;
    E.Owner = Plan.W;
    E.Stamp = Plan.W->GridStamp();
    E.Thinning = int(Plan.Mode);
    E.ErrorBars = ShowsErrorBars(*Plan.W);
    E.LogX = C.Settings.LogX;
    E.LogY = C.Settings.LogY;
    E.XBase = Plan.Scales.X.Base;
    E.XSpan = Plan.Scales.X.Span;
    E.YBase = Plan.Scales.Y.Base;
    E.YSpan = Plan.Scales.Y.Span;
    E.Left = L.PlotLeft;
    E.Width = L.PlotWidth;
    E.Bottom = L.PlotBottom;
    E.Height = L.PlotHeight;
    return E;
}

// The pixels of points First..Last of a series, none left out.
template <bool Guarded>
void RawPixels(const ChartContext& C, const SeriesPlan& Plan, std::size_t First, std::size_t Last,
               std::vector<Pixel>& Out) {
    Out.clear();
    for (std::size_t I = First; I < Last; ++I)
        if (const std::optional<Pixel> P = PointPixel<Guarded>(
                C.Settings, C.Layout, Plan.Sorted.X(I), Plan.Sorted.Y(I), Plan.Scales))
            Out.push_back(*P);
}

// One large series alone (as after an edit of it): its points cut into
// ranges, each range's pixels worked out on its own thread, then thinned in
// order as one list.
void ComputePixelsInRanges(const ChartContext& C, SeriesPlan& Plan, unsigned Ranges) {
    const std::size_t Count = Plan.Sorted.Count;
    std::vector<std::vector<Pixel>> Raw(Ranges);
    // A failure on a thread (no memory) is raised here.
    ForEachItem(Ranges, Ranges, [&](std::size_t K) {
        const std::size_t First = Count * K / Ranges, Last = Count * (K + 1) / Ranges;
        const FloatGuard Guard;
        RawPixels<false>(C, Plan, First, Last, Raw[K]);
        if (Guard.Failed()) RawPixels<true>(C, Plan, First, Last, Raw[K]);
    });
    Plan.Pixels.clear();
    PointThinner Thinner(Plan.Mode, Plan.Pixels);
    for (const std::vector<Pixel>& Part : Raw)
        for (const Pixel P : Part)
            Thinner.Add(P);
    Thinner.Finish();
}

// The pixels of every series, each into its own list; large charts share
// the work among the processor's cores, one series at a time each.
void ComputeAllPixels(const ChartContext& C, std::vector<SeriesPlan>& Plans) {
    std::size_t Total = 0, ToDo = 0;
    SeriesPlan* Only = nullptr;
    for (SeriesPlan& Plan : Plans)
        if (!Plan.Skip) {
            Total += Plan.Sorted.Count;
            ++ToDo;
            Only = &Plan;
        }
    constexpr std::size_t PointsWorthARange = 100000;
    if (ToDo == 1 && Only->Sorted.Count >= 2 * PointsWorthARange) {
        ComputePixelsInRanges(
            C, *Only,
            unsigned(std::min<std::size_t>(WorkThreads(), Only->Sorted.Count / PointsWorthARange)));
        return;
    }
    constexpr std::size_t PointsWorthAThread = 20000;
    const unsigned Threads =
        unsigned(std::min<std::size_t>(WorkThreads(), Total / PointsWorthAThread));
    ForEachItem(Plans.size(), Threads, [&](std::size_t I) {
        if (!Plans[I].Skip) ComputePixels(C, Plans[I]);
    });
}

// Marker, bar and line segment of each drawn point, in this order, so that a
// bar covers the lower half of its marker. Skipped points do not break the
// line: it runs on from the last point drawn. A marker that the later ones
// paint over entirely is passed over.
void DrawPoints(const ChartContext& C, const SeriesPlan& Plan) {
    Canvas& Surface = C.Surface;
    const Series& W = *Plan.W;
    const StyleFeatures F = Plan.Features;
    const std::vector<bool>& DrawnOver = Plan.MarkerDrawnOver;
    std::optional<Pixel> Last;
    for (std::size_t I = 0; I < Plan.Pixels.size(); ++I) {
        const Pixel P = Plan.Pixels[I];
        if (W.Look.ShowPoints) {
            if (I < DrawnOver.size() && DrawnOver[I])
                Surface.PassFigure(Plan.Marker, P.X, P.Y);
            else
                Surface.DrawFigure(Plan.Marker, P.X, P.Y);
        }
        if (F.Bar) DrawBar(C, P, Plan.Color);
        if (F.Line) {
            // A marker's own lines have moved the current position, and a
            // canvas need not keep it across a rectangle.
            if (Last && (W.Look.ShowPoints || F.Bar)) Surface.MoveTo(Last->X, Last->Y);
            if (Last)
                Surface.LineTo(P.X, P.Y);
            else
                Surface.MoveTo(P.X, P.Y);
            Last = P;
        }
    }
}

// What is worked out before a series is drawn, besides its pixels: the rows
// of its fit curve, its error bars and, on a surface that can tell, which of
// its markers the later ones paint over. Series are shared among the cores when they
// are many.
void PrepareDrawing(const ChartContext& C, std::vector<SeriesPlan>& Plans) {
    // What only paints pixels again is left out on a surface that writes them.
    const bool Markers = C.Surface.WritesPixelsDirectly();
    const BarThinning Bars = Markers ? BarThinning::Repeats : BarThinning::None;
    std::size_t Work = 0;
    for (const SeriesPlan& Plan : Plans) {
        if (Plan.Skip) continue;
        if (Markers && Plan.W->Look.ShowPoints) Work += Plan.Pixels.size();
        if (ShowsErrorBars(*Plan.W) && !Plan.ErrorBarsKnown) Work += Plan.Sorted.Count;
        // A fitted value costs some markers.
        if (Plan.Features.Fit) Work += 4 * std::size_t(std::max(C.Layout.PlotWidth, 0));
    }
    constexpr std::size_t WorthAThread = 10000;
    const unsigned Threads = unsigned(std::min<std::size_t>(WorkThreads(), Work / WorthAThread));
    const CanvasPen Pen{0, C.Layout.SeriesPenWidth, PenStyle::Solid};
    ForEachItem(Plans.size(), Threads, [&](std::size_t I) {
        SeriesPlan& Plan = Plans[I];
        if (Plan.Skip) return;
        if (Plan.Features.Fit)
            Plan.FitRows =
                FitCurveRows(C, *Plan.W, Plan.Scales.X, Plan.Scales.Y, Plan.Scales.CommonYBase);
        if (Markers && Plan.W->Look.ShowPoints)
            Plan.MarkerDrawnOver = C.Surface.FiguresDrawnOver(Plan.Marker, Pen, Plan.Pixels);
        if (ShowsErrorBars(*Plan.W) && !Plan.ErrorBarsKnown)
            Plan.ErrorBars =
                ErrorBarsOf(C.Settings, C.Layout, *Plan.W, Plan.Sorted, Plan.Scales, Bars);
    });
}

Thinning ThinningFor(const ChartContext& C, const Series& W, StyleFeatures F) {
    if (!C.Surface.WritesPixelsDirectly()) return Thinning::None;
    const int Pen = C.Layout.SeriesPenWidth;
    const ChartLayout& L = C.Layout;
    // The band of every point lies well within the surface.
    const bool BandsInside = L.PlotLeft - Pen > 0 && L.PlotTop() - Pen > 0 &&
                             L.PlotRight() + Pen < C.Surface.Width() - 1 &&
                             L.PlotBottom + Pen < C.Surface.Height() - 1;
    if (F.Line && !F.Bar && !W.Look.ShowPoints && Pen >= 2 && BandsInside) return Thinning::Columns;
    return Thinning::Repeats;
}

} // namespace

void DrawSeriesList(const ChartContext& C, std::span<Series* const> SeriesList, int LegendTop,
                    TRedrawCache* Cache) {
    std::vector<SeriesPlan> Plans(SeriesList.size());
    // The sorted points of the series not known from the last redraw are
    // found on several threads, a series each: each finds its own and looks
    // at nothing of the others. One alone (as after an edit) is found on this
    // thread, where its own passes may take the threads.
    std::vector<std::size_t> ToSort;
    std::size_t Rows = 0;
    for (std::size_t I = 0; I < SeriesList.size(); ++I)
        if (SeriesList[I]->SortedAscendingKnown()) {
            Plans[I].Sorted = SeriesList[I]->SortedAscending();
        } else {
            ToSort.push_back(I);
            Rows += std::size_t(std::max(SeriesList[I]->MaxIndex, 0));
        }
    constexpr std::size_t RowsWorthAThread = 20000;
    ForEachItem(
        ToSort.size(), unsigned(std::min<std::size_t>(WorkThreads(), Rows / RowsWorthAThread)),
        [&](std::size_t K) { Plans[ToSort[K]].Sorted = SeriesList[ToSort[K]]->SortedAscending(); });
    for (std::size_t I = 0; I < SeriesList.size(); ++I) {
        SeriesPlan& Plan = Plans[I];
        Series& W = *SeriesList[I];
        Plan.W = &W;
        Plan.Color = SeriesColor(C.Profile.Medium, W);
        Plan.Scales = ScalesOf(C.Settings, C.Scales, W);
        Plan.Features = FeaturesOf(W.Look.Style);
        Plan.Skip =
            FlatOnOwnScale(C.Settings, W) || (W.Look.Style == StyleNone && !W.Look.ShowPoints);
        Plan.Mode = ThinningFor(C, W, Plan.Features);
        const MarkerForm Form =
            C.Style.ShieldMarker ? MarkerForm::Monochrome : MarkerForm::Standard;
        if (W.Look.ShowPoints)
            Plan.Marker = MarkerFigure(W.SeriesNumber, C.Layout.MarkerSize, Form);
    }
    // Pixels and error bars kept from an earlier redraw of the same series
    // and scales.
    std::vector<bool> Known(Plans.size(), false);
    if (Cache != nullptr)
        for (std::size_t I = 0; I < Plans.size(); ++I) {
            if (Plans[I].Skip) continue;
            if (const TRedrawCache::Entry* Kept = Cache->FindEntry(CacheKeyOf(C, Plans[I]))) {
                Plans[I].Pixels = Kept->Pixels;
                Plans[I].ErrorBars = Kept->Bars;
                Plans[I].ErrorBarsKnown = true;
                Plans[I].Skip = true;
                Known[I] = true;
            }
        }
    ComputeAllPixels(C, Plans);
    for (std::size_t I = 0; I < Plans.size(); ++I)
        if (Known[I]) Plans[I].Skip = false;
    PrepareDrawing(C, Plans);
    for (std::size_t I = 0; I < Plans.size(); ++I) {
        const SeriesPlan& Plan = Plans[I];
        if (Cache == nullptr || Known[I] || Plan.Skip) continue;
        if (Plan.Pixels.size() > TRedrawCache::MaxPixels ||
            Plan.ErrorBars.size() > TRedrawCache::MaxPixels)
            continue;
        TRedrawCache::Entry Made = CacheKeyOf(C, Plan);
        Made.Pixels = Plan.Pixels;
        Made.Bars = Plan.ErrorBars;
        Cache->Keep(std::move(Made));
    }

    int LegendEntry = 0, EquationRow = 0;
    std::optional<TColor> KeyColor; // the colour of the first series with a band key
    PredictionBand Prediction = PredictionBand::None;
    for (const SeriesPlan& Plan : Plans) {
        Series& W = *Plan.W;
        C.Surface.SetPen({Plan.Color, C.Layout.SeriesPenWidth, PenStyle::Solid});
        CanvasFont Font = C.Style.LegendFont;
        Font.Color = Plan.Color;
        C.Surface.SetFont(Font);
        if (!W.Look.Title.empty()) DrawLegendEntry(C, LegendEntry++, LegendTop, W);
        if (ShowsEquation(C.Settings, W)) {
            DrawEquationRow(C, EquationRow++, LegendTop, W);
            if (ShowsFitBands(W)) {
                if (!KeyColor) KeyColor = Plan.Color;
                if (PredictionBandOf(W) == PredictionBand::Drawn)
                    Prediction = PredictionBand::Drawn;
            }
        }
        if (Plan.Skip) continue;
        if (Plan.Features.Fit) DrawFitCurveRows(C, Plan.FitRows);
        if (ShowsFitBands(W)) DrawFitBands(C, W, Plan.Scales.X, Plan.Scales.Y);
        // Behind the markers, which cover the bars' middles.
        DrawErrorBars(C.Surface, C.Layout, Plan.ErrorBars);
        DrawPoints(C, Plan);
    }
    if (KeyColor) {
        CanvasFont Font = C.Style.LegendFont;
        Font.Color = *KeyColor;
        // Not underlined: its dashes and dots stay apart from a line.
        Font.Underline = false;
        C.Surface.SetFont(Font);
        DrawBandKeyRow(C, EquationRow, LegendTop, Prediction);
    }
}

} // namespace tessel
