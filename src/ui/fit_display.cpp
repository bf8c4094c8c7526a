/*
 * Switches two drawing settings. Each recorder is made before its assignment, so that the old
 * value can be undone, and stays alive until the function returns.
 */
#include "ui/fit_display.h"

#include "core/document.h"
#include "core/series.h"
#include "core/undo_history.h"

namespace tessel::ui {

void SetShowBands(Series& S, bool Show) {
    TUndoRecorder Step(S.Doc(), "Bands", {&S}, TUndoRecorder::Scope::WithSettings,
                       TUndoRecorder::Cells::Untouched);
    Step.DrawWhenDone();
    S.Look.ShowBands = Show;
}

void SetShowEquations(TDocument& Doc, bool Show) {
    TUndoRecorder Step(Doc, "Equations", {});
    Step.DrawWhenDone();
    Doc.GraphSettings.ShowEquations = Show;
}

} // namespace tessel::ui
