#include "ui/series_form.h"

#include "ui/main_window.h"

namespace tessel::ui {

TSeriesForm::TSeriesForm(TMDIMainF& Main, int HelpContext) : TChildForm(Main, HelpContext) {
    Main.AddToSeriesList(this);
}

TSeriesForm::~TSeriesForm() {
    LeaveSeriesList();
}

void TSeriesForm::LeaveSeriesList() {
    MainF().RemoveFromSeriesList(this);
}

} // namespace tessel::ui
