/*
 * Edits the legend title of one series in a modal dialog that is made once per main window and
 * reused. Execute lends the dialog its series for the length of one showing, FormShow fills the
 * fields from them, and the button handlers write back. Typed text reaches the series only through
 * OK, while Auto Label writes its titles to the series at once.
 */
#include "ui/series_title_dialog.h"

#include "core/series.h"
#include "ui/constant_dialog.h"
#include "ui/dialog_place.h"
#include "ui/fonts.h"
#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/menu_groups.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tessel::ui {

QString AutoSeriesTitle(std::int32_t SeriesNumber) {
    return QStringLiteral("Series #") + QString::number(SeriesNumber);
}

TTitleSerF::TTitleSerF(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("TitleSerF"));
    setWindowTitle(QStringLiteral("Input Series Title"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetHelpContext(this, TopicTitles);
    setFont(FontByName(QString::fromLatin1(FormFontName), 14, FontWeight::Regular));

    SeriesLabel = new QLabel(this);
    SeriesLabel->setObjectName(QStringLiteral("SeriesLabel"));
    SeriesLabel->setTextFormat(Qt::PlainText);
    SeriesLabel->setFont(FontByName(QString::fromLatin1(FormFontName), 24, FontWeight::Bold));
    SeriesLabel->setAlignment(Qt::AlignCenter);
    SeriesLabel->setMinimumSize(180, 36);
    // The series colours are made for the chart's black background, where
    // every one of them can be read.
    SeriesLabel->setAutoFillBackground(true);
    QPalette Chart = SeriesLabel->palette();
    Chart.setColor(QPalette::Window, Qt::black);
    SeriesLabel->setPalette(Chart);

    TitleGroup = new QGroupBox(QStringLiteral("Series Title"), this);
    TitleGroup->setObjectName(QStringLiteral("TitleGroup"));
    TitSer1 = new QLineEdit(TitleGroup);
    TitSer1->setObjectName(QStringLiteral("TitSer1"));
    TitSer1->setMinimumWidth(280);
    auto* TitleBox = new QVBoxLayout(TitleGroup);
    TitleBox->addWidget(TitSer1);

    auto MakeButton = [this](const char* Name, const QString& Caption) {
        auto* Button = new QPushButton(Caption, this);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->setMinimumWidth(88);
        // Buttons in a dialog are auto-default unless told otherwise, and the focused one would
        // then take Enter. Switched off here, Enter stays with OK, the default button set below.
        Button->setAutoDefault(false);
        return Button;
    };
    OKBtn = MakeButton("OKBtn", QStringLiteral("OK"));
    CancelBtn = MakeButton("CancelBtn", QStringLiteral("Cancel"));
    HelpBtn = MakeButton("HelpBtn", QStringLiteral("Help"));
    AutoLabelBtn = MakeButton("AutoLabelBtn", QStringLiteral("Auto Label"));
    OKBtn->setDefault(true);

    auto* Left = new QVBoxLayout;
    Left->addWidget(SeriesLabel, 0, Qt::AlignLeft);
    Left->addWidget(TitleGroup);
    Left->addWidget(AutoLabelBtn, 0, Qt::AlignLeft);
    auto* Buttons = new QVBoxLayout;
    Buttons->addWidget(OKBtn);
    Buttons->addWidget(CancelBtn);
    Buttons->addWidget(HelpBtn);
    Buttons->addStretch();
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(14, 12, 14, 12);
    Layout->setSpacing(16);
    Layout->addLayout(Left);
    Layout->addLayout(Buttons);
    Layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(AutoLabelBtn, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// The dialog outlives this call but does not own the series, so both the pointer and the list are
// dropped as soon as exec returns; a series closed later leaves nothing dangling here. Active_
// must be set before FormShow, which uses it unchecked.
bool TTitleSerF::Execute(Series& Active, std::vector<Series*> AllSeries) {
    Active_ = &Active;
    AllSeries_ = std::move(AllSeries);
    FormShow();
    const bool Stored = exec() == Accepted;
    Active_ = nullptr;
    AllSeries_.clear();
    return Stored;
}

void TTitleSerF::FormShow() {
    adjustSize();
    if (QWidget* Main = parentWidget()) PlaceAtLowerLeft(*this, *Main);
    // The reused dialog still holds the text of its last showing, so title, colour and number are
    // all set afresh.
    TitSer1->setText(QString::fromStdString(Active_->Look.Title));
    QPalette Colours = SeriesLabel->palette();
    Colours.setColor(QPalette::WindowText, ScreenQColor(Active_->SeriesNumber));
    SeriesLabel->setPalette(Colours);
    SeriesLabel->setText(AutoSeriesTitle(Active_->SeriesNumber));
    // With the whole title selected, the first key typed replaces it.
    TitSer1->selectAll();
    TitSer1->setFocus();
}

void TTitleSerF::OKBtnClick() {
    // The text is stored as it stands, an empty one included, and before accept ends the exec that
    // Execute waits in.
    if (Active_) Active_->Look.Title = TitSer1->text().toStdString();
    accept();
}

void TTitleSerF::Button1Click() {
    ShowHelp(TopicTitles);
}

void TTitleSerF::Button2Click() {
    if (!Active_) return;
    // The field gets the new title too, so that a following OK stores it again instead of the old
    // text. Each title comes from the series' own number, not its place in the list: open series 1
    // and 3 become "Series #1" and "Series #3".
    TitSer1->setText(AutoSeriesTitle(Active_->SeriesNumber));
    Active_->Look.Title = TitSer1->text().toStdString();
    for (Series* S : AllSeries_)
        S->Look.Title = AutoSeriesTitle(S->SeriesNumber).toStdString();
}

TTitleSerF& TitleSerF(QWidget& Main) {
    // The search relies on the object name the constructor sets; with another name there, every
    // call would make a new dialog. Main is the parent and so deletes the dialog with itself.
    auto* Dialog =
        Main.findChild<TTitleSerF*>(QStringLiteral("TitleSerF"), Qt::FindDirectChildrenOnly);
    if (!Dialog) Dialog = new TTitleSerF(&Main);
    return *Dialog;
}

// False means only that OK was not used: titles given by Auto Label before a Cancel remain.
bool ShowSeriesTitle(QWidget& Main, Series& Active, std::vector<Series*> AllSeries) {
    return TitleSerF(Main).Execute(Active, std::move(AllSeries));
}

} // namespace tessel::ui
