/*
 * Carries the common life of the modal settings dialogs, together with a radio group addressed by
 * index and a few widget helpers. Execute enters exec, the show event calls the derived class's
 * FormShow to fill the boxes, and OK calls its OKBtnClick inside an undo step before the dialog is
 * accepted. The dialog's object name also selects the name of that undo step. ExecuteAndRedraw
 * adds a redraw notice from the document once the dialog has closed.
 */
#include "ui/chart_dialog.h"

#include "core/document.h"
#include "core/undo_history.h"
#include "ui/dialog_place.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/menu_groups.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace tessel::ui {

// Each button's id in Group_ equals its place in Items_, which lets ItemIndex and SetItemIndex
// work without a lookup. Nothing is checked at first, so a new group reads as -1.
TRadioGroup::TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent)
    : QGroupBox(Caption, Parent), Group_(new QButtonGroup(this)) {
    auto* Layout = new QVBoxLayout(this);
    Layout->setSpacing(2);
    for (int I = 0; I < Items.size(); ++I) {
        auto* Item = new QRadioButton(Items.at(I), this);
        Group_->addButton(Item, I);
        Layout->addWidget(Item);
        Items_.push_back(Item);
    }
    Layout->addStretch();
}

int TRadioGroup::ItemIndex() const {
    return Group_->checkedId();
}

// An index outside 0 to Count() - 1 clears the choice: in a group of three, both -1 and 3 leave no
// item checked.
void TRadioGroup::SetItemIndex(int Index) {
    if (Index >= 0 && Index < Count()) {
        Item(Index)->setChecked(true);
        return;
    }
    // An exclusive group never lets the user clear it; only the program can.
    Group_->setExclusive(false);
    // While the group is exclusive Qt ignores setChecked(false) on its checked button, so
    // exclusivity is lifted for this loop and restored after it.
    for (QRadioButton* Each : Items_)
        Each->setChecked(false);
    Group_->setExclusive(true);
}

TChartDialog::TChartDialog(TMDIMainF& Main, const char* Name, const QString& Caption, int HelpTopic,
                           int Inset, const QFont& Font)
    : QDialog(&Main), Main_(Main), HelpTopic_(HelpTopic) {
    setObjectName(QString::fromLatin1(Name));
    setWindowTitle(Caption);
    setFont(Font);
    // A dialog frame with a title and a close button only: nothing to
    // minimise, maximise or resize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    SetHelpContext(this, HelpTopic);
    Place_ = new TLowerLeftPlace(*this, Inset, ScreenTop::Free);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn_ = new QPushButton(QStringLiteral("Help"), this);
    // Step lives only in the inner block, so it is destroyed before accept() closes the dialog.
    // OKBtnClick returns nothing, and accept() follows whenever it returns, so a derived class
    // cannot keep the dialog open by returning early.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        {
            // What OK puts into the chart settings is one step to undo.
            TUndoRecorder Step(MainF().Doc(), UndoStepName(objectName()), {},
                               TUndoRecorder::Scope::WithSettings);
            OKBtnClick();
        }
        accept();
    });
    // Escape rejects a QDialog by itself, which is Cancel's role.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TChartDialog::~TChartDialog() = default;

// "LogScaleF" gives "Log Scale"; a name not in the table is returned unchanged, so a new dialog
// needs an entry here to get a readable step name.
std::string TChartDialog::UndoStepName(const QString& DialogName) {
    static const std::pair<const char*, const char*> Names[] = {
        {"ScaleF", "Scale"},        {"LogScaleF", "Log Scale"}, {"GridF", "Grid"},
        {"TitleTF", "Titles"},      {"TitleXF", "X Titles"},    {"TitleYF", "Y Titles"},
        {"PreferF", "Preferences"},
    };
    for (const auto& [Dialog, Step] : Names)
        if (DialogName == QLatin1String(Dialog)) return Step;
    return DialogName.toStdString();
}

bool TChartDialog::Execute() {
    return exec() == QDialog::Accepted;
}

void TChartDialog::ExecuteAndRedraw() {
    Execute();
    Main_.Doc().Notify(DocumentChange::Redraw, nullptr);
}

void TChartDialog::OpenHelp() {
    ShowHelp(HelpTopic_);
}

void TChartDialog::PlaceAtLowerLeft() {
    Place_->Place(Main_);
}

// The layout comes back without a parent, for the caller to add to its own. Use either this or
// ButtonRow in a dialog, since both place the same three buttons and a widget belongs in one
// layout.
QBoxLayout* TChartDialog::ButtonColumn() {
    auto* Column = new QVBoxLayout;
    Column->addWidget(OKBtn);
    Column->addWidget(CancelBtn);
    Column->addWidget(HelpBtn_);
    Column->addStretch();
    return Column;
}

QBoxLayout* TChartDialog::ButtonRow() {
    auto* Row = new QHBoxLayout;
    Row->addStretch();
    Row->addWidget(OKBtn);
    Row->addWidget(CancelBtn);
    Row->addWidget(HelpBtn_);
    return Row;
}

// Runs for each showing by the program, so a kept dialog is filled again every time it is
// executed.
void TChartDialog::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // A window shown again after being minimised is not shown anew.
    if (!Event->spontaneous()) FormShow();
}

QLabel* NewLabel(const QString& Text, QWidget* Parent) {
    auto* Label = new QLabel(Text, Parent);
    // QLabel's default format guesses, and would render a text that looks like tags as rich text.
    Label->setTextFormat(Qt::PlainText);
    return Label;
}

QLineEdit* NewEdit(const char* Name, int Width, QWidget* Parent) {
    auto* Edit = new QLineEdit(Parent);
    Edit->setObjectName(QString::fromLatin1(Name));
    Edit->setFixedWidth(Width);
    return Edit;
}

// Qt selects a line edit's text by itself when focus comes by Tab or shortcut, but not for this
// reason, hence the explicit selectAll.
void FocusAndSelect(QLineEdit* Edit) {
    Edit->setFocus(Qt::OtherFocusReason);
    Edit->selectAll();
}

} // namespace tessel::ui
