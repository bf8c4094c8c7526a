#pragma once

#include "axis_scale.h"
#include "canvas.h"
#include "chart_layout.h"
#include "core/extended.h"
#include "core/graph_settings.h"
#include "value_mapping.h"

#include <cmath>
#include <optional>

namespace tessel {

class Series;

// The scales a series is drawn with: its own along a multi-scale axis, the
// common one otherwise.
struct SeriesScales {
    AxisScale X, Y;
    Extended CommonYBase = 0;
};

SeriesScales ScalesOf(const TGraphSettings& G, const ChartScales& Common, const Series& W);

// A series of one value along an axis where it has a scale of its own: it
// is not drawn.
bool FlatOnOwnScale(const TGraphSettings& G, const Series& W);

// The pixel of a point, or nothing when it is not drawn: not positive on a
// logarithmic axis, a floating-point error, or outside the plot.
// Unguarded, a floating-point error is left in the flags for the caller.
template <bool Guarded>
std::optional<CanvasPoint> PointPixel(const TGraphSettings& G, const ChartLayout& L, Extended PX,
                                      Extended PY, const SeriesScales& S) {
    std::optional<int> X, Y;
    {
        const std::optional<FloatGuard> Guard =
            Guarded ? std::optional<FloatGuard>(std::in_place) : std::nullopt;
        if (G.LogX && !(PX > 0)) return std::nullopt;
        X = PixelX(L, G.LogX ? std::log(PX) : PX, S.X);
        if (G.LogY && !(PY > 0)) return std::nullopt;
        Y = PixelY(L, G.LogY ? std::log(PY) : PY, S.Y);
        if (Guarded && Guard->Failed()) return std::nullopt;
    }
    if (!X || !Y) return std::nullopt;
    if (*X < L.PlotLeft || *X > L.PlotRight() || *Y < L.PlotTop() || *Y > L.PlotBottom)
        return std::nullopt;
    return CanvasPoint{*X, *Y};
}

} // namespace tessel
