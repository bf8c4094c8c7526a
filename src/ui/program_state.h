#pragma once

#include <QImage>

class QPrinter;

namespace tessel::ui {

class TMDIMainF;
class TAboutF;

// The windows every part of the program reaches by name.
extern TMDIMainF* MDIMainF;
// The About box, only while it is shown.
extern TAboutF* AboutF;

// 640, 800, 1024, 1152, 1280 or 1600 for a screen ScreenWidth pixels wide.
int ScreenWidthClassFor(int ScreenWidth);

// A new graph bitmap for the primary screen, less two menu bars MenuBarHeight
// high, Ratio device pixels to a pixel of the screen's measure (2 on a
// screen of double density) across and down.
QImage MakeGraphBitmap(int MenuBarHeight, double Ratio = 1);

// The printer every print command and the printer set-up share, so that a
// choice made in set-up holds for the next print.
QPrinter& ProgramPrinter();

// The values above as at program start (windows excepted).
void ResetWindowState();

} // namespace tessel::ui
