/*
 * Draws grid lines, ticks and scale numbers for the axes that have a common scale. The entry point
 * at the end sets the pen and chooses logarithmic or linear routines from the flags in the
 * settings. The logarithmic routines read the resolved scales and place one number per decade. The
 * linear ones run the format rules first, which may write fewer decimals or X ticks back into the
 * shared settings, and then draw from the changed values. Scales and layout must therefore be
 * settled before the call.
 */
#include "axis_drawing.h"

#include "axis_numbers.h"
#include "chart_context.h"
#include "checked_math.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessel {

namespace {

void Line(Canvas& S, int X1, int Y1, int X2, int Y2) {
    S.MoveTo(X1, Y1);
    S.LineTo(X2, Y2);
}

// Position I of Count along an axis of Length pixels.
int Step(int I, int Length, int Count) {
    // The product is formed in 64 bits so that a long axis does not overflow it, and each position
    // is divided afresh so that rounding does not add up: I = 3 of 7 on 500 pixels gives 1500 / 7
    // = 214, and I = Count gives exactly Length. Count must not be 0.
    return ClampToInt(std::int64_t(I) * Length / Count);
}

void Text(Canvas& S, int X, int Y, const std::optional<std::string>& Text, TextAlign Align) {
    if (Text) S.DrawTextAt(X, Y, *Text, Align);
}

// Least is 1 for numbers, which stand at both ends of a single decade, and 2 for grid lines, which
// need an inner boundary. The -1 of a linear scale fails either test, and above 20 decades nothing
// is drawn.
bool InDecadeRange(int Decades, int Least) {
    return Decades >= Least && Decades <= 20;
}

void LogXNumbers(const ChartContext& C) {
    const TGraphSettings& G = C.Settings;
    const ChartLayout& L = C.Layout;
    const AxisScale& X = C.Scales.X;
    if (G.MultiScaleX || !G.LogX || !X.Log || !InDecadeRange(X.Decades, 1)) return;
    for (int I = 0; I <= X.Decades; ++I) {
        const int At = Step(I, L.PlotWidth, X.Decades) + L.PlotLeft;
        C.Surface.DrawTextAt(
            At, L.XNumberY,
            LogNumberText(X.FirstExponent + I, G.LogFormatExp, LogNumberSide::XOrRight),
            TextAlign::Center);
        // One stroke serves as tick and grid line: it starts half a line unit below the plot and
        // runs up to its top.
        Line(C.Surface, At, L.PlotBottom + L.LineUnit / 2, At, L.PlotTop());
    }
}

void LogYLines(const ChartContext& C) {
    const ChartLayout& L = C.Layout;
    const int J = LogYDecades(C.Scales);
    if (!InDecadeRange(J, 2)) return;
    for (int I = 1; I < J; ++I) {
        const int Y = L.PlotBottom - Step(I, L.PlotHeight, J);
        Line(C.Surface, L.PlotLeft, Y, L.PlotRight(), Y);
    }
}

void LogLeftNumbers(const ChartContext& C) {
    const ChartLayout& L = C.Layout;
    const AxisScale& Left = C.Scales.YL;
    if (!Left.Log || !InDecadeRange(Left.Decades, 1)) return;
    const int M = L.MarkerSize;
    for (int I = 0; I <= Left.Decades; ++I) {
        const int Y = L.PlotBottom - Step(I, L.PlotHeight, Left.Decades);
        C.Surface.DrawTextAt(
            L.PlotLeft - 2 * M, Y,
            LogNumberText(Left.FirstExponent + I, C.Settings.LogFormatExp, LogNumberSide::Left),
            TextAlign::Right);
        Line(C.Surface, L.PlotLeft - M, Y, L.PlotLeft, Y);
    }
}

void LinearXNumbers(ChartContext& C) {
    TGraphSettings& G = C.Settings;
    const ChartLayout& L = C.Layout;
    Canvas& S = C.Surface;
    const int Major = L.DrawnCount(G.XMajor);
    for (int I = 1; I < Major; ++I) {
        const int X = Step(I, L.PlotWidth, Major) + L.PlotLeft;
        Line(S, X, L.PlotBottom, X, L.PlotTop());
    }
    // Must come before the tick count is read, since it may lower XDec and XTicks in the settings
    // through its references.
    const bool ExponentMode = XNumberFormat(G.MaxX, G.MinX, G.XDec, G.XTicks, C.Style.CutXTicks);
    const int Ticks = L.DrawnCount(G.XTicks);
    // Without the test for Ticks >= 1, a count of 0 would admit one pass and Step would divide by
    // 0.
    for (int I = 0; I <= Ticks && Ticks >= 1; ++I) {
        const int X = Step(I, L.PlotWidth, Ticks) + L.PlotLeft;
        Text(S, X, L.XNumberY,
             LinearNumberText(TickValue(I, G.MinX, G.MaxX, Ticks), G.XDec, ExponentMode),
             TextAlign::Center);
        // LineTo leaves out the end pixel, so the added 1 keeps a tick visible even when LineUnit
        // / 2 is 0.
        Line(S, X, L.PlotBottom, X, L.PlotBottom + L.LineUnit / 2 + 1);
    }
}

// The numbers of a linear Y axis and their ticks, which point away from the
// plot: to the left of it (Side -1) or to its right (Side 1).
void LinearYNumbers(const ChartContext& C, Extended Min, Extended Max, std::int32_t Decimals,
                    bool ExponentMode, std::int32_t TickCount, int Side) {
    const ChartLayout& L = C.Layout;
    const int M = L.MarkerSize;
    const int Edge = Side < 0 ? L.PlotLeft : L.PlotRight();
    const TextAlign Align = Side < 0 ? TextAlign::Right : TextAlign::Left;
    const int Ticks = L.DrawnCount(TickCount);
    for (int I = 0; I <= Ticks && Ticks >= 1; ++I) {
        const int Y = L.PlotBottom - Step(I, L.PlotHeight, Ticks);
        // With a marker size of 4, a left tick reaches 4 pixels from the plot and its number ends
        // 8 pixels from it.
        Text(C.Surface, Edge + Side * 2 * M, Y,
             LinearNumberText(TickValue(I, Min, Max, Ticks), Decimals, ExponentMode), Align);
        Line(C.Surface, Edge, Y, Edge + Side * M, Y);
    }
}

void LinearY(ChartContext& C) {
    TGraphSettings& G = C.Settings;
    const ChartLayout& L = C.Layout;
    const int Major = L.DrawnCount(G.YMajor);
    for (int I = 1; I < Major; ++I) {
        const int Y = L.PlotBottom - Step(I, L.PlotHeight, Major);
        Line(C.Surface, L.PlotLeft, Y, L.PlotRight(), Y);
    }
    // The grid above also serves a common right axis, so this return has to come after it.
    if (G.MultiScaleYL) return;
    // The decimals are fitted even while no series uses the left axis.
    const bool ExponentMode = YNumberFormat(G.MaxYL, G.MinYL, G.YLDec);
    if (C.Counts.AnyLeft) LinearYNumbers(C, G.MinYL, G.MaxYL, G.YLDec, ExponentMode, G.YLTicks, -1);
}

void RightY(ChartContext& C) {
    TGraphSettings& G = C.Settings;
    const ChartLayout& L = C.Layout;
    if (!C.Counts.AnyRight) return;
    if (G.LogY && !G.MultiScaleYR) {
        const AxisScale& Right = C.Scales.YR;
        // A right range that could not be made logarithmic gets no numbers at all, rather than
        // linear ones.
        if (!Right.Log || !InDecadeRange(Right.Decades, 1)) return;
        const int M = L.MarkerSize;
        for (int I = 0; I <= Right.Decades; ++I) {
            const int Y = L.PlotBottom - Step(I, L.PlotHeight, Right.Decades);
            C.Surface.DrawTextAt(
                L.PlotRight() + 2 * M, Y,
                LogNumberText(Right.FirstExponent + I, G.LogFormatExp, LogNumberSide::XOrRight),
                TextAlign::Left);
            Line(C.Surface, L.PlotRight(), Y, L.PlotRight() + M, Y);
        }
    } else if (!G.MultiScaleYR) {
        const bool ExponentMode = YNumberFormat(G.MaxYR, G.MinYR, G.YRDec);
        LinearYNumbers(C, G.MinYR, G.MaxYR, G.YRDec, ExponentMode, G.YRTicks, 1);
    }
}

} // namespace

void DrawAxisNumbers(ChartContext& C) {
    const TGraphSettings& G = C.Settings;
    C.Surface.SetPen(C.Style.MajorPen);
    const bool SomeCommonY = !G.MultiScaleYL || !G.MultiScaleYR;
    LogXNumbers(C);
    if (SomeCommonY && G.LogY) {
        LogYLines(C);
        LogLeftNumbers(C);
    }
    if (!G.LogX && !G.MultiScaleX) LinearXNumbers(C);
    if (!G.LogY && SomeCommonY) LinearY(C);
    RightY(C);
}

} // namespace tessel
