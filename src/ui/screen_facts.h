#pragma once

#include "render/chart_profile.h"

namespace tessel::ui {

// What the frame measures of the system once, when it is made, for the
// screen chart: the font, the width of the screen and the menu bar.
struct ScreenFacts {
    // Whether the font database has the graph's first-choice font.
    bool GraphFontPresent = false;
    // The class of the screen width the renderer's rules are chosen by; the
    // graph window follows it to the screen it is shown on.
    int ScreenWidthClass = 1280;
    // Height of the frame's menu bar in pixels.
    int MenuBarHeight = 0;
};

// The facts of the primary screen and the installed fonts, for a frame
// whose menu bar is MenuBarHeight pixels high.
ScreenFacts MeasureScreenFacts(int MenuBarHeight);

// The surface a screen redraw of a graph window of WindowWidth x WindowHeight
// pixels (its outer size) draws on.
ScreenSurface ScreenSurfaceFor(const ScreenFacts& Facts, int WindowWidth, int WindowHeight);

} // namespace tessel::ui
