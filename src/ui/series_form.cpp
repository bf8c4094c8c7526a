#include "ui/series_form.h"

#include "core/document.h"
#include "ui/main_window.h"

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
    // The frame's menus and its last active window no longer count it.
    MainF().ChildDestroyed(this);
    deleteLater();
}

void TSeriesForm::CloseSeriesRecord() {
    if (Closed_) return;
    Closed_ = true;
    MainF().Doc().CloseSeries(*Record_);
}

} // namespace tessel::ui
