/*
 * Shows the grid, tick and decimal settings of the chart's axes in ten edit boxes and writes them
 * back on OK. FormShow fills the boxes from the document's GraphSettings, and OKBtnClick passes
 * their texts through ReadGridBox, which parses and range-checks each one before storing it. The
 * boxes of a logarithmic axis are disabled and hold the text "Log", which OKBtnClick later uses as
 * its sign to leave that axis alone. One dialog per main window is kept in Main.Dialogs().
 */
#include "ui/grid_dialog.h"

#include "core/document.h"
#include "core/graph_settings.h"
#include "ui/fonts.h"
#include "ui/help_topics.h"
#include "ui/main_window.h"
#include "ui/prompts.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>
#include <utility>

namespace tessel::ui {

namespace {

constexpr int GridInset = 30;
constexpr int BoxWidth = 44;

// Both display text and marker: ShowLog writes it and OKBtnClick compares against it, so the two
// must keep using the same constant.
const QString LogText = QStringLiteral("Log");

// An optional sign and decimal digits with blanks around them; a value
// beyond 32 bits is no integer the dialog can take.
bool ParseGridInteger(const QString& Text, std::int32_t& Value) {
    const QString Trimmed = Text.trimmed();
    qsizetype I = 0;
    bool Negative = false;
    if (I < Trimmed.size() && (Trimmed[I] == u'+' || Trimmed[I] == u'-')) {
        Negative = Trimmed[I] == u'-';
        ++I;
    }
    // Rejects empty text, blanks alone and a sign with no digits after it.
    if (I == Trimmed.size()) return false;
    std::int64_t Magnitude = 0;
    for (; I < Trimmed.size(); ++I) {
        const QChar C = Trimmed[I];
        if (C < u'0' || C > u'9') return false;
        Magnitude = Magnitude * 10 + (C.unicode() - u'0');
        // The limit is one above the 32-bit maximum, so that 2147483648 can still become
        // -2147483648. Testing after each digit also keeps a long input from overflowing the
        // 64-bit sum.
        if (Magnitude > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) return false;
    }
    const std::int64_t Signed = Negative ? -Magnitude : Magnitude;
    // Only +2147483648 is caught here: it passed the loop but has no positive 32-bit value.
    if (Signed > std::numeric_limits<std::int32_t>::max()) return false;
    Value = std::int32_t(Signed);
    return true;
}

// Edit is the address of the dialog's own pointer, through which GridGroup hands back the box it
// creates.
struct LabelledBox {
    const char* Label;
    QLineEdit** Edit;
    const char* Name;
};

QGroupBox* GridGroup(const char* Name, const QString& Caption, LabelledBox First,
                     LabelledBox Second, QWidget* Parent) {
    auto* Group = new QGroupBox(Caption, Parent);
    Group->setObjectName(QString::fromLatin1(Name));
    auto* Layout = new QFormLayout(Group);
    Layout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    Layout->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const LabelledBox& Box : {First, Second}) {
        *Box.Edit = NewEdit(Box.Name, BoxWidth, Group);
        Layout->addRow(NewLabel(QString::fromLatin1(Box.Label), Group), *Box.Edit);
    }
    return Group;
}

// Enabling matters because the dialog is reused, and ShowLog may have disabled the box at an
// earlier showing.
void ShowValue(QLineEdit* Box, std::int32_t Value) {
    Box->setText(QString::number(Value));
    Box->setEnabled(true);
}

void ShowLog(QLineEdit* Box) {
    Box->setText(LogText);
    Box->setEnabled(false);
}

} // namespace

void ReadGridBox(const QString& Text, std::int32_t Min, std::int32_t Max, std::int32_t Empty,
                 std::int32_t& Value) {
    if (Text.isEmpty()) {
        Value = Empty;
        return;
    }
    std::int32_t Read = 0;
    if (!ParseGridInteger(Text, Read) || Read < Min || Read > Max) {
        CurrentPrompts().Beep();
        return;
    }
    Value = Read;
}

TGridF::TGridF(TMDIMainF& Main)
    : TChartDialog(Main, "GridF", QStringLiteral("Input Grid Values"), TopicGrid, GridInset,
                   FontByName(QString::fromLatin1(FormFontName), 13, FontWeight::Bold)) {
    Main.Dialogs().GridF = this;
    auto* XGrid = GridGroup("XGridBox", QStringLiteral("X - Axis Grid"),
                            {"Major [ 1..20 ]", &XMajor, "XMajor"},
                            {"Minor [ 1..10 ]", &XMinor, "XMinor"}, this);
    auto* YGrid = GridGroup("YGridBox", QStringLiteral("Y - Axis Grid"),
                            {"Major [ 1..20 ]", &YMajor, "YMajor"},
                            {"Minor [ 1..10 ]", &YMinor, "YMinor"}, this);
    auto* XNumbers = GridGroup("XNumbersBox", QStringLiteral("X - Scale Numbers"),
                               {"Ticks  [ 1..20 ]", &XTicks, "XTicks"},
                               {"Decimals  [ 0..8 ]", &XDec, "XDec"}, this);
    auto* YLNumbers = GridGroup("YLNumbersBox", QStringLiteral("Y Left - Scale Numbers"),
                                {"Ticks  [ 1..20 ]", &YLTicks, "YLTicks"},
                                {"Decimals  [ 0..8 ]", &YLDec, "YLDec"}, this);
    auto* YRNumbers = GridGroup("YRNumbersBox", QStringLiteral("Y Right - Scale Numbers"),
                                {"Ticks  [ 1..20 ]", &YRTicks, "YRTicks"},
                                {"Decimals  [ 0..8 ]", &YRDec, "YRDec"}, this);
    HelpBtn = HelpButton();
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    connect(HelpBtn, &QPushButton::clicked, this, &TGridF::Button1Click);

    auto* Layout = new QGridLayout(this);
    Layout->addWidget(XGrid, 0, 0);
    Layout->addWidget(YGrid, 0, 1);
    Layout->addLayout(ButtonColumn(), 0, 2);
    Layout->addWidget(XNumbers, 1, 0);
    Layout->addWidget(YLNumbers, 1, 1);
    Layout->addWidget(YRNumbers, 1, 2);
    Layout->setSizeConstraint(QLayout::SetFixedSize);
}

TGridF::~TGridF() = default;

// The constructor enters the new dialog in Main.Dialogs(), so the pointer is set by the time it is
// dereferenced.
TGridF& TGridF::Instance(TMDIMainF& Main) {
    if (!Main.Dialogs().GridF) new TGridF(Main);
    return *Main.Dialogs().GridF;
}

void TGridF::FormShow() {
    PlaceAtLowerLeft();
    const TGraphSettings& G = MainF().Doc().GraphSettings;
    const std::pair<QLineEdit*, std::int32_t> Shown[] = {
        {XMajor, G.XMajor},   {XMinor, G.XMinor}, {YMajor, G.YMajor},   {YMinor, G.YMinor},
        {XTicks, G.XTicks},   {XDec, G.XDec},     {YLTicks, G.YLTicks}, {YLDec, G.YLDec},
        {YRTicks, G.YRTicks}, {YRDec, G.YRDec}};
    // Every box gets its number first, then the logarithmic axes overwrite theirs. An axis that
    // has become linear again is thus reopened.
    for (const auto& [Box, Value] : Shown)
        ShowValue(Box, Value);
    QLineEdit* First = XMajor;
    if (G.LogX) {
        for (QLineEdit* Box : {XMinor, XMajor, XTicks, XDec})
            ShowLog(Box);
        // XMajor is disabled now, so the focus moves to the first Y box to try.
        First = YMinor;
    }
    if (G.LogY)
        for (QLineEdit* Box : {YMinor, YMajor, YLTicks, YLDec, YRTicks, YRDec})
            ShowLog(Box);
    // With both axes logarithmic no box is open; OK has the focus then.
    if (First->isEnabled())
        FocusAndSelect(First);
    else
        OKBtn->setFocus(Qt::OtherFocusReason);
}

// Each box is stored on its own: one rejected entry keeps its old setting while the others still
// take effect.
void TGridF::OKBtnClick() {
    TGraphSettings& G = MainF().Doc().GraphSettings;
    // FormShow marks the four X boxes together, so one stands for all. Without this test each
    // "Log" would be parsed as a number and beep.
    if (XMinor->text() != LogText) {
        ReadGridBox(XMinor->text(), MinorMin, MinorMax, 1, G.XMinor);
        ReadGridBox(XMajor->text(), MajorMin, MajorMax, 1, G.XMajor);
        ReadGridBox(XTicks->text(), TicksMin, TicksMax, 1, G.XTicks);
        ReadGridBox(XDec->text(), DecMin, DecMax, 0, G.XDec);
    }
    // YMinor likewise answers for six boxes, since the left and right scales share LogY.
    if (YMinor->text() != LogText) {
        ReadGridBox(YMinor->text(), MinorMin, MinorMax, 1, G.YMinor);
        ReadGridBox(YMajor->text(), MajorMin, MajorMax, 1, G.YMajor);
        ReadGridBox(YLTicks->text(), TicksMin, TicksMax, 1, G.YLTicks);
        ReadGridBox(YLDec->text(), DecMin, DecMax, 0, G.YLDec);
        ReadGridBox(YRTicks->text(), TicksMin, TicksMax, 1, G.YRTicks);
        ReadGridBox(YRDec->text(), DecMin, DecMax, 0, G.YRDec);
    }
}

} // namespace tessel::ui
