/*
 * Picks, for each axis, between a scale built from the series' own range and the shared one, and
 * spots series whose own range has no extent.
 */
#include "series_scales.h"

#include "core/series.h"

namespace tessel {

SeriesScales ScalesOf(const TGraphSettings& G, const ChartScales& Common, const Series& W) {
    SeriesScales S;
    S.X = G.MultiScaleX ? SeriesScale(W.XMin, W.XMax, G.LogX) : Common.X;
    const AxisScale& CommonY = W.Look.LeftAxis ? Common.YL : Common.YR;
    const bool OwnY = W.Look.LeftAxis ? G.MultiScaleYL : G.MultiScaleYR;
    S.Y = OwnY ? SeriesScale(W.YMin, W.YMax, G.LogY) : CommonY;
    // Stays the shared base of the series' side even when S.Y is its own.
    S.CommonYBase = CommonY.Base;
    return S;
}

bool FlatOnOwnScale(const TGraphSettings& G, const Series& W) {
    const bool OwnY = W.Look.LeftAxis ? G.MultiScaleYL : G.MultiScaleYR;
    return (G.MultiScaleX && W.XMin == W.XMax) || (OwnY && W.YMin == W.YMax);
}

} // namespace tessel
