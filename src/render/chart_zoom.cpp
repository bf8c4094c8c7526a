#include "chart_zoom.h"

#include "auto_axes.h"
#include "chart_readout.h"

#include <algorithm>
#include <cmath>

namespace tessel {

namespace {

// References into one TGraphSettings, so writing a member changes the settings themselves. It must
// not outlive them.
struct Bounds {
    Extended& Min;
    Extended& Max;
    bool& MultiScale;
};

Bounds BoundsOf(TGraphSettings& G, ChartAxis Axis) {
    switch (Axis) {
    case ChartAxis::X:
        return {G.MinX, G.MaxX, G.MultiScaleX};
    case ChartAxis::YL:
        return {G.MinYL, G.MaxYL, G.MultiScaleYL};
    case ChartAxis::YR:
        break;
    }
    return {G.MinYR, G.MaxYR, G.MultiScaleYR};
}

// Min and Max as an axis' new common range, when they make one.
bool SetRange(TGraphSettings& G, ChartAxis Axis, Extended Min, Extended Max) {
    // Written as !(Max > Min) to refuse an empty range as well as a reversed one. The settings
    // stay untouched on refusal.
    if (!std::isfinite(Min) || !std::isfinite(Max) || !(Max > Min)) return false;
    const Bounds B = BoundsOf(G, Axis);
    // The same bounds on an already common axis count as no change, which lets the callers return
    // nothing. Turning multi-scale off does count, even with equal bounds.
    if (B.Min == Min && B.Max == Max && !B.MultiScale) return false;
    B.Min = Min;
    B.Max = Max;
    B.MultiScale = false;
    return true;
}

// The scale numbers of the linear axes among X, YL and YR for their new
// bounds: distinct, as short as they can be, and round where a count of
// steps makes them so (that count then sets the axis' grid; of the two Y
// axes, which share one grid, the first round one, left before right).
void NumberAxes(TGraphSettings& G, bool X, bool YL, bool YR) {
    if (X && !G.LogX) {
        const RangeNumbers N = NumbersForRange(G.MinX, G.MaxX, NumberRow::X, G.XTicks);
        G.XTicks = N.Ticks;
        G.XDec = N.Decimals;
        if (N.Round) {
            G.XMajor = N.Major;
            G.XMinor = N.Minor;
        }
    }
    // Logarithmic axes keep the numbers they had; LogY covers both Y axes.
    if (G.LogY) return;
    bool GridSet = false;
    auto Number = [&](Extended Min, Extended Max, std::int32_t& Ticks, std::int32_t& Decimals) {
        const RangeNumbers N = NumbersForRange(Min, Max, NumberRow::Y, Ticks);
        Ticks = N.Ticks;
        Decimals = N.Decimals;
        if (N.Round && !GridSet) {
            G.YMajor = N.Major;
            G.YMinor = N.Minor;
            GridSet = true;
        }
    };
    if (YL) Number(G.MinYL, G.MaxYL, G.YLTicks, G.YLDec);
    if (YR) Number(G.MinYR, G.MaxYR, G.YRTicks, G.YRDec);
}

// The transformed value (a natural logarithm on a logarithmic axis) at a
// pixel along an axis.
Extended TransformedAt(const ChartLayout& L, const AxisView& View, ChartAxis Axis, int Pixel) {
    // Clearing Log makes AxisValueAt skip its exp, so the result stays in the units the scale is
    // linear in.
    const AxisView Plain{View.Scale, false};
    return AxisValueAt(L, Plain, Axis, Pixel);
}

const Extended Ln10 = std::log(10.0L);

// The decades a logarithmic axis zoomed to the decimal logarithms Low..High
// shows, given the decades First..Last it shows now and the pointer's
// decimal logarithm At.
void SnapDecades(Extended& Low, Extended& High, int First, int Last, Extended At, bool In) {
    // Absorbs rounding from the pixel mapping: without it an upper end of 3.000000000001 would
    // round up to 4 and add a decade nobody asked for.
    constexpr Extended Tolerance = 1E-9L;
    int NewFirst = int(std::floor(Low + Tolerance));
    int NewLast = int(std::ceil(High - Tolerance));
    // Both ends can fall on the same decade, as 2 and 2 do; the axis then still shows one whole
    // decade, 2 to 3.
    if (NewLast <= NewFirst) NewLast = NewFirst + 1;
    // Rounding outward can undo a small zoom step. With decades 0 to 3, the pointer at 2.2 and a
    // factor of 1.25, the range 0.44 to 2.84 rounds back to 0 to 3; the pointer is farther from 0,
    // so the result becomes 1 to 3.
    if (NewFirst == First && NewLast == Last) {
        if (In && Last - First > 1) {
            if (At - First > Last - At)
                ++NewFirst;
            else
                --NewLast;
        } else if (!In) {
            --NewFirst;
            ++NewLast;
        }
    }
    Low = NewFirst;
    High = NewLast;
}

} // namespace

std::optional<TGraphSettings> ZoomedToRect(const TGraphSettings& Current, const RedrawResult& Chart,
                                           std::span<Series* const> SeriesList, int X0, int Y0,
                                           int X1, int Y1) {
    const ChartLayout& L = Chart.Layout;
    // The corners may come in any order. A drag wholly beyond an edge leaves Right below Left:
    // with the plot ending at 500, columns 520 to 600 give 520 and 500, a width of -20, which
    // fails the minimum below.
    const int Left = std::max(std::min(X0, X1), L.PlotLeft);
    const int Right = std::min(std::max(X0, X1), L.PlotRight());
    const int Top = std::max(std::min(Y0, Y1), L.PlotTop());
    const int Bottom = std::min(std::max(Y0, Y1), L.PlotBottom);
    TGraphSettings G = Current;
    auto Zoom = [&](ChartAxis Axis, int Low, int High) {
        const std::optional<AxisView> View = DrawnAxis(Chart, SeriesList, Axis);
        return View && SetRange(G, Axis, AxisValueAt(L, *View, Axis, Low),
                                AxisValueAt(L, *View, Axis, High));
    };
    const bool X = Right - Left >= MinZoomPixels && Zoom(ChartAxis::X, Left, Right);
    const bool Tall = Bottom - Top >= MinZoomPixels;
    // Pixel rows grow downward, so Bottom carries the lower value and goes first; swapped,
    // SetRange would refuse the range.
    const bool YL = Tall && Zoom(ChartAxis::YL, Bottom, Top);
    const bool YR = Tall && Zoom(ChartAxis::YR, Bottom, Top);
    if (!X && !YL && !YR) return std::nullopt;
    NumberAxes(G, X, YL, YR);
    return G;
}

std::optional<TGraphSettings> ZoomedAbout(const TGraphSettings& Current, const RedrawResult& Chart,
                                          std::span<Series* const> SeriesList, int AtX, int AtY,
                                          Extended Factor) {
    const ChartLayout& L = Chart.Layout;
    // !(Factor > 0) also catches a NaN factor, and a factor of 1 would change nothing.
    if (!(Factor > 0) || Factor == 1 || AtX < L.PlotLeft || AtX > L.PlotRight() ||
        AtY < L.PlotTop() || AtY > L.PlotBottom)
        return std::nullopt;
    TGraphSettings G = Current;
    auto Zoom = [&](ChartAxis Axis, int Low, int High, int At) {
        const std::optional<AxisView> View = DrawnAxis(Chart, SeriesList, Axis);
        if (!View) return false;
        const Extended Lo = TransformedAt(L, *View, Axis, Low);
        const Extended Hi = TransformedAt(L, *View, Axis, High);
        const Extended Here = TransformedAt(L, *View, Axis, At);
        // Each end moves toward the pointer in proportion to its distance, which keeps the
        // pointer's value in place. For a range of 0 to 100, the pointer at 25 and a factor of 2,
        // the new range is 12.5 to 62.5, and 25 is still a quarter of the way along.
        Extended NewLo = Here - (Here - Lo) / Factor;
        Extended NewHi = Here + (Hi - Here) / Factor;
        if (View->Log) {
            // The scale holds natural logarithms while SnapDecades counts in powers of ten, hence
            // the division here and the pow on the way back.
            NewLo /= Ln10;
            NewHi /= Ln10;
            SnapDecades(NewLo, NewHi, int(std::lround(Lo / Ln10)), int(std::lround(Hi / Ln10)),
                        Here / Ln10, Factor > 1);
            return SetRange(G, Axis, std::pow(10.0L, NewLo), std::pow(10.0L, NewHi));
        }
        return SetRange(G, Axis, NewLo, NewHi);
    };
    const bool X = Zoom(ChartAxis::X, L.PlotLeft, L.PlotRight(), AtX);
    const bool YL = Zoom(ChartAxis::YL, L.PlotBottom, L.PlotTop(), AtY);
    const bool YR = Zoom(ChartAxis::YR, L.PlotBottom, L.PlotTop(), AtY);
    if (!X && !YL && !YR) return std::nullopt;
    NumberAxes(G, X, YL, YR);
    return G;
}

void SetFullRange(TGraphSettings& Settings, std::span<Series* const> SeriesList) {
    AutoAxes(SeriesList, Settings);
}

} // namespace tessel
