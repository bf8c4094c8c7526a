#include "ui/series_title_dialog.h"

#include "core/series.h"
#include "ui/constant_dialog.h"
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

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFont(FontByName(QString::fromLatin1(FormFontName), 24, FontWeight::Bold));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumSize(180, 36);
    // The series colours are made for the chart's black background, where
    // every one of them can be read.
    Label1->setAutoFillBackground(true);
    QPalette Chart = Label1->palette();
    Chart.setColor(QPalette::Window, Qt::black);
    Label1->setPalette(Chart);

    GroupBox1 = new QGroupBox(QStringLiteral("Series Title"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    TitSer1 = new QLineEdit(GroupBox1);
    TitSer1->setObjectName(QStringLiteral("TitSer1"));
    TitSer1->setMinimumWidth(280);
    auto* TitleBox = new QVBoxLayout(GroupBox1);
    TitleBox->addWidget(TitSer1);

    auto MakeButton = [this](const char* Name, const QString& Caption) {
        auto* Button = new QPushButton(Caption, this);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->setMinimumWidth(88);
        Button->setAutoDefault(false);
        return Button;
    };
    OKBtn = MakeButton("OKBtn", QStringLiteral("OK"));
    CancelBtn = MakeButton("CancelBtn", QStringLiteral("Cancel"));
    Button1 = MakeButton("Button1", QStringLiteral("Help"));
    Button2 = MakeButton("Button2", QStringLiteral("Auto Label"));
    OKBtn->setDefault(true);

    auto* Left = new QVBoxLayout;
    Left->addWidget(Label1, 0, Qt::AlignLeft);
    Left->addWidget(GroupBox1);
    Left->addWidget(Button2, 0, Qt::AlignLeft);
    auto* Buttons = new QVBoxLayout;
    Buttons->addWidget(OKBtn);
    Buttons->addWidget(CancelBtn);
    Buttons->addWidget(Button1);
    Buttons->addStretch();
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(14, 12, 14, 12);
    Layout->setSpacing(16);
    Layout->addLayout(Left);
    Layout->addLayout(Buttons);
    Layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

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
    TitSer1->setText(QString::fromStdString(Active_->Title));
    QPalette Colours = Label1->palette();
    Colours.setColor(QPalette::WindowText, ScreenQColor(Active_->SeriesNumber));
    Label1->setPalette(Colours);
    Label1->setText(AutoSeriesTitle(Active_->SeriesNumber));
    TitSer1->selectAll();
    TitSer1->setFocus();
}

void TTitleSerF::OKBtnClick() {
    if (Active_) Active_->Title = TitSer1->text().toStdString();
    accept();
}

void TTitleSerF::Button1Click() {
    ShowHelp(TopicTitles);
}

void TTitleSerF::Button2Click() {
    if (!Active_) return;
    TitSer1->setText(AutoSeriesTitle(Active_->SeriesNumber));
    Active_->Title = TitSer1->text().toStdString();
    for (Series* S : AllSeries_)
        S->Title = AutoSeriesTitle(S->SeriesNumber).toStdString();
}

TTitleSerF& TitleSerF(QWidget& Main) {
    auto* Dialog =
        Main.findChild<TTitleSerF*>(QStringLiteral("TitleSerF"), Qt::FindDirectChildrenOnly);
    if (!Dialog) Dialog = new TTitleSerF(&Main);
    return *Dialog;
}

bool ShowSeriesTitle(QWidget& Main, Series& Active, std::vector<Series*> AllSeries) {
    return TitleSerF(Main).Execute(Active, std::move(AllSeries));
}

} // namespace tessel::ui
