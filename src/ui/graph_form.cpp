/*
 * Tells the frame to forget the graph window when it is destroyed.
 */
#include "ui/graph_form.h"

#include "ui/main_window.h"

namespace tessel::ui {

TGraphForm::TGraphForm(TMDIMainF& Main, int HelpContext) : TChildForm(Main, HelpContext) {}

TGraphForm::~TGraphForm() {
    MainF().ForgetGraph(this);
}

} // namespace tessel::ui
