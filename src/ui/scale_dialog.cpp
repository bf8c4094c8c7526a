/*
 * Lets the user type the bounds of the X, left Y and right Y axes, have them found from the
 * series, or leave an axis to multi-scaling. Showing the dialog fills the boxes from the
 * document's GraphSettings. Typed text reaches those settings only through OKBtnClick, while the
 * Find buttons change them at once, under an undo recorder, and then show the result. A single
 * dialog per main window is kept in Main.Dialogs().ScaleF and shown again.
 */
#include "ui/scale_dialog.h"

#include "core/document.h"
#include "core/graph_settings.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/range_find.h"
#include "core/undo_history.h"
#include "ui/fonts.h"
#include "ui/help_topics.h"
#include "ui/main_window.h"
#include "ui/prompts.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

namespace tessel::ui {

namespace {

constexpr int ScaleInset = 5;
// Room for the widest text FormatCell makes.
constexpr int BoundWidth = 120;

// Hands the two edits and the button back through the reference parameters, while Box owns them as
// their Qt parent. They are created in the order Max, Min, Find, which is also the order the Tab
// key follows by default.
QGroupBox* AxisBox(const char* Name, const QString& Caption, QLineEdit*& Max, const char* MaxName,
                   QLineEdit*& Min, const char* MinName, QPushButton*& Find, const char* FindName,
                   QWidget* Parent) {
    auto* Box = new QGroupBox(Caption, Parent);
    Box->setObjectName(QString::fromLatin1(Name));
    Max = NewEdit(MaxName, BoundWidth, Box);
    Min = NewEdit(MinName, BoundWidth, Box);
    Find = new QPushButton(QStringLiteral("Find"), Box);
    Find->setObjectName(QString::fromLatin1(FindName));
    // Otherwise Enter in one of the edits could press Find instead of accepting the dialog.
    Find->setAutoDefault(false);
    auto* Layout = new QHBoxLayout(Box);
    Layout->addWidget(NewLabel(QStringLiteral("Max"), Box));
    Layout->addWidget(Max);
    Layout->addSpacing(8);
    Layout->addWidget(NewLabel(QStringLiteral("Min"), Box));
    Layout->addWidget(Min);
    Layout->addSpacing(8);
    Layout->addWidget(Find);
    return Box;
}

// OKBtnClick parses this text again, so an untouched bound returns to the settings as FormatCell
// wrote it.
void ShowBound(QLineEdit* Box, Extended Value) {
    Box->setText(QString::fromStdString(FormatCell(Value)));
}

// An empty box is 0; a text that is no number beeps and keeps Bound.
void ReadBound(const QLineEdit* Box, Extended& Bound) {
    const QString Text = Box->text();
    if (Text.isEmpty()) {
        Bound = 0;
        return;
    }
    if (!ParseNumber(Text.toStdString(), Bound)) CurrentPrompts().Beep();
}

// An axis the user chose not to multi-scale gets the two bounds shown, and
// stays multi-scaled unless they differ.
void ReadAxis(const QLineEdit* MaxBox, const QLineEdit* MinBox, Extended& Max, Extended& Min,
              bool& MultiScale) {
    // The boxes of a multi-scaled axis are not even read: its stored bounds stay, and a bad text
    // there does not beep.
    if (MultiScale) return;
    ReadBound(MaxBox, Max);
    ReadBound(MinBox, Min);
    // Bounds 10 and 0 give a fixed axis; 5 and 5, or two empty boxes that both read as 0, turn
    // multi-scaling on. A Max below Min is stored as typed.
    if (Max == Min) MultiScale = true;
}

} // namespace

TScaleF::TScaleF(TMDIMainF& Main)
    : TChartDialog(Main, "ScaleF", QStringLiteral("Input Scale Values"), TopicScale, ScaleInset,
                   FontByName(QString::fromLatin1(FormFontName), 13, FontWeight::Bold)) {
    // Instance discards the pointer from new and reads this slot, so it must be filled here.
    Main.Dialogs().ScaleF = this;
    XBox = AxisBox("XBox", QStringLiteral("X - Axis Scale"), MaxX, "MaxX", MinX, "MinX", FindXBtn,
                   "FindXBtn", this);
    YLBox = AxisBox("YLBox", QStringLiteral("Y Left  -  Axis Scale"), MaxYL, "MaxYL", MinYL,
                    "MinYL", FindYLBtn, "FindYLBtn", this);
    YRBox = AxisBox("YRBox", QStringLiteral("Y Right  -  Axis Scale"), MaxYR, "MaxYR", MinYR,
                    "MinYR", FindYRBtn, "FindYRBtn", this);
    // The order of the captions must match the indices AutoX, AutoY, AutoBoth and AutoDisable,
    // which FormShow and OKBtnClick rely on.
    AutoBox = new TRadioGroup(QStringLiteral("Multi-Scale"),
                              {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Both"),
                               QStringLiteral("Disable")},
                              this);
    AutoBox->setObjectName(QStringLiteral("AutoBox"));
    SetMaxMin1 = new QPushButton(QStringLiteral("Find All"), this);
    SetMaxMin1->setObjectName(QStringLiteral("SetMaxMin1"));
    SetMaxMin1->setAutoDefault(false);
    HelpBtn = HelpButton();
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));

    connect(FindXBtn, &QPushButton::clicked, this, &TScaleF::Button1Click);
    connect(FindYLBtn, &QPushButton::clicked, this, &TScaleF::Button2Click);
    connect(FindYRBtn, &QPushButton::clicked, this, &TScaleF::Button3Click);
    connect(SetMaxMin1, &QPushButton::clicked, this, &TScaleF::SetMaxMin1Click);
    connect(HelpBtn, &QPushButton::clicked, this, &TScaleF::Button4Click);

    auto* Axes = new QVBoxLayout;
    Axes->addWidget(XBox);
    Axes->addWidget(YLBox);
    Axes->addWidget(YRBox);
    auto* Side = new QVBoxLayout;
    Side->addWidget(AutoBox);
    Side->addWidget(SetMaxMin1);
    Side->addSpacing(10);
    Side->addLayout(ButtonColumn());
    auto* Layout = new QHBoxLayout(this);
    Layout->addLayout(Axes);
    Layout->addSpacing(6);
    Layout->addLayout(Side);
    // The dialog keeps the size its layout asks for, and the user cannot resize it.
    Layout->setSizeConstraint(QLayout::SetFixedSize);
}

TScaleF::~TScaleF() = default;

// Creates the dialog whenever the slot is empty; the constructor registers it there, and later
// calls return the same one.
TScaleF& TScaleF::Instance(TMDIMainF& Main) {
    if (!Main.Dialogs().ScaleF) new TScaleF(Main);
    return *Main.Dialogs().ScaleF;
}

// Each showing starts from the settings, so text left from an earlier visit is replaced. As the
// choice is set to Disable, a plain OK turns multi-scaling off for an axis whose two bounds
// differ.
void TScaleF::FormShow() {
    PlaceAtLowerLeft();
    // Whatever the axes are now, the dialog offers common ranges.
    AutoBox->SetItemIndex(AutoDisable);
    ShowX();
    ShowYL();
    ShowYR();
    FocusAndSelect(MaxX);
}

void TScaleF::OKBtnClick() {
    TGraphSettings& G = MainF().Doc().GraphSettings;
    const int Item = AutoBox->ItemIndex();
    // The flags must be set before ReadAxis, which looks at them to decide whether to read the
    // boxes and may switch them on again. Choosing "X" alone, for instance, still reads both Y
    // axes from their boxes.
    G.MultiScaleX = Item == AutoX || Item == AutoBoth;
    G.MultiScaleYL = Item == AutoY || Item == AutoBoth;
    // The choice covers both Y axes together, but they can part below: left bounds 5 and 5 make
    // the left axis multi-scaled while 10 and 0 keep the right one fixed.
    G.MultiScaleYR = G.MultiScaleYL;
    ReadAxis(MaxX, MinX, G.MaxX, G.MinX, G.MultiScaleX);
    ReadAxis(MaxYL, MinYL, G.MaxYL, G.MinYL, G.MultiScaleYL);
    ReadAxis(MaxYR, MinYR, G.MaxYR, G.MinYR, G.MultiScaleYR);
}

void TScaleF::FindRangeX() {
    // Step must be constructed before the settings change, and it lasts to the end of the method.
    const TUndoRecorder Step(MainF().Doc(), "Find", {}, TUndoRecorder::Scope::WithSettings);
    // The qualifier is needed: the bare name would find this member, which takes no arguments.
    tessel::FindRangeX(MainF().SeriesRecords(), MainF().Doc().GraphSettings);
    ShowX();
}

// Only the left Y boxes are refreshed, so text typed for the other axes but not yet accepted
// stays.
void TScaleF::FindRangeYL() {
    const TUndoRecorder Step(MainF().Doc(), "Find", {}, TUndoRecorder::Scope::WithSettings);
    tessel::FindRangeYL(MainF().SeriesRecords(), MainF().Doc().GraphSettings);
    ShowYL();
}

void TScaleF::FindRangeYR() {
    const TUndoRecorder Step(MainF().Doc(), "Find", {}, TUndoRecorder::Scope::WithSettings);
    tessel::FindRangeYR(MainF().SeriesRecords(), MainF().Doc().GraphSettings);
    ShowYR();
}

void TScaleF::FindAllRanges() {
    // One recorder spans all three axes, where pressing the three Find buttons would use one for
    // each.
    const TUndoRecorder Step(MainF().Doc(), "Find", {}, TUndoRecorder::Scope::WithSettings);
    tessel::FindAllRanges(MainF().SeriesRecords(), MainF().Doc().GraphSettings);
    // All six boxes are rewritten, so any text typed but not accepted is lost.
    ShowX();
    ShowYL();
    ShowYR();
}

void TScaleF::ShowX() {
    ShowBound(MaxX, MainF().Doc().GraphSettings.MaxX);
    ShowBound(MinX, MainF().Doc().GraphSettings.MinX);
}

void TScaleF::ShowYL() {
    ShowBound(MaxYL, MainF().Doc().GraphSettings.MaxYL);
    ShowBound(MinYL, MainF().Doc().GraphSettings.MinYL);
}

void TScaleF::ShowYR() {
    ShowBound(MaxYR, MainF().Doc().GraphSettings.MaxYR);
    ShowBound(MinYR, MainF().Doc().GraphSettings.MinYR);
}

} // namespace tessel::ui
