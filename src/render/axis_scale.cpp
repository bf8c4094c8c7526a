#include "axis_scale.h"

#include "checked_math.h"
#include "core/numeric.h"

#include <cmath>

namespace tessel {

bool FractionNearZero(Extended DecimalLog) {
    return std::fabs(DecimalLog - std::round(DecimalLog)) <= 1E-10L;
}

int LogFloor(Extended DecimalLog) {
    return TruncToInt(FractionNearZero(DecimalLog) ? std::round(DecimalLog)
                                                   : std::floor(DecimalLog));
}

namespace {

// The whole number of decades a logarithm stands for: itself when it is
// whole within the tolerance, else its integer part.
std::int64_t WholeLog(Extended DecimalLog) {
    return TruncToInt(FractionNearZero(DecimalLog) ? std::round(DecimalLog) : DecimalLog);
}

} // namespace

int LogYDecades(const ChartScales& Scales) {
    return Scales.YL.Log ? Scales.YL.Decades : Scales.YR.Decades;
}

AxisScale LinearScale(Extended Min, Extended Max) {
    AxisScale S;
    S.Base = Min;
    S.Span = Max - Min;
    return S;
}

AxisScale SeriesScale(Extended Min, Extended Max, bool LogAxis) {
    if (LogAxis && Min > 0 && Max > 0) {
        AxisScale S;
        S.Base = std::log(Min);
        S.Span = std::log(Max) - std::log(Min);
        return S;
    }
    return LinearScale(Min, Max);
}

namespace {

const Extended Ln10 = std::log(10.0L);

bool Usable(Extended Min, Extended Max) {
    return Max > 0 && Min > 0 && Max > Min;
}

// A range a logarithmic axis cannot use is replaced by the data's range, and
// ends that are still not positive by 0.1 and 10.
void RepairLogRange(Extended& Min, Extended& Max, const std::function<void()>& Find) {
    if (Usable(Min, Max)) return;
    if (Find) Find();
    if (!(Max > 0)) Max = 10;
    if (!(Min > 0)) Min = 0.1L;
}

// The X axis and the left Y axis: both ends widened to whole decades.
AxisScale LogScale(Extended& Min, Extended& Max, bool& MultiScale,
                   const std::function<void()>& Find) {
    RepairLogRange(Min, Max, Find);
    if (!(Max > 0 && Min > 0 && Max != Min)) return LinearScale(Min, Max);
    MultiScale = false;
    AxisScale S;
    S.Log = true;
    S.FirstExponent = LogFloor(Log10(Min));
    Min = Power(10, S.FirstExponent);
    S.Base = std::log(Min);
    const Extended G = Log10(Max);
    if (!FractionNearZero(G)) {
        const int Whole = TruncToInt(G);
        Max = Power(10, G > 0 ? Extended(Whole) + 1 : Extended(Whole));
    }
    S.Span = std::log(Max) - S.Base;
    S.Decades = ClampToInt(WholeLog(Log10(Max)) - S.FirstExponent);
    return S;
}

// The right Y axis keeps its own top decade but, beside a logarithmic left
// axis, spans as many decades, so that the decade lines of both coincide.
AxisScale RightLogScale(TGraphSettings& G, const AxisScale& Left,
                        const std::function<void()>& Find) {
    RepairLogRange(G.MinYR, G.MaxYR, Find);
    if (!(G.MaxYR > 0 && G.MinYR > 0 && G.MaxYR != G.MinYR)) return LinearScale(G.MinYR, G.MaxYR);
    G.MultiScaleYR = false;
    const Extended Top = Log10(G.MaxYR);
    std::int64_t Q = WholeLog(Top);
    if (!FractionNearZero(Top)) {
        if (!(Top > 0)) --Q;
        ++Q;
        G.MaxYR = Power(10, Extended(Q));
    }
    AxisScale S;
    S.Log = true;
    std::int64_t First, Decades;
    if (Left.Log) {
        First = Q - Left.Decades;
        Decades = Left.Decades;
    } else {
        First = LogFloor(Log10(G.MinYR));
        Decades = Q - First;
    }
    S.FirstExponent = ClampToInt(First);
    S.Decades = ClampToInt(Decades);
    G.MinYR = Power(10, Extended(S.FirstExponent));
    S.Base = Extended(S.FirstExponent) * Ln10;
    S.Span = Extended(S.Decades) * Ln10;
    return S;
}

} // namespace

ChartScales ResolveScales(TGraphSettings& G, bool AnyLeft, bool AnyRight,
                          const RangeFinders& Find) {
    ChartScales S;
    S.X = G.LogX ? LogScale(G.MinX, G.MaxX, G.MultiScaleX, Find.X) : LinearScale(G.MinX, G.MaxX);
    if (AnyLeft)
        S.YL = G.LogY ? LogScale(G.MinYL, G.MaxYL, G.MultiScaleYL, Find.YL)
                      : LinearScale(G.MinYL, G.MaxYL);
    if (AnyRight) S.YR = G.LogY ? RightLogScale(G, S.YL, Find.YR) : LinearScale(G.MinYR, G.MaxYR);
    return S;
}

} // namespace tessel
