#pragma once

class QAction;
class QMenu;

namespace tessel {
struct TGraphSettings;
}

namespace tessel::ui {

class TMDIMainF;

// Graph > Auto Axes: every axis in use gets a common range over the data of
// all series, widened to round numbers with its grid, tick count and
// decimals to match; one undo step, then the graph is redrawn.
void AutoAxesCommand(TMDIMainF& Main);

// The "&Auto Axes" entry of a Graph menu.
QAction* AddAutoAxesItem(QMenu* Menu, TMDIMainF& Main);

// The preference "Auto axes for new charts", kept in the user's settings;
// off until the user turns it on.
bool AutoAxesForNewCharts();
void SetAutoAxesForNewCharts(bool On);

// Whether the axes are as a new chart has them: all three multi-scaled, no
// bounds set.
bool AxesUntouched(const TGraphSettings& Settings);

// Run as the graph window opens: Auto Axes, when the preference is on, the
// chart is a new one (not read from a graph file, not saved in one) and its
// axes are still untouched.
void AutoAxesOnFirstShow(TMDIMainF& Main);

} // namespace tessel::ui
