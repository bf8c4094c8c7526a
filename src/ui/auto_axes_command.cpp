/*
 * Runs Auto Axes from the menu or as a graph window opens, and stores the preference that governs
 * the second. Both routes go through ApplyAutoAxes, which makes the change under one undo
 * recorder; they differ in the drawing flag handed to that recorder.
 */
#include "ui/auto_axes_command.h"

#include "core/document.h"
#include "core/graph_settings.h"
#include "core/undo_history.h"
#include "render/auto_axes.h"
#include "ui/help_topics.h"
#include "ui/main_window.h"
#include "ui/menu_groups.h"
#include "ui/user_settings.h"

#include <QAction>

namespace tessel::ui {

namespace {

const char* const AutoAxesKey = "Chart/AutoAxesForNewCharts";

void ApplyAutoAxes(TMDIMainF& Main, bool Draw) {
    TDocument& Doc = Main.Doc();
    TUndoRecorder Step(Doc, "Auto Axes", {}, TUndoRecorder::Scope::WithSettings);
    AutoAxes(Main.SeriesRecords(), Doc.GraphSettings);
    Step.DrawWhenDone(Draw);
}

} // namespace

void AutoAxesCommand(TMDIMainF& Main) {
    ApplyAutoAxes(Main, true);
}

QAction* AddAutoAxesItem(QMenu* Menu, TMDIMainF& Main) {
    // The handler holds Main by reference, so Main has to outlive any triggering of the item.
    QAction* Item = AddMenuItem(Menu, QStringLiteral("&Auto Axes"), {}, TopicScale,
                                [&Main] { AutoAxesCommand(Main); });
    Item->setObjectName(QStringLiteral("AutoAxes1"));
    return Item;
}

bool AutoAxesForNewCharts() {
    return UserSettings().value(QLatin1String(AutoAxesKey), false).toBool();
}

void SetAutoAxesForNewCharts(bool On) {
    UserSettings().setValue(QLatin1String(AutoAxesKey), On);
}

// Zero stands for an unset bound: one set to exactly 0 still counts as untouched, while a MaxX of
// 10 does not.
bool AxesUntouched(const TGraphSettings& G) {
    return G.MultiScaleX && G.MultiScaleYL && G.MultiScaleYR && G.MaxX == 0 && G.MinX == 0 &&
           G.MaxYL == 0 && G.MinYL == 0 && G.MaxYR == 0 && G.MinYR == 0;
}

void AutoAxesOnFirstShow(TMDIMainF& Main) {
    const TDocument& Doc = Main.Doc();
    // A chart read from a graph file is the file's, axes and all.
    if (AutoAxesForNewCharts() && Doc.GraphFileName == NoNameGraph &&
        AxesUntouched(Doc.GraphSettings))
        ApplyAutoAxes(Main, false); // the graph window about to open draws it
}

} // namespace tessel::ui
