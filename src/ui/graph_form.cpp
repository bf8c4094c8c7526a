/*
 * Clears GraphF when the graph window it names is destroyed, and leaves it alone when it names
 * another.
 */
#include "ui/graph_form.h"

#include "ui/program_state.h"

namespace tessel::ui {

TGraphForm::TGraphForm(TMDIMainF& Main, int HelpContext) : TChildForm(Main, HelpContext) {}

TGraphForm::~TGraphForm() {
    if (GraphF == this) GraphF = nullptr;
}

} // namespace tessel::ui
