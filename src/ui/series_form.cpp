#include "ui/series_form.h"

#include "core/document.h"
#include "ui/main_window.h"

#include <QMdiArea>

namespace tessel::ui {

TSeriesForm::TSeriesForm(TMDIMainF& Main, Series& Record, int HelpContext)
    : TChildForm(Main, HelpContext), Record_(&Record) {
    Main.AddToSeriesList(this);
}

TSeriesForm::~TSeriesForm() {
    LeaveSeriesList();
    CloseSeriesRecord();
}

void TSeriesForm::LeaveSeriesList() {
    MainF().RemoveFromSeriesList(this);
}

void TSeriesForm::SeriesTakenAway() {
    LeaveSeriesList();
    Closed_ = true;
    hide();
    // The frame's menus and its last active window no longer count it, and
    // the area no longer holds it while it waits to be deleted: a redo at
    // once gives the series a window of its own.
    MainF().ChildDestroyed(this);
    MainF().MdiArea()->removeSubWindow(this);
    deleteLater();
}

void TSeriesForm::CloseSeriesRecord() {
    if (Closed_) return;
    Closed_ = true;
    MainF().Doc().CloseSeries(*Record_);
}

} // namespace tessel::ui
