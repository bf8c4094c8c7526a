#pragma once

#include <QImage>

class QPrinter;

namespace tessel::ui {

class TMDIMainF;

// The frame made last that is still open: the window the program's message
// boxes and the help window are placed over.
extern TMDIMainF* MDIMainF;

// 640, 800, 1024, 1152, 1280 or 1600 for a screen ScreenWidth pixels wide.
int ScreenWidthClassFor(int ScreenWidth);

// A new graph bitmap for the primary screen, less two menu bars MenuBarHeight
// high, Ratio device pixels to a pixel of the screen's measure (2 on a
// screen of double density) across and down.
QImage MakeGraphBitmap(int MenuBarHeight, double Ratio = 1);

// The printer every print command and the printer set-up share, so that a
// choice made in set-up holds for the next print.
QPrinter& ProgramPrinter();

} // namespace tessel::ui
