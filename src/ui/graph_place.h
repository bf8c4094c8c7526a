#pragma once

namespace tessel::ui {

// Where the graph window opens: its place when it was last closed, for the
// whole run of its frame (never saved).
inline constexpr int DefaultGraphLeft = 100;
inline constexpr int DefaultGraphTop = 100;
inline constexpr int DefaultGraphWidth = 350;
inline constexpr int DefaultGraphHeight = 300;

struct GraphPlacement {
    int Left = DefaultGraphLeft;
    int Top = DefaultGraphTop;
    // Also the window's outer size at the last redraw, which Save Bitmap
    // cuts the picture to.
    int Width = DefaultGraphWidth;
    int Height = DefaultGraphHeight;
};

} // namespace tessel::ui
