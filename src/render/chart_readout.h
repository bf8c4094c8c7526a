#pragma once

#include "axis_scale.h"
#include "core/extended.h"
#include "redraw_graph.h"

#include <optional>
#include <span>

namespace tessel {

class Series;

// The axes a pointer reads: X, and the left and the right Y axis.
enum class ChartAxis { X, YL, YR };

// How values lie along one axis of a drawn chart: the scale pixels are
// mapped with, and whether that scale holds natural logarithms of values.
struct AxisView {
    AxisScale Scale;
    bool Log = false;
};

// The scale Axis was drawn with in Chart (the result of the redraw that drew
// SeriesList): the common one; on a multi-scale axis, where every series has
// a scale of its own, the scale of the first series drawn along it. Nothing
// when no series lies on a Y axis or the scale spans no values.
std::optional<AxisView> DrawnAxis(const RedrawResult& Chart, std::span<Series* const> SeriesList,
                                  ChartAxis Axis);

// The value, in the axis' own units, at a pixel column (X) or row (Y): the
// inverse of the mapping the series are drawn with.
Extended AxisValueAt(const ChartLayout& L, const AxisView& View, ChartAxis Axis, int Pixel);

// What a pointer at the pixel reads on each axis drawn; nothing outside the
// plot area (its edges belong to it).
struct PlotReading {
    std::optional<Extended> X, YL, YR;
};
std::optional<PlotReading> ReadPlot(const RedrawResult& Chart, std::span<Series* const> SeriesList,
                                    int AtX, int AtY);

// A drawn point under the pointer.
struct PointHit {
    const Series* Of = nullptr;
    int Row = 0; // its row in the series' grid; 0 when no row holds it any more
    Extended X = 0, Y = 0;
    std::optional<Extended> Fitted; // the fit's value there, when the series has a fit
};

// The drawn point nearest to the pixel, no further than Radius pixels along
// either direction; of points equally near, the one drawn last (on top).
std::optional<PointHit> PointNear(const RedrawResult& Chart, std::span<Series* const> SeriesList,
                                  int AtX, int AtY, int Radius);

} // namespace tessel
