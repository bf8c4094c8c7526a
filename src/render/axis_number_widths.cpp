/*
 * Finds how wide the scale numbers of a redraw will be without needing a layout, by producing the
 * texts the drawing code would write and keeping the longest. MeasureAxisNumbers picks the
 * logarithmic or linear case for each axis, and the helpers count characters and intervals, which
 * the layout can then use for margins and spacing. The conditions mirror those of the drawing, so
 * a change to one needs the same change in the other.
 */
#include "axis_number_widths.h"

#include "axis_numbers.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace tessel {

namespace {

// More ticks than this are drawn only on a damaged file, and the widest of
// the first ones stands for them.
constexpr int MostMeasuredTicks = 1000;

bool InDecadeRange(int Decades, int Least) {
    return Decades >= Least && Decades <= 20;
}

struct Widest {
    // Both counts stay 0 when an axis writes no numbers, and the layout then reserves no number
    // width for it.
    int Characters = 0;
    int Steps = 0;

    void Take(const std::optional<std::string>& Text) {
        if (Text) Characters = std::max(Characters, TextCharacters(*Text));
    }
};

Widest LogNumbers(const AxisScale& Scale, bool LogFormatExp, LogNumberSide Side) {
    Widest W;
    if (!Scale.Log || !InDecadeRange(Scale.Decades, 1)) return W;
    for (int I = 0; I <= Scale.Decades; ++I)
        W.Take(LogNumberText(Scale.FirstExponent + I, LogFormatExp, Side));
    W.Steps = Scale.Decades;
    return W;
}

Widest LinearNumbers(Extended Min, Extended Max, std::int32_t Decimals, bool ExponentMode,
                     std::int32_t TickCount) {
    Widest W;
    // The capped count is also the divisor in TickValue, so with 5000 ticks the 1001 measured
    // values still run from Min to Max.
    const int Ticks = std::min(int(TickCount), MostMeasuredTicks);
    for (int I = 0; I <= Ticks && Ticks >= 1; ++I)
        W.Take(LinearNumberText(TickValue(I, Min, Max, Ticks), Decimals, ExponentMode));
    W.Steps = std::max(Ticks, 0);
    return W;
}

Widest LinearYNumbers(Extended Min, Extended Max, std::int32_t Decimals, std::int32_t Ticks) {
    // Decimals is this function's own copy, lowered here before the texts are made with it.
    const bool ExponentMode = YNumberFormat(Max, Min, Decimals);
    return LinearNumbers(Min, Max, Decimals, ExponentMode, Ticks);
}

} // namespace

AxisNumberWidths MeasureAxisNumbers(const TGraphSettings& G, const ChartScales& Scales,
                                    const ChartCounts& Counts, bool CutXTicks) {
    Widest X, Left, Right;
    if (!G.MultiScaleX && G.LogX) {
        X = LogNumbers(Scales.X, G.LogFormatExp, LogNumberSide::XOrRight);
    } else if (!G.LogX && !G.MultiScaleX) {
        std::int32_t Decimals = G.XDec, Ticks = G.XTicks;
        const bool ExponentMode = XNumberFormat(G.MaxX, G.MinX, Decimals, Ticks, CutXTicks);
        X = LinearNumbers(G.MinX, G.MaxX, Decimals, ExponentMode, Ticks);
    }
    const bool SomeCommonY = !G.MultiScaleYL || !G.MultiScaleYR;
    if (SomeCommonY && G.LogY)
        Left = LogNumbers(Scales.YL, G.LogFormatExp, LogNumberSide::Left);
    else if (SomeCommonY && !G.LogY && !G.MultiScaleYL && Counts.AnyLeft)
        Left = LinearYNumbers(G.MinYL, G.MaxYL, G.YLDec, G.YLTicks);
    if (Counts.AnyRight && G.LogY && !G.MultiScaleYR)
        Right = LogNumbers(Scales.YR, G.LogFormatExp, LogNumberSide::XOrRight);
    else if (Counts.AnyRight && !G.MultiScaleYR)
        Right = LinearYNumbers(G.MinYR, G.MaxYR, G.YRDec, G.YRTicks);
    // The Y axis with more intervals sets the shared count, as its numbers stand closest together.
    return {Left.Characters, Right.Characters, X.Characters, X.Steps,
            std::max(Left.Steps, Right.Steps)};
}

} // namespace tessel
