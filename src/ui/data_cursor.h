#pragma once

#include <QString>
#include <span>

namespace tessel {
class Series;
struct RedrawResult;
} // namespace tessel

namespace tessel::ui {

class TMDIMainF;

// How near, in pixels of the window, the pointer must be to a point to
// name it.
inline constexpr int PointHoverRadius = 4;

// What the status bar says for the pointer at a pixel of Chart (the redraw of
// SeriesList; Radius in the same pixels): the point under it (series, row, X,
// Y and the fitted value) or else the values of the axes there, X and Y on
// the left and the right axis; empty outside the plot.
QString CursorReadout(const RedrawResult& Chart, std::span<Series* const> SeriesList, int PixelX,
                      int PixelY, int Radius);

// The readout in the frame's status bar; an empty one clears it.
void ShowCursorReadout(TMDIMainF& Main, const QString& Text);

} // namespace tessel::ui
