#pragma once

#include "ui/window_hooks.h"

namespace tessel {
class Series;
}

namespace tessel::ui {

class TSpreadF;

// The windows and dialogs of the program, as the frame reaches them.
TWindowHooks ProgramWindowHooks();

// New Data and every other maker of series windows: the window of Record (a
// series of the frame's document) with the series menus, shown.
TSpreadF* NewSpreadWindow(TMDIMainF& Main, Series& Record);

} // namespace tessel::ui
