#include "fit_curve.h"

#include "chart_context.h"
#include "core/series.h"
#include "value_mapping.h"

#include <cmath>
#include <optional>

namespace tessel {

namespace {

// Where the curve is: inside the plot, or outside it above or below. Both
// Above and Below are set when it has jumped from one side to the other
// while outside.
struct CurveState {
    bool Outside = true;
    bool Above = false;
    bool Below = false;
};

// The row of the fitted value at Column, or nothing when a floating-point
// error occurs on the way there.
std::optional<int> SampleRow(const ChartContext& C, Series& W, int Column, const AxisScale& XS,
                             const AxisScale& YS, Extended CommonYBase) {
    const FloatGuard Guard;
    Extended V = ColumnValue(C.Layout, Column, XS);
    if (C.Settings.LogX) V = std::exp(V);
    const Extended Y = W.FitObj.YFIT(V);
    Extended Transformed = Y;
    if (C.Settings.LogY) Transformed = Y > 0 ? std::log(Y) : CommonYBase - 1;
    const std::optional<int> Row = PixelY(C.Layout, Transformed, YS);
    if (Guard.Failed()) return std::nullopt;
    return Row;
}

} // namespace

std::vector<std::optional<int>> FitCurveRows(const ChartContext& C, Series& W, const AxisScale& XS,
                                             const AxisScale& YS, Extended CommonYBase) {
    const ChartLayout& L = C.Layout;
    std::vector<std::optional<int>> Rows;
    for (int I = L.PlotLeft; I <= L.PlotRight(); ++I)
        Rows.push_back(SampleRow(C, W, I, XS, YS, CommonYBase));
    return Rows;
}

void DrawFitCurveRows(const ChartContext& C, std::span<const std::optional<int>> Rows) {
    const ChartLayout& L = C.Layout;
    Canvas& S = C.Surface;
    const int Top = L.PlotTop(), Bottom = L.PlotBottom;
    CurveState State;
    for (std::size_t Column = 0; Column < Rows.size(); ++Column) {
        const int I = L.PlotLeft + int(Column);
        const std::optional<int> Row = Rows[Column];
        if (!Row) continue; // the column is skipped, the state kept
        const int K = *Row;
        if (K >= Top && K <= Bottom) {
            if (State.Outside) {
                // Re-entering the plot starts at the edge it came from.
                S.MoveTo(I, State.Below ? Bottom : State.Above ? Top : K);
                S.LineTo(I, K);
                State = {false, false, false};
            } else {
                S.LineTo(I, K);
            }
            continue;
        }
        if (!State.Outside) S.LineTo(I, K > Bottom ? Bottom : Top);
        if (K > Bottom)
            State.Below = true;
        else
            State.Above = true;
        if (State.Above && State.Below) {
            if (K > Bottom)
                State.Above = false;
            else
                State.Below = false;
            S.MoveTo(I, Bottom);
            S.LineTo(I, Top);
        }
        State.Outside = true;
    }
}

void DrawFitCurve(const ChartContext& C, Series& W, const AxisScale& XS, const AxisScale& YS,
                  Extended CommonYBase) {
    DrawFitCurveRows(C, FitCurveRows(C, W, XS, YS, CommonYBase));
}

} // namespace tessel
