#include "series_scales.h"

#include "core/series.h"

namespace tessel {

SeriesScales ScalesOf(const TGraphSettings& G, const ChartScales& Common, const Series& W) {
    SeriesScales S;
    S.OwnX = G.MultiScaleX;
    S.X = S.OwnX ? SeriesScale(W.XMin, W.XMax, G.LogX) : Common.X;
    const AxisScale& CommonY = W.LeftAxis ? Common.YL : Common.YR;
    S.OwnY = W.LeftAxis ? G.MultiScaleYL : G.MultiScaleYR;
    S.Y = S.OwnY ? SeriesScale(W.YMin, W.YMax, G.LogY) : CommonY;
    S.CommonYBase = CommonY.Base;
    return S;
}

} // namespace tessel
