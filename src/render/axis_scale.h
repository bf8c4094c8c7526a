#pragma once

#include "core/extended.h"
#include "core/graph_settings.h"

#include <functional>

namespace tessel {

// Where values start and how far they reach along one axis, for one redraw.
// On a logarithmic axis Base and Span are natural logarithms.
struct AxisScale {
    Extended Base = 0;
    Extended Span = 0;
    bool Log = false;      // drawn logarithmically
    int Decades = -1;      // of a logarithmic axis; -1 otherwise
    int FirstExponent = 0; // power of ten at the origin of a logarithmic axis
};

struct ChartScales {
    AxisScale X;
    AxisScale YL; // resolved only when some series lies on the left axis
    AxisScale YR; // resolved only when some series lies on the right axis
};

// The automatic ranges that repair an unusable logarithmic range (the Scale
// dialog's Find buttons); each writes its pair of bounds into the settings.
struct RangeFinders {
    std::function<void()> X, YL, YR;
};

// The decades of the Y grid: the left axis' count, or the right axis' when the
// left one is not logarithmic (the decade lines of both coincide).
int LogYDecades(const ChartScales& Scales);

// Whether a decimal logarithm is whole within 1E-10, on either side: the
// logarithm of a power of ten comes out a hair above or below its exponent.
bool FractionNearZero(Extended DecimalLog);
// The floor of a decimal logarithm as the scales take it: the whole number
// it is within the tolerance, else its floor.
int LogFloor(Extended DecimalLog);

AxisScale LinearScale(Extended Min, Extended Max);

// The scale of a series on a multi-scale axis, from its own extremes; natural
// logarithms when the axis is logarithmic and both extremes are positive.
AxisScale SeriesScale(Extended Min, Extended Max, bool LogAxis);

// Resolves the scales of the X axis and of the Y axes in use, and writes back
// into Settings what the redraw changes there: logarithmic ranges widened to
// whole decades and the multi-scale flags of the axes drawn logarithmically
// cleared. Settings must be the one the finders write to.
ChartScales ResolveScales(TGraphSettings& Settings, bool AnyLeft, bool AnyRight,
                          const RangeFinders& Find);

} // namespace tessel
