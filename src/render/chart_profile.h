#pragma once

#include "core/fit_statistics.h"

namespace tessel {

// Where the chart is drawn: the graph window's bitmap or a printer page.
// Paper repeats the screen's steps with its own quantities, pens and fonts.
enum class ChartMedium { Screen, Paper };

// What a screen redraw needs to know about the graph window and the display.
struct ScreenSurface {
    // The graph window's outer size, in the pixels of its own measure (a
    // canvas of a scale other than 1 draws each of them on more device
    // pixels); the redraw enlarges it to 160 x 120.
    int WindowWidth = 350;
    int WindowHeight = 300;
    // The system's menu-bar height; the drawing area is the window's height
    // less two of them.
    int MenuBarHeight = 0;
    // ScreenWidthClassFor(width of the screen).
    int ScreenWidthClass = 1280;
    // Whether "Abadi MT Condensed Extra Bold" is installed.
    bool GraphFontPresent = false;
};

// The two facts about the printer that the paper profile reads. The page
// size is the canvas' own.
struct PrinterSurface {
    bool ColorPrinter = true;
    bool Portrait = true;
};

// How the equation line of a fitted series gives its coefficients: as their
// cell texts, or each with its standard error (the fit statistics shown).
enum class EquationValues { Plain, WithErrors };

struct ChartProfile {
    ChartMedium Medium = ChartMedium::Screen;
    ScreenSurface Screen;   // read on screen only
    PrinterSurface Printer; // read on paper only
    EquationValues Equations = EquationValues::Plain;
    // How the errors of a weighted fit are taken, for its bands and its
    // equation line's errors.
    ErrorScaling FitErrors = ErrorScaling::Scaled;
    // A figure of a physical size, laid out at 300 pixels to the inch: each
    // text row as high as its font and the margins as wide as the scale
    // numbers (FigureLayout), in the medium's colours, pens and fonts.
    bool Figure = false;

    static ChartProfile ForScreen(const ScreenSurface& Surface) {
        return {ChartMedium::Screen,  Surface, {}, EquationValues::Plain,
                ErrorScaling::Scaled, false};
    }
    static ChartProfile ForPaper(const PrinterSurface& Printer) {
        return {ChartMedium::Paper,   {},   Printer, EquationValues::Plain,
                ErrorScaling::Scaled, false};
    }
};

// The class of a screen width: 640, 800, 1024, 1152, 1280 or 1600.
int ScreenWidthClassFor(int ScreenWidth);

// The classes 640 and 800 are the small screens.
constexpr bool IsSmallScreen(int WidthClass) {
    return WidthClass == 640 || WidthClass == 800;
}
constexpr bool IsLargeScreen(int WidthClass) {
    return WidthClass >= 1600;
}

} // namespace tessel
