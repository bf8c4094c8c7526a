/*
 * Draws the minor grid lines and the outline of a plot. DrawGrid takes the logarithmic and the
 * linear case of each axis in turn; helpers turn a decade or major cell and a line within it into
 * a pixel offset, added to PlotLeft for X and taken from PlotBottom for Y, as rows grow downwards.
 * The limit on linear minor counts is written into the context's settings.
 */
#include "grid_drawing.h"

#include "chart_context.h"
#include "checked_math.h"
#include "core/numeric.h"

#include <cstdint>

namespace tessel {

namespace {

void Vertical(const ChartContext& C, int X) {
    C.Surface.MoveTo(X, C.Layout.PlotBottom);
    C.Surface.LineTo(X, C.Layout.PlotTop());
}

void Horizontal(const ChartContext& C, int Y) {
    C.Surface.MoveTo(C.Layout.PlotLeft, Y);
    C.Surface.LineTo(C.Layout.PlotRight(), Y);
}

// i x Length div Count + trunc(Log10(k) x Length) div Count: line k of
// decade i along an axis of Length pixels.
int LogGridOffset(int I, int K, int Length, int Count) {
    const std::int64_t Decade = std::int64_t(I) * Length / Count;
    const std::int64_t Within = TruncToInt(Log10(Extended(K)) * Extended(Length)) / Count;
    return ClampToInt(Decade + Within);
}

// i x Length div Major + k x Length div (Major x Minor).
int LinearGridOffset(int I, int K, int Length, int Major, int Minor) {
    // Not zero here: the loops of DrawGrid get this far only with Major at least 1 and Minor at
    // least 2.
    const std::int64_t Cells = std::int64_t(Major) * Minor;
    return ClampToInt(std::int64_t(I) * Length / Major + std::int64_t(K) * Length / Cells);
}

void LimitMinor(std::int32_t Major, std::int32_t& Minor) {
    // 20 x 5 = 100 is kept, 20 x 6 = 120 gives 5.
    if (std::int64_t(Major) * Minor > 100) Minor = 5;
}

} // namespace

void DrawGrid(ChartContext& C) {
    TGraphSettings& G = C.Settings;
    const ChartLayout& L = C.Layout;
    C.Surface.SetPen(C.Style.GridPen);
    const bool SomeCommonY = !G.MultiScaleYL || !G.MultiScaleYR;

    const int A = C.Scales.X.Decades;
    if (!G.MultiScaleX && G.LogX && C.Scales.X.Log && A <= 20)
        for (int I = 0; I < A; ++I)
            for (int K = 2; K <= 9; ++K)
                Vertical(C, L.PlotLeft + LogGridOffset(I, K, L.PlotWidth, A));

    const int J = LogYDecades(C.Scales);
    if (SomeCommonY && G.LogY && J <= 20)
        for (int I = 0; I < J; ++I)
            for (int K = 2; K <= 9; ++K)
                Horizontal(C, L.PlotBottom - LogGridOffset(I, K, L.PlotHeight, J));

    if (!G.LogX && !G.MultiScaleX) {
        LimitMinor(G.XMajor, G.XMinor);
        const int Major = L.DrawnCount(G.XMajor);
        for (int I = 0; I < Major; ++I)
            for (int K = 1; K < G.XMinor; ++K)
                Vertical(C, L.PlotLeft + LinearGridOffset(I, K, L.PlotWidth, Major, G.XMinor));
    }

    if (!G.LogY && SomeCommonY) {
        LimitMinor(G.YMajor, G.YMinor);
        const int Major = L.DrawnCount(G.YMajor);
        for (int I = 0; I < Major; ++I)
            for (int K = 1; K < G.YMinor; ++K)
                Horizontal(C, L.PlotBottom - LinearGridOffset(I, K, L.PlotHeight, Major, G.YMinor));
    }
}

void DrawFrame(const ChartContext& C) {
    const ChartLayout& L = C.Layout;
    Canvas& S = C.Surface;
    S.SetPen(C.Style.MajorPen);
    S.MoveTo(L.PlotLeft, L.PlotBottom);
    S.LineTo(L.PlotRight(), L.PlotBottom);
    S.LineTo(L.PlotRight(), L.PlotTop());
    S.LineTo(L.PlotLeft, L.PlotTop());
    S.LineTo(L.PlotLeft, L.PlotBottom);
}

} // namespace tessel
