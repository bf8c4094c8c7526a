#include "ui/fit_dialog.h"

#include "core/fit_equations.h"
#include "core/fit_obj.h"
#include "core/number_text.h"
#include "core/series.h"
#include "ui/constant_dialog.h"
#include "ui/fonts.h"
#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/menu_groups.h"
#include "ui/progress_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace tessel::ui {

namespace {

QString Latin1(std::string_view Text) {
    return QString::fromLatin1(Text.data(), qsizetype(Text.size()));
}

QString Coefficient(std::string_view Name, Extended Value) {
    return Latin1(Name) + QStringLiteral(" = ") + QString::fromStdString(FormatCell(Value));
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, const QRect& Place) {
    auto* Label = new QLabel(Text, Parent);
    Label->setObjectName(QString::fromLatin1(Name));
    Label->setTextFormat(Qt::PlainText);
    Label->setGeometry(Place);
    return Label;
}

QGroupBox* MakeGroup(QWidget* Parent, const char* Name, const QString& Caption,
                     const QRect& Place) {
    auto* Group = new QGroupBox(Caption, Parent);
    Group->setObjectName(QString::fromLatin1(Name));
    Group->setGeometry(Place);
    return Group;
}

QPushButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption,
                        const QRect& Place) {
    auto* Button = new QPushButton(Caption, Parent);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->setGeometry(Place);
    Button->setAutoDefault(false);
    return Button;
}

} // namespace

QString SampleEquation(std::int32_t FitType) {
    const FitEquation* Equation = FindFitEquation(FitType);
    return Equation != nullptr ? Latin1(Equation->Sample) : QString();
}

void ListFitErrors(Series& S) {
    TFitObj& Fit = S.FitObj;
    if (Fit.FitType == FitNone) return;
    Fit.RunFit();
    // A refused fit has compacted the points without showing them in the
    // grid; read the grid again so that every row is compared with its own
    // cells.
    if (!Fit.FitOk) S.GridToData();
    S.SetCell(Series::ColYFit, 0, FitErrorHeader);
    for (int Row = 1; Row <= S.MaxIndex; ++Row) {
        const Tdata& P = S.Points[std::size_t(Row - 1)];
        // A point the fit gave no value has no error either.
        if (!P.Complete() || !P.YFitValid) {
            S.ClearCell(Series::ColYFit, Row);
            continue;
        }
        Extended Error = 0;
        if (P.Y != 0)
            Error = ((P.YFit - P.Y) * 100) / P.Y;
        else if (P.YFit != 0)
            Error = (ErrorOfZeroY * P.YFit) / std::fabs(P.YFit);
        else
            Error = ErrorOfZeroY;
        // A percentage beyond the extended range is no number a cell can show.
        if (std::isfinite(Error))
            S.SetCellValue(Series::ColYFit, Row, Error);
        else
            S.ClearCell(Series::ColYFit, Row);
    }
}

TFitF::TFitF(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("FitF"));
    setWindowTitle(QStringLiteral("Try Out Various Y Fits!"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetHelpContext(this, TopicRegression);
    setFont(FontByName(QString::fromLatin1(FormFontName), 13, FontWeight::Bold));
    QPalette Colours = palette();
    Colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(Colours);

    Label9 = MakeLabel(this, "Label9", QStringLiteral("Series # 1"), QRect(38, 8, 163, 32));
    Label9->setAlignment(Qt::AlignCenter);
    Label9->setFont(FontByName(QString::fromLatin1(FormFontName), 23, FontWeight::Bold));

    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("OK"), QRect(345, 14, 80, 30));
    OKBtn->setDefault(true);
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(348, 62, 80, 30));
    Button1 = MakeButton(this, "Button1", QStringLiteral("Help"), QRect(248, 40, 80, 30));

    RadioFit1 = MakeGroup(this, "RadioFit1", QStringLiteral("Regression Equation"),
                          QRect(18, 56, 207, 273));
    Choices_ = new QButtonGroup(this);
    Choices_->setExclusive(true);
    // The items share the group's height below its caption, as evenly as
    // whole pixels allow.
    constexpr int ItemsTop = 22, ItemsBottom = 6;
    const int Span = RadioFit1->height() - ItemsTop - ItemsBottom;
    for (int I = 0; I < ItemCount; ++I) {
        auto* Item = new QRadioButton(Latin1(FitEquations[std::size_t(I)].Caption), RadioFit1);
        Item->setObjectName(QStringLiteral("RadioFit1Item%1").arg(I));
        const int Top = ItemsTop + Span * I / ItemCount;
        const int Bottom = ItemsTop + Span * (I + 1) / ItemCount;
        Item->setGeometry(10, Top, RadioFit1->width() - 16, Bottom - Top);
        Choices_->addButton(Item, I);
        Items_[std::size_t(I)] = Item;
    }

    GroupBox1 =
        MakeGroup(this, "GroupBox1", QStringLiteral("Coefficients"), QRect(248, 104, 185, 177));
    auto* Coefficients = new QVBoxLayout(GroupBox1);
    Coefficients->setContentsMargins(20, 2, 6, 4);
    Coefficients->setSpacing(0);
    constexpr std::array<const char*, 6> Names = {"Label1", "Label2", "Label3",
                                                  "Label4", "Label5", "Label6"};
    std::array<QLabel*, 6> Coefs{};
    for (std::size_t I = 0; I < Coefs.size(); ++I) {
        Coefs[I] = MakeLabel(GroupBox1, Names[I], Latin1(CoefficientNames[I]), QRect());
        Coefficients->addWidget(Coefs[I]);
    }
    Label1 = Coefs[0];
    Label2 = Coefs[1];
    Label3 = Coefs[2];
    Label4 = Coefs[3];
    Label5 = Coefs[4];
    Label6 = Coefs[5];

    GroupBox3 =
        MakeGroup(this, "GroupBox3", QStringLiteral("Determination"), QRect(248, 288, 185, 41));
    Label7 = MakeLabel(GroupBox3, "Label7", Latin1(R2Name), QRect());
    auto* Determination = new QVBoxLayout(GroupBox3);
    Determination->setContentsMargins(16, 0, 6, 1);
    Determination->addWidget(Label7);

    GroupBox2 =
        MakeGroup(this, "GroupBox2", QStringLiteral("Sample Equation"), QRect(19, 336, 414, 44));
    Label8 = MakeLabel(GroupBox2, "Label8",
                       QStringLiteral("Y=A + B*X + C*X^2 + D*X^3 + E*X^4 + F*X^5"), QRect());
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setFont(FontByName(QString::fromLatin1(FormFontName), 17, FontWeight::Bold));
    auto* Sample = new QVBoxLayout(GroupBox2);
    Sample->setContentsMargins(3, 0, 3, 2);
    Sample->addWidget(Label8);
    // The series colours are made for the chart's black background, where
    // every one of them can be read; on the dialog's grey the light ones
    // (white, yellow, cyan) could not.
    for (QLabel* Coloured : {Label9, Label8}) {
        Coloured->setAutoFillBackground(true);
        QPalette Chart = Coloured->palette();
        Chart.setColor(QPalette::Window, Qt::black);
        Coloured->setPalette(Chart);
    }

    connect(Choices_, &QButtonGroup::idToggled, this, [this](int Id, bool Checked) {
        if (Checked && !Selecting_) RadioFit1Click(Id);
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    setFixedSize(452, 383);
}

int TFitF::ItemIndex() const {
    return Choices_->checkedId();
}

void TFitF::SelectItem(int Index) {
    // The item is marked without its own click: callers run the selection
    // handling themselves, also when the item was marked already.
    Selecting_ = true;
    Items_[std::size_t(Index)]->setChecked(true);
    Selecting_ = false;
}

int TFitF::Execute(Series& S, TSeriesViews Views) {
    Series_ = &S;
    Views_ = std::move(Views);
    FormShow();
    const int Result = exec();
    Series_ = nullptr;
    Views_ = {};
    return Result;
}

void TFitF::FormShow() {
    Series& S = *Series_;
    OKPressed = false;
    Showing_ = true;
    if (QWidget* Main = parentWidget()) PlaceAtLowerLeft(*this, *Main);
    SavedStyle = S.Style;
    S.SetCell(Series::ColYFit, 0, Series::YFitHeader(S.SeriesNumber));
    // A fit choice the dialog has no item for is shown, and treated, as None.
    const int Index = FindFitEquation(S.FitObj.FitType) != nullptr ? S.FitObj.FitType : FitNone;
    SelectItem(Index);
    RadioFit1Click(Index);
    SavedFitType = S.FitObj.FitType;
    SavedInDomain = S.FitObj.InDomain;
    SavedFitOk = S.FitObj.FitOk;
    S.FitObj.RunFit();
    QPalette Colours = Label8->palette();
    Colours.setColor(QPalette::WindowText, ScreenQColor(S.SeriesNumber));
    Label8->setPalette(Colours);
    Label9->setPalette(Colours);
    Label9->setText(QStringLiteral("Series # ") + QString::number(S.SeriesNumber));
    if (Views_.GridChanged) Views_.GridChanged();
}

void TFitF::RadioFit1Click(int ItemIndex) {
    if (!Series_) return;
    Series& S = *Series_;
    S.SetCell(Series::ColYFit, 0, Series::YFitHeader(S.SeriesNumber));
    const std::int32_t TypeBefore = S.FitObj.FitType, StyleBefore = S.Style;
    S.FitObj.FitType = ItemIndex;
    if (ItemIndex != FitNone) {
        S.Style = AddFitStyle(S.Style);
        if (!RunFitWithProgress(S)) {
            // Stopped: the fit and the choice shown are the ones before.
            S.FitObj.FitType = TypeBefore;
            S.Style = StyleBefore;
            SelectItem(FindFitEquation(TypeBefore) != nullptr ? TypeBefore : FitNone);
            return;
        }
    } else {
        S.ClearFit();
    }
    ShowCoefficients();
    Label8->setText(SampleEquation(S.FitObj.FitType));
    Refresh();
}

bool TFitF::RunFitWithProgress(Series& S) {
    try {
        TProgressDialog Progress(this, QStringLiteral("Fitting"));
        S.FitObj.RunFit(&Progress);
    } catch (const TCancelled&) {
        return false;
    }
    return true;
}

void TFitF::ShowCoefficients() {
    const TFitObj& Fit = Series_->FitObj;
    for (QLabel* Label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7})
        Label->clear();
    if (!IsFitEquation(Fit.FitType)) return;
    const std::array<QLabel*, 6> Labels = {Label1, Label2, Label3, Label4, Label5, Label6};
    for (int I = 0; I < FindFitEquation(Fit.FitType)->CoefficientCount; ++I)
        Labels[std::size_t(I)]->setText(
            Coefficient(CoefficientNames[std::size_t(I)], Fit.Coef[std::size_t(I)]));
    Label7->setText(Coefficient(R2Name, Fit.Coef[TFitObj::R2Index]));
}

void TFitF::Refresh() {
    if (Views_.GridChanged) Views_.GridChanged();
    if (Views_.RedrawGraph) Views_.RedrawGraph();
}

void TFitF::OKBtnClick() {
    if (Series_ && Series_->FitObj.FitOk) {
        Series& S = *Series_;
        const int Index = ItemIndex();
        const std::int32_t TypeBefore = S.FitObj.FitType, StyleBefore = S.Style;
        S.FitObj.FitType = Index < 0 ? FitNone : Index;
        S.Style = S.FitObj.FitType != FitNone ? AddFitStyle(S.Style) : DropFitStyle(S.Style);
        if (!RunFitWithProgress(S)) {
            // Stopped: the dialog stays open with the fit it showed.
            S.FitObj.FitType = TypeBefore;
            S.Style = StyleBefore;
            return;
        }
        OKPressed = true;
    }
    done(OKPressed ? Accepted : Rejected);
}

void TFitF::FormClose() {
    if (OKPressed || !Series_) return;
    Series& S = *Series_;
    S.ClearFit();
    S.FitObj.FitType = SavedFitType;
    S.Style = SavedStyle;
    S.FitObj.InDomain = SavedInDomain;
    S.FitObj.FitOk = SavedFitOk;
    S.FitObj.RunFit();
    // A fit its points no longer allow (too few of them since cells were
    // emptied) cannot be put back: the series is left without one, rather
    // than with an equation of zero coefficients that fills in new Y cells.
    if (!S.FitPresent) S.FitObj.FitType = FitNone;
}

void TFitF::done(int) {
    if (Showing_) {
        Showing_ = false;
        FormClose();
        if (Views_.GridChanged) Views_.GridChanged();
    }
    QDialog::done(OKPressed ? Accepted : Rejected);
}

void TFitF::Button1Click() {
    ShowHelp(TopicRegression);
}

TFitF& FitF(QWidget& Main) {
    auto* Dialog = Main.findChild<TFitF*>(QStringLiteral("FitF"), Qt::FindDirectChildrenOnly);
    if (!Dialog) Dialog = new TFitF(&Main);
    return *Dialog;
}

int ShowFitExplorer(QWidget& Main, Series& S, TSeriesViews Views) {
    return FitF(Main).Execute(S, std::move(Views));
}

} // namespace tessel::ui
