#include "ui/chart_dialog.h"

#include "core/document.h"
#include "core/undo_history.h"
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
#include <QTimer>

namespace tessel::ui {

namespace {

// How long a new dialog waits for its frame: 100 looks 10 ms apart.
constexpr int FrameCheckInterval = 10;
constexpr int MaxFrameChecks = 100;
// No window manager draws a frame border wider than this.
constexpr int WidestFrameBorder = 128;

QMargins Decoration(const QWidget& Window) {
    const QRect Inner = Window.geometry(), Outer = Window.frameGeometry();
    return QMargins(Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                    Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom());
}

// A frame the window system knows. While it frames a window it may report
// none, or for a moment one that makes no sense.
bool KnownFrame(const QMargins& Frame) {
    if (Frame.isNull()) return false;
    for (const int Border : {Frame.left(), Frame.top(), Frame.right(), Frame.bottom()})
        if (Border < 0 || Border > WidestFrameBorder) return false;
    return true;
}

// The frame of the dialog framed last: dialogs share theirs, which may
// differ from the resizable frame window's.
QMargins& DialogFrame() {
    static QMargins Frame;
    return Frame;
}

} // namespace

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

void TRadioGroup::SetItemIndex(int Index) {
    if (Index >= 0 && Index < Count()) {
        Item(Index)->setChecked(true);
        return;
    }
    // An exclusive group never lets the user clear it; only the program can.
    Group_->setExclusive(false);
    for (QRadioButton* Each : Items_)
        Each->setChecked(false);
    Group_->setExclusive(true);
}

TChartDialog::TChartDialog(TMDIMainF& Main, const char* Name, const QString& Caption, int HelpTopic,
                           int Inset, const QFont& Font)
    : QDialog(&Main), Main_(Main), HelpTopic_(HelpTopic), Inset_(Inset) {
    setObjectName(QString::fromLatin1(Name));
    setWindowTitle(Caption);
    setFont(Font);
    // A dialog frame with a title and a close button only: nothing to
    // minimise, maximise or resize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    SetHelpContext(this, HelpTopic);
    FrameCheck_ = new QTimer(this);
    FrameCheck_->setInterval(FrameCheckInterval);
    connect(FrameCheck_, &QTimer::timeout, this, &TChartDialog::PlaceWhenFramed);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn_ = new QPushButton(QStringLiteral("Help"), this);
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
    if (layout()) layout()->activate();
    QMargins Frame = Decoration(*this);
    QPoint ClientOffset;
    FrameGuessed_ = !KnownFrame(Frame);
    if (FrameGuessed_) {
        // Until the dialog has been on the screen once its frame is unknown:
        // another dialog's frame, else the frame window's, is the best guess.
        // A window of unknown frame is placed by its client area, around
        // which the window manager then puts the frame.
        Frame = KnownFrame(DialogFrame()) ? DialogFrame() : Decoration(Main_);
        ClientOffset = QPoint(Frame.left(), Frame.top());
        FrameChecks_ = 0;
        LastFrame_ = QMargins();
        FrameCheck_->start();
    } else {
        DialogFrame() = Frame;
    }
    const QRect Main = Main_.frameGeometry();
    const int OuterHeight = height() + Frame.top() + Frame.bottom();
    move(QPoint(Main.left() + Inset_, Main.top() + Main.height() - OuterHeight - Inset_) +
         ClientOffset);
}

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

void TChartDialog::PlaceWhenFramed() {
    if (!FrameGuessed_ || !isVisible() || ++FrameChecks_ > MaxFrameChecks) {
        FrameCheck_->stop();
        return;
    }
    // The window manager frames a new window a moment after it is shown; the
    // frame counts once two looks in a row see the same one.
    const QMargins Frame = Decoration(*this);
    if (KnownFrame(Frame) && Frame == LastFrame_) {
        FrameCheck_->stop();
        PlaceAtLowerLeft();
    }
    LastFrame_ = Frame;
}

void TChartDialog::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // A window shown again after being minimised is not shown anew.
    if (!Event->spontaneous()) FormShow();
}

QLabel* NewLabel(const QString& Text, QWidget* Parent) {
    auto* Label = new QLabel(Text, Parent);
    Label->setTextFormat(Qt::PlainText);
    return Label;
}

QLineEdit* NewEdit(const char* Name, int Width, QWidget* Parent) {
    auto* Edit = new QLineEdit(Parent);
    Edit->setObjectName(QString::fromLatin1(Name));
    Edit->setFixedWidth(Width);
    return Edit;
}

void FocusAndSelect(QLineEdit* Edit) {
    Edit->setFocus(Qt::OtherFocusReason);
    Edit->selectAll();
}

} // namespace tessel::ui
