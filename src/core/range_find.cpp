#include "range_find.h"

#include "extended.h"
#include "graph_settings.h"
#include "series.h"

#include <optional>

namespace tessel {

namespace {

struct Extremes {
    Extended XMin, XMax, YMin, YMax;
};

// Sorts S and gives the extremes of its complete points. SortByX leaves the
// extremes of a series with fewer than two complete points as they were, which
// may describe points deleted long ago (or be the zeros of a new window), so
// those are not taken: a series without complete points has no extremes, and
// one with a single point has that point's, by the rules SortByX and YRange
// apply under logarithmic axes.
std::optional<Extremes> SortedExtremes(Series& S, bool LogY) {
    const SortedPoints Sorted = S.SortedAscending();
    if (S.ValidCount == 0) return std::nullopt;
    if (S.ValidCount >= 2) return Extremes{S.XMin, S.XMax, S.YMin, S.YMax};
    const Extended OnlyX = Sorted.X(0), OnlyY = Sorted.Y(0);
    Extended YMin = OnlyY;
    if (LogY) {
        YMin = OnlyY > 0 && OnlyY < EmptyValue ? OnlyY : EmptyValue;
        if (YMin > EmptyThreshold) YMin = 0.1L;
    }
    return Extremes{OnlyX, OnlyX, YMin, OnlyY};
}

// The largest maximum and the smallest minimum seen, from the sentinels on.
class RangeSearch {
public:
    void Take(Extended Min, Extended Max) {
        if (Max > Max_) Max_ = Max;
        if (Min < Min_) Min_ = Min;
    }
    // A sentinel still standing means no series took part: the bound is 0.
    void Store(Extended& Max, Extended& Min) const {
        Max = Max_ < -EmptyThreshold ? 0 : Max_;
        Min = Min_ > EmptyThreshold ? 0 : Min_;
    }

private:
    Extended Max_ = -EmptyValue;
    Extended Min_ = EmptyValue;
};

enum AxisSet : unsigned { AxisX = 1, AxisYL = 2, AxisYR = 4 };

void FindRanges(std::span<Series* const> SeriesList, TGraphSettings& G, unsigned Axes) {
    RangeSearch X, YL, YR;
    for (Series* S : SeriesList) {
        const std::optional<Extremes> E = SortedExtremes(*S, G.LogY);
        if (!E) continue;
        X.Take(E->XMin, E->XMax);
        (S->Look.LeftAxis ? YL : YR).Take(E->YMin, E->YMax);
    }
    if (Axes & AxisX) X.Store(G.MaxX, G.MinX);
    if (Axes & AxisYL) YL.Store(G.MaxYL, G.MinYL);
    if (Axes & AxisYR) YR.Store(G.MaxYR, G.MinYR);
}

} // namespace

void FindRangeX(std::span<Series* const> SeriesList, TGraphSettings& Into) {
    FindRanges(SeriesList, Into, AxisX);
}

void FindRangeYL(std::span<Series* const> SeriesList, TGraphSettings& Into) {
    FindRanges(SeriesList, Into, AxisYL);
}

void FindRangeYR(std::span<Series* const> SeriesList, TGraphSettings& Into) {
    FindRanges(SeriesList, Into, AxisYR);
}

void FindAllRanges(std::span<Series* const> SeriesList, TGraphSettings& Into) {
    FindRanges(SeriesList, Into, AxisX | AxisYL | AxisYR);
}

} // namespace tessel
