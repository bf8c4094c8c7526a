/*
 * Shows which axes of the chart are logarithmic and how their numbers are written as two radio
 * groups, and writes the choice back on OK. FormShow fills the groups from the document's
 * GraphSettings when the dialog is shown, and OKBtnClick turns the chosen items back into the same
 * three fields. The frame keeps one such dialog in its Dialogs(), which Instance makes on first
 * use.
 */
#include "ui/log_scale_dialog.h"

#include "core/document.h"
#include "core/graph_settings.h"
#include "ui/fonts.h"
#include "ui/help_topics.h"
#include "ui/main_window.h"

#include <QBoxLayout>
#include <QPushButton>

namespace tessel::ui {

namespace {
constexpr int LogScaleInset = 30;
} // namespace

TLogScaleF::TLogScaleF(TMDIMainF& Main)
    : TChartDialog(Main, "LogScaleF", QStringLiteral("Select Log Scale."), TopicLogScale,
                   LogScaleInset,
                   FontByName(QString::fromLatin1(FormFontName), 13, FontWeight::Bold)) {
    // Instance drops the pointer that new returns and reads this entry back, so without the
    // assignment it would dereference null.
    Main.Dialogs().LogScaleF = this;
    LogBox = new TRadioGroup(
        QStringLiteral("Log Scale"),
        {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Both"), QStringLiteral("None")},
        this);
    LogBox->setObjectName(QStringLiteral("LogBox"));
    FormatBox = new TRadioGroup(QStringLiteral("Format Log Scale"),
                                {QStringLiteral("Exponential"), QStringLiteral("Decimal")}, this);
    FormatBox->setObjectName(QStringLiteral("FormatBox"));
    HelpBtn = HelpButton();
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    connect(HelpBtn, &QPushButton::clicked, this, &TLogScaleF::Button1Click);

    auto* Layout = new QHBoxLayout(this);
    Layout->addWidget(LogBox);
    Layout->addWidget(FormatBox);
    Layout->addSpacing(6);
    Layout->addLayout(ButtonColumn());
    Layout->setSizeConstraint(QLayout::SetFixedSize);
}

TLogScaleF::~TLogScaleF() = default;

TLogScaleF& TLogScaleF::Instance(TMDIMainF& Main) {
    if (!Main.Dialogs().LogScaleF) new TLogScaleF(Main);
    return *Main.Dialogs().LogScaleF;
}

void TLogScaleF::FormShow() {
    PlaceAtLowerLeft();
    const TGraphSettings& G = MainF().Doc().GraphSettings;
    if (G.LogX && G.LogY)
        LogBox->SetItemIndex(LogItemBoth);
    else if (G.LogX)
        LogBox->SetItemIndex(LogItemX);
    else if (G.LogY)
        LogBox->SetItemIndex(LogItemY);
    else
        LogBox->SetItemIndex(LogItemNone);
    FormatBox->SetItemIndex(G.LogFormatExp ? FormatExponential : FormatDecimal);
}

void TLogScaleF::OKBtnClick() {
    TGraphSettings& G = MainF().Doc().GraphSettings;
    // Two flags hold the four items: Both sets LogX and LogY, Y gives false and true, and None, or
    // any other value, clears both.
    const int Item = LogBox->ItemIndex();
    G.LogX = Item == LogItemX || Item == LogItemBoth;
    G.LogY = Item == LogItemY || Item == LogItemBoth;
    G.LogFormatExp = FormatBox->ItemIndex() == FormatExponential;
}

} // namespace tessel::ui
