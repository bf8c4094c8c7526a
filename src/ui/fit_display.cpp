#include "ui/fit_display.h"

#include "core/document.h"
#include "core/series.h"
#include "core/undo_history.h"

namespace tessel::ui {

void SetShowBands(Series& S, bool Show) {
    const TUndoRecorder Step(S.Doc(), "Bands", {&S});
    S.ShowBands = Show;
}

void SetShowEquations(TDocument& Doc, bool Show) {
    const TUndoRecorder Step(Doc, "Equations", {});
    Doc.GraphSettings.ShowEquations = Show;
}

} // namespace tessel::ui
