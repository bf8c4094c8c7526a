/*
 * Chooses the pens, fonts and colours for drawing a chart on screen or on paper. Both style
 * functions take their font sizes from an already computed ChartLayout, so the layout has to come
 * first. SeriesColor is separate because colour varies by series.
 */
#include "chart_style.h"

#include "core/series.h"

namespace tessel {

ChartStyle ScreenStyle(const ScreenSurface& Screen, const ChartLayout& Layout) {
    ChartStyle S;
    S.Background = Black;
    S.GridPen = {Grey, 1, PenStyle::Solid};
    S.MajorPen = {White, 1, PenStyle::Solid};
    // The 640 class gets the fallback font even where the graph font is installed.
    const bool Abadi = Screen.GraphFontPresent && Screen.ScreenWidthClass != 640;
    const std::string Name = Abadi ? GraphFontName : FallbackGraphFontName;
    S.LabelFont = {Name, Layout.LabelSize, false, false, White};
    S.TitleFont = {Name, Layout.TitleSize, false, true, Yellow};
    // The legend copies the whole title font and then changes only its size, so later edits to the
    // title font must stay above this line.
    S.LegendFont = S.TitleFont;
    S.LegendFont.PointSize = Layout.LegendSize;
    S.ShieldMarker = false;
    S.CutXTicks = IsSmallScreen(Screen.ScreenWidthClass);
    return S;
}

ChartStyle PaperStyle(const PrinterSurface& Printer, const ChartLayout& Layout) {
    ChartStyle S;
    S.Background = White;
    S.GridPen = {Grey, 1, Printer.ColorPrinter ? PenStyle::Solid : PenStyle::Dotted};
    S.MajorPen = {Black, 1, PenStyle::Solid};
    S.LabelFont = {PaperFontName, Layout.LabelSize, false, false, Black};
    S.TitleFont = {PaperFontName, Layout.TitleSize, true, true, Black};
    S.LegendFont = S.TitleFont;
    S.LegendFont.PointSize = Layout.LegendSize;
    S.ShieldMarker = !Printer.ColorPrinter;
    S.CutXTicks = false;
    return S;
}

TColor SeriesColor(ChartMedium Medium, const Series& S) {
    // The print colour code has no effect on screen.
    if (Medium == ChartMedium::Screen) return ScreenColor(S.SeriesNumber);
    return PrintColor(S.Look.PrintColorCode == PrintDefault ? S.SeriesNumber
                                                            : S.Look.PrintColorCode);
}

} // namespace tessel
