/*
 * Finds the lowest and highest ends of a series' error bars along each axis. The points are walked
 * in blocks, each gathering extremes of its own, which are then joined into one result.
 */
#include "error_bar_reach.h"

#include "core/parallel.h"
#include "core/series.h"
#include "error_bars.h"

#include <cmath>

namespace tessel {

namespace {

// The extremes of the ends along one axis.
struct Ends {
    std::optional<Extended> Low, High;

    void Take(Extended End, bool Log) {
        // An end that is no finite number would leave the axis no range.
        if (!std::isfinite(End) || (Log && !(End > 0))) return;
        // The first end taken sets both bounds, so Low and High are either both empty or both set.
        if (!Low || End < *Low) Low = End;
        if (!High || End > *High) High = End;
    }
    // A side left empty, as by a block without bars, changes nothing.
    void Join(const Ends& O) {
        if (O.Low && (!Low || *O.Low < *Low)) Low = O.Low;
        if (O.High && (!High || *O.High > *High)) High = O.High;
    }
};

struct BothEnds {
    Ends X, Y;
};

} // namespace

ErrorBarReach ErrorBarReachOf(Series& S, bool LogX, bool LogY) {
    if (!ShowsErrorBars(S)) return {};
    const SortedPoints Points = S.SortedAscending();
    const BothEnds Found = SumOfBlocks(
        Points.Count,
        [&](std::size_t First, std::size_t Last) {
            BothEnds Part;
            Extended Below = 0, Above = 0;
            for (std::size_t I = First; I < Last; ++I) {
                const Extended X = Points.X(I), Y = Points.Y(I);
                const std::int32_t Row = Points.Row(I);
                // A point that a logarithmic axis cannot place adds neither bar: with LogX, X = -1
                // also drops its Y ends.
                if (Row <= 0 || (LogX && !(X > 0)) || (LogY && !(Y > 0))) continue;
                if (S.YErrorBar(Row, Below, Above)) {
                    // Each end counts alone: with LogY, Y = 2 with 3 either way loses -1 but keeps
                    // 5.
                    Part.Y.Take(Y - Below, LogY);
                    Part.Y.Take(Y + Above, LogY);
                }
                if (S.XErrorBar(Row, Below, Above)) {
                    Part.X.Take(X - Below, LogX);
                    Part.X.Take(X + Above, LogX);
                }
            }
            return Part;
        },
        [](BothEnds& All, const BothEnds& Part) {
            All.X.Join(Part.X);
            All.Y.Join(Part.Y);
        });
    return {Found.X.Low, Found.X.High, Found.Y.Low, Found.Y.High};
}

} // namespace tessel
