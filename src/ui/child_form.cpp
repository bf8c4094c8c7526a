#include "ui/child_form.h"

#include "ui/main_window.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>

namespace tessel::ui {

TChildForm::TChildForm(TMDIMainF& Main, int HelpContext) : Main_(Main) {
    setAttribute(Qt::WA_DeleteOnClose);
    SetHelpContext(this, HelpContext);
    Main_.MdiArea()->addSubWindow(this);
    // The area has placed the window already; it counts as unplaced until
    // its own code moves it, so that it cascades when shown.
    setAttribute(Qt::WA_Moved, false);
}

TChildForm::~TChildForm() {
    Destroying_ = true;
    Main_.ChildDestroyed(this);
}

int TChildForm::HelpContext() const {
    return HelpContextOf(this);
}

void TChildForm::SetCaption(const QString& Caption) {
    Caption_ = Caption;
    ShowTitle();
    Main_.ChildCaptionChanged(this);
}

void TChildForm::SetUnsavedMark(bool Unsaved) {
    if (Unsaved == Unsaved_) return;
    Unsaved_ = Unsaved;
    ShowTitle();
}

void TChildForm::ShowTitle() {
    // "[*]" in a title is Qt's placeholder for the modified mark; doubled it
    // shows as itself.
    QString Title = Caption_;
    Title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    if (Unsaved_) Title += QLatin1Char('*');
    setWindowTitle(Title);
}

QMenu* TChildForm::AddMenu(int Group, const QString& Caption, int HelpContext) {
    auto* Menu = new QMenu(Caption, this);
    SetHelpContext(Menu, HelpContext);
    SetHelpContext(Menu->menuAction(), HelpContext);
    Groups_.push_back({Group, Menu->menuAction()});
    return Menu;
}

void TChildForm::setVisible(bool Visible) {
    if (Visible && !isVisible() && !testAttribute(Qt::WA_Moved))
        move(Main_.NextChildPosition(size()));
    QMdiSubWindow::setVisible(Visible);
}

void TChildForm::closeEvent(QCloseEvent* Event) {
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(Event);
}

} // namespace tessel::ui
