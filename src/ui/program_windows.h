#pragma once

#include "ui/window_hooks.h"

namespace tessel::ui {

class TSpreadF;

// The windows and dialogs of the program, as the frame reaches them.
TWindowHooks ProgramWindowHooks();

// New Data and every other maker of series windows: a new series window with
// the series menus, shown (NewSeriesMaxIndex is already set).
TSpreadF* NewSpreadWindow(TMDIMainF& Main);

} // namespace tessel::ui
