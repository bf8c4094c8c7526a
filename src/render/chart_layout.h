#pragma once

#include "core/graph_settings.h"

#include <span>

namespace tessel {

class Series;

// What the layout needs to know about the series and titles.
struct ChartCounts {
    bool AnyLeft = false;  // some series lies on the left Y axis
    bool AnyRight = false; // some series lies on the right Y axis
    int TitledSeries = 0;
    int LegendRows = 0; // three entries to a row
    // Lines under the legend, one for each fitted series, when the chart
    // shows their equations, and one for the key of the bands when one of
    // those series has its bands drawn.
    int EquationRows = 0;
    int MainTitles = 0;
    int XTitles = 0;
    int YTitles = 0;
};

// Whether the chart writes S's equation under its legend.
bool ShowsEquation(const TGraphSettings& Settings, const Series& S);

ChartCounts CountChart(const TGraphSettings& Settings, std::span<Series* const> SeriesList);

// The integer quantities of one redraw, in pixels (sizes in points). Pixel y
// grows downwards: the plot spans x from PlotLeft to PlotRight() and y from
// PlotTop() to PlotBottom, edges included.
struct ChartLayout {
    int SurfaceWidth = 0;
    int SurfaceHeight = 0;
    int WidthUnit = 0;
    int PlotLeft = 0;
    int PlotWidth = 0;
    int PlotBottom = 0;
    int PlotHeight = 0;
    int LineUnit = 0;
    int BarUnit = 0;
    int BarHalfWidth = 0;
    int LabelSize = 0;  // point size of the scale numbers
    int MarkerSize = 0; // half-size of a marker, length of a Y tick
    int TitleSize = 0;
    int LegendSize = 0;
    int SeriesPenWidth = 1;
    int XNumberY = 0; // where the X scale numbers are centred vertically

    int PlotTop() const { return PlotBottom - PlotHeight; }
    int PlotRight() const { return PlotLeft + PlotWidth; }

    // More lines or numbers than the plot has pixels cannot be told apart
    // from that many; a count a damaged file holds is drawn as at most this.
    int DrawnCount(int Count) const;
};

// The graph window's layout on a drawing area of SurfaceWidth x SurfaceHeight.
ChartLayout ScreenLayout(const TGraphSettings& Settings, const ChartCounts& Counts,
                         int SurfaceWidth, int SurfaceHeight, int ScreenWidthClass, int BarWidth);

// The layout of a printed page of SurfaceWidth x SurfaceHeight pixels.
ChartLayout PaperLayout(const TGraphSettings& Settings, const ChartCounts& Counts, int SurfaceWidth,
                        int SurfaceHeight, bool Portrait, int BarWidth);

} // namespace tessel
