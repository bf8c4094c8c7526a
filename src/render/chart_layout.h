#pragma once

#include "core/graph_settings.h"

#include <optional>
#include <span>
#include <string>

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
    int LongestSeriesTitle = 0; // in characters
};

// The characters of a UTF-8 text.
int TextCharacters(const std::string& Text);

// Whether the chart writes S's equation under its legend.
bool ShowsEquation(const TGraphSettings& Settings, const Series& S);

ChartCounts CountChart(const TGraphSettings& Settings, std::span<Series* const> SeriesList);

// Where a figure's text rows stand: the vertical centres of the first line
// of each group and the steps between lines.
struct FigureRows {
    int MainTitleY = 0;
    int TitleStep = 0; // main titles, Y titles and X titles
    int XTitleY = 0;
    // The left Y title starts at TitleLeft, the right one ends at
    // TitleRight; the right one has a row of its own below the left one's
    // when the two would meet.
    int LeftTitleY = 0;
    int RightTitleY = 0;
    int TitleLeft = 0;
    int TitleRight = 0;
    int LegendY = 0;
    int LegendStep = 0;
    int LegendColumns = 3; // entries to a legend row
    int LegendColumnWidth = 0;
    int LegendRows = 0; // the equation rows follow them
};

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
    // A figure's own rows; the screen and the page place their texts by
    // their own rules.
    std::optional<FigureRows> Figure;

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

// The widest scale numbers an axis will write, in characters (0 where it
// writes none), and the steps between them.
struct AxisNumberWidths {
    int Left = 0;
    int Right = 0;
    int X = 0;
    int XSteps = 0;
    int YSteps = 0; // the more of the two Y axes
};

// The layout of a figure of SurfaceWidth x SurfaceHeight pixels of 300 to the
// inch: the paper's quantities, but every text row as high as its font
// needs, the X numbers half a line below their ticks, margins that hold the
// scale numbers, legend rows of as many entries as fit side by side, and
// the plot in what remains. The titles' and the legend's fonts step down
// from the paper's to 8 points while the plot would keep less than two
// fifths of the height, the scale numbers' while they would crowd each
// other.
ChartLayout FigureLayout(const TGraphSettings& Settings, const ChartCounts& Counts,
                         const AxisNumberWidths& Numbers, int SurfaceWidth, int SurfaceHeight,
                         int BarWidth);

} // namespace tessel
