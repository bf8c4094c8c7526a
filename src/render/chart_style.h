#pragma once

#include "canvas.h"
#include "chart_layout.h"
#include "chart_profile.h"
#include "core/colors.h"

namespace tessel {

class Series;

inline constexpr const char* GraphFontName = "Abadi MT Condensed Extra Bold";
inline constexpr const char* FallbackGraphFontName = "Times New Roman Bold";
inline constexpr const char* PaperFontName = "Arial Narrow";

inline constexpr TColor Black = RGB(0, 0, 0);
inline constexpr TColor White = RGB(255, 255, 255);
inline constexpr TColor Grey = RGB(128, 128, 128);
inline constexpr TColor Yellow = RGB(255, 255, 0);

// Pens, fonts and colours of one medium.
struct ChartStyle {
    TColor Background = Black; // also the brush of closed shapes
    CanvasPen GridPen;
    CanvasPen MajorPen; // major lines, ticks and the frame
    CanvasFont LabelFont;
    CanvasFont TitleFont;
    CanvasFont LegendFont; // its colour is each series' own
    // A monochrome printer tells series 2 by a shield instead of a circle.
    bool ShieldMarker = false;
    // Small screens allow at most 10 X numbers in exponent notation.
    bool CutXTicks = false;
};

ChartStyle ScreenStyle(const ScreenSurface& Screen, const ChartLayout& Layout);
ChartStyle PaperStyle(const PrinterSurface& Printer, const ChartLayout& Layout);

// ScreenColor of the series number on screen; on paper PrintColor of the print
// colour code, where the code Default stands for the series number.
TColor SeriesColor(ChartMedium Medium, const Series& S);

} // namespace tessel
