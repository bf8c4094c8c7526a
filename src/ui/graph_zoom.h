#pragma once

#include "core/extended.h"

#include <QPoint>
#include <QRect>

namespace tessel {
struct RedrawResult;
}

namespace tessel::ui {

class TMDIMainF;
class TGraphF;

// The zoom commands of the chart, each one undo step, then the graph
// redrawn. Chart is the redraw the pixels (device pixels of its picture)
// belong to. False when the chart did not change.

// "Zoom": the axes the rectangle between two pixels spans to its edges.
bool ZoomChartToRect(TMDIMainF& Main, const RedrawResult& Chart, QPoint From, QPoint To);
// "Zoom": every axis about a pixel, 1 / Factor of its range shown.
bool ZoomChartAbout(TMDIMainF& Main, const RedrawResult& Chart, QPoint At, Extended Factor);
// "Full Range": every axis over all the data, as a common axis.
bool FullRangeChart(TMDIMainF& Main);

// The range one notch of the mouse wheel zooms by.
inline constexpr double WheelZoomFactor = 1.25;

// The graph window's zoom: "&Full Range" in its Graph and pop-up menus;
// dragging a rectangle over the chart with the left button, and the wheel;
// and the pointer's readout in the frame's status bar.
void InstallGraphZoom(TGraphF& Graph);

} // namespace tessel::ui
