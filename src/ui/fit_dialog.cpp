/*
 * Runs the modal dialog in which picking an equation refits a live series at once, and lists a
 * fit's percentage errors. Execute lends the series to the dialog, FormShow saves its settings and
 * makes the first fit, and exec() then lets RadioFit1Click and the check box handlers change the
 * series directly. Every close goes through done(), where FormClose puts the saved settings back
 * unless OKPressed is set. Selecting_ marks selections made by code, so that their signals start
 * no fit. A handler whose fit is stopped restores what it had changed before running it.
 */
#include "ui/fit_dialog.h"

#include "core/fit_equations.h"
#include "core/fit_obj.h"
#include "core/fit_report_text.h"
#include "core/number_text.h"
#include "core/series.h"
#include "ui/constant_dialog.h"
#include "ui/dialog_place.h"
#include "ui/equation_panel.h"
#include "ui/fit_preferences.h"
#include "ui/fonts.h"
#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/menu_groups.h"
#include "ui/progress_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace tessel::ui {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Latin1(std::string_view Text) {
    return QString::fromLatin1(Text.data(), qsizetype(Text.size()));
}

QString Coefficient(std::string_view Name, Extended Value) {
    return Latin1(Name) + QStringLiteral(" = ") + QString::fromStdString(FormatCell(Value));
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, const QRect& Place) {
    auto* Label = new QLabel(Text, Parent);
    Label->setObjectName(QString::fromLatin1(Name));
    // Without PlainText, Qt would guess the format and could take a text with angle brackets for
    // markup.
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
    // Buttons in a QDialog are auto-default, so one with the focus would take Enter from OK;
    // turned off here, the button given setDefault(true) keeps it.
    Button->setAutoDefault(false);
    return Button;
}

} // namespace

// A type without a table row yields an empty string, which blanks the sample label.
QString SampleEquation(std::int32_t FitType) {
    const FitEquation* Equation = FindFitEquation(FitType);
    return Equation != nullptr ? Latin1(Equation->Sample) : QString();
}

// The fit is run afresh, so the percentages follow the cells as they are now and not an earlier
// fit.
void ListFitErrors(Series& S) {
    TFitObj& Fit = S.FitObj;
    if (Fit.FitType == FitNone) return;
    Fit.RunFit();
    // A refused fit has compacted the points without showing them in the
    // grid, and a fit of a grid in order holds no points; read the grid
    // again so that every row is compared with its own cells.
    if (!Fit.FitOk || !S.PointsHeld()) S.GridToData();
    S.SetCell(Series::ColYFit, 0, FitErrorHeader);
    for (int Row = 1; Row <= S.MaxIndex; ++Row) {
        // Grid rows count from 1, row 0 being the header, while Points counts from 0: row 1 is
        // Points[0].
        const Tdata& P = S.Points[std::size_t(Row - 1)];
        // A point the fit gave no value has no error either.
        if (!P.Complete() || !P.YFitValid) {
            S.ClearCell(Series::ColYFit, Row);
            continue;
        }
        // Dividing by the signed Y makes the result positive when the fit lies farther from zero
        // than the data: Y = 4 with YFit = 5 gives 25, and so does Y = -4 with YFit = -5. For Y =
        // 0 there is no ratio; YFit / fabs(YFit) then only lends its sign, so YFit = -2 lists
        // -1E1000.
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

    SeriesLabel =
        MakeLabel(this, "SeriesLabel", QStringLiteral("Series # 1"), QRect(38, 8, 163, 32));
    SeriesLabel->setAlignment(Qt::AlignCenter);
    SeriesLabel->setFont(FontByName(QString::fromLatin1(FormFontName), 23, FontWeight::Bold));

    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("OK"), QRect(345, 14, 80, 30));
    OKBtn->setDefault(true);
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(348, 62, 80, 30));
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("Help"), QRect(248, 40, 80, 30));

    EquationGroup = MakeGroup(this, "EquationGroup", QStringLiteral("Regression Equation"),
                              QRect(18, 56, 207, 273));
    Choices_ = new QButtonGroup(this);
    Choices_->setExclusive(true);
    // The items share the group's height below its caption, as evenly as
    // whole pixels allow.
    constexpr int ItemsTop = 22, ItemsBottom = 6;
    // With the group 273 high, 245 pixels are left for the items.
    const int Span = EquationGroup->height() - ItemsTop - ItemsBottom;
    for (int I = 0; I < ItemCount; ++I) {
        const QString Caption = I == EquationItem ? QStringLiteral("Equation...")
                                                  : Latin1(FitEquations[std::size_t(I)].Caption);
        auto* Item = new QRadioButton(Caption, EquationGroup);
        Item->setObjectName(QStringLiteral("EquationItem%1").arg(I));
        // Multiplying before dividing keeps the rounding from adding up, and each item's bottom is
        // the next one's top. For ten items the tops are 22, 46 and 71, so the heights alternate
        // between 24 and 25 and the last item ends exactly at the span's end.
        const int Top = ItemsTop + Span * I / ItemCount;
        const int Bottom = ItemsTop + Span * (I + 1) / ItemCount;
        Item->setGeometry(10, Top, EquationGroup->width() - 16, Bottom - Top);
        // The button's id is its item index, which the handlers use directly as the fit type; the
        // order of the items must therefore stay that of the fit types.
        Choices_->addButton(Item, I);
        Items_[std::size_t(I)] = Item;
    }

    CoefficientGroup = MakeGroup(this, "CoefficientGroup", QStringLiteral("Coefficients"),
                                 QRect(248, 104, 185, 177));
    auto* Coefficients = new QVBoxLayout(CoefficientGroup);
    Coefficients->setContentsMargins(20, 2, 6, 4);
    Coefficients->setSpacing(0);
    for (std::size_t I = 0; I < CoefficientLabels.size(); ++I) {
        const QString Name = QStringLiteral("CoefficientLabel") + Latin1(CoefficientNames[I]);
        // The empty rectangle is a placeholder, as the layout places the label. The pointer into
        // the temporary byte array holds only until this call ends, which suffices because
        // MakeLabel makes a QString of it.
        CoefficientLabels[I] = MakeLabel(CoefficientGroup, Name.toLatin1().constData(),
                                         Latin1(CoefficientNames[I]), QRect());
        Coefficients->addWidget(CoefficientLabels[I]);
    }

    DeterminationGroup = MakeGroup(this, "DeterminationGroup", QStringLiteral("Determination"),
                                   QRect(248, 288, 185, 41));
    R2Label = MakeLabel(DeterminationGroup, "R2Label", Latin1(R2Name), QRect());
    auto* Determination = new QVBoxLayout(DeterminationGroup);
    Determination->setContentsMargins(16, 0, 6, 1);
    Determination->addWidget(R2Label);

    SampleGroup =
        MakeGroup(this, "SampleGroup", QStringLiteral("Sample Equation"), QRect(19, 336, 414, 44));
    SampleLabel = MakeLabel(SampleGroup, "SampleLabel",
                            QStringLiteral("Y=A + B*X + C*X^2 + D*X^3 + E*X^4 + F*X^5"), QRect());
    SampleLabel->setAlignment(Qt::AlignCenter);
    SampleLabel->setFont(FontByName(QString::fromLatin1(FormFontName), 17, FontWeight::Bold));
    auto* Sample = new QVBoxLayout(SampleGroup);
    Sample->setContentsMargins(3, 0, 3, 2);
    Sample->addWidget(SampleLabel);
    // The series colours are made for the chart's black background, where
    // every one of them can be read; on the dialog's grey the light ones
    // (white, yellow, cyan) could not.
    for (QLabel* Coloured : {SeriesLabel, SampleLabel}) {
        // A label normally lets its parent's background show through; only with this flag does it
        // paint the black set in its palette.
        Coloured->setAutoFillBackground(true);
        QPalette Chart = Coloured->palette();
        Chart.setColor(QPalette::Window, Qt::black);
        Coloured->setPalette(Chart);
    }

    // WeightedLines enters this height and every offset below it, so the rows move together: the
    // group covers 385 to 533, the check boxes 537 to 559 and the warning 561 to 589, just inside
    // the dialog height of 590. Change one of these numbers and the others must be checked.
    StatisticsGroup = MakeGroup(this, "StatisticsGroup", QStringLiteral("Statistics"),
                                QRect(19, FormHeight + 2, 414, 118 + WeightedLines));
    ErrorsLabel = MakeLabel(StatisticsGroup, "ErrorsLabel", QString(),
                            QRect(12, 18, 190, 96 + WeightedLines));
    SpreadLabel = MakeLabel(StatisticsGroup, "SpreadLabel", QString(),
                            QRect(206, 18, 204, 96 + WeightedLines));
    for (QLabel* Label : {ErrorsLabel, SpreadLabel}) {
        Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label->setWordWrap(true);
    }
    AccurateBox = new QCheckBox(QStringLiteral("Accurate solver"), this);
    AccurateBox->setObjectName(QStringLiteral("AccurateBox"));
    AccurateBox->setGeometry(24, FormHeight + 124 + WeightedLines, 200, 22);
    AccurateBox->setToolTip(
        QStringLiteral("X centred and scaled, solved by a QR factorisation in extended precision"));
    WeightedBox = new QCheckBox(QStringLiteral("Weighted by Y errors"), this);
    WeightedBox->setObjectName(QStringLiteral("WeightedBox"));
    WeightedBox->setGeometry(232, FormHeight + 124 + WeightedLines, 200, 22);
    WeightedBox->setToolTip(
        QStringLiteral("Each point weighed by 1/dY^2; rows without a Y error are left out"));
    WarningLabel = MakeLabel(this, "WarningLabel", QString(),
                             QRect(24, FormHeight + 148 + WeightedLines, 300, 28));
    WarningLabel->setWordWrap(true);
    QPalette Warning = WarningLabel->palette();
    Warning.setColor(QPalette::WindowText, QColor(176, 0, 0));
    WarningLabel->setPalette(Warning);
    UseAccurateBtn = MakeButton(this, "UseAccurateBtn", QStringLiteral("Use Accurate"),
                                QRect(333, FormHeight + 146 + WeightedLines, 100, 28));
    WarningLabel->hide();
    UseAccurateBtn->hide();
    EquationBox = new TEquationPanel(this);
    // The panel lies to the right of the normal width of 452, so it comes into view only when
    // ShowEquationBox widens the dialog.
    EquationBox->setGeometry(DialogWidth, 8, EquationWidth - 12, DialogHeight - 16);
    EquationBox->hide();
    connect(EquationBox, &TEquationPanel::FitRequested, this, [this] { FitClick(); });

    // Changing the choice in an exclusive group toggles two buttons, the old one off and the new
    // one on; testing Checked makes that one fit instead of two.
    connect(Choices_, &QButtonGroup::idToggled, this, [this](int Id, bool Checked) {
        if (Checked && !Selecting_) RadioFit1Click(Id);
    });
    connect(AccurateBox, &QCheckBox::toggled, this, [this](bool Checked) {
        if (!Selecting_) AccurateClick(Checked);
    });
    connect(WeightedBox, &QCheckBox::toggled, this, [this](bool Checked) {
        if (!Selecting_) WeightedClick(Checked);
    });
    // Ticking the box emits toggled, so the refit runs through AccurateClick as if the user had
    // ticked it.
    connect(UseAccurateBtn, &QPushButton::clicked, this, [this] { AccurateBox->setChecked(true); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { Button1Click(); });
    setFixedSize(DialogWidth, DialogHeight);
}

void TFitF::ShowEquationBox(bool Shown) {
    EquationBox->setVisible(Shown);
    // The accurate solver is one of the described equations'.
    AccurateBox->setEnabled(!Shown);
    // The size is fixed, so this call also does the resizing: 892 pixels wide with the panel, 452
    // without.
    setFixedSize(DialogWidth + (Shown ? EquationWidth : 0), DialogHeight);
}

int TFitF::ItemIndex() const {
    return Choices_->checkedId();
}

// Index must lie within 0 to ItemCount - 1, since it is not checked. Selecting_ ends up false
// whatever it was before, so a caller that needs the flag must raise it after this call, as
// FormShow does.
void TFitF::SelectItem(int Index) {
    // The item is marked without its own click: callers run the selection
    // handling themselves, also when the item was marked already.
    Selecting_ = true;
    Items_[std::size_t(Index)]->setChecked(true);
    Selecting_ = false;
}

// S must outlive the call, as only its address is kept. Closing happens inside exec(), so
// FormClose still finds Series_ set; afterwards it is null and the handlers that test it do
// nothing.
int TFitF::Execute(Series& S, TSeriesViews Views) {
    Series_ = &S;
    Views_ = std::move(Views);
    FormShow();
    const int Result = exec();
    Series_ = nullptr;
    Views_ = {};
    return Result;
}

// Prepares one showing, in an order that matters: what the first fit may change is saved before
// it, the rest after it, and the controls are set last from the outcome.
void TFitF::FormShow() {
    Series& S = *Series_;
    OKPressed = false;
    Showing_ = true;
    if (QWidget* Main = parentWidget()) PlaceAtLowerLeft(*this, *Main);
    // Saved before RadioFit1Click runs below, because that call can add the fit style and replace
    // or drop the model.
    SavedStyle = S.Look.Style;
    SavedModel = S.FitObj.OwnModel();
    S.SetCell(Series::ColYFit, 0, Series::YFitHeader(S.SeriesNumber));
    // A fit choice the dialog has no item for is shown, and treated, as None.
    const EquationFitModel* Typed = EquationModelOf(S.FitObj);
    const bool IsTyped = S.FitObj.FitType == FitUserEquation && Typed != nullptr;
    const int Index = FindFitEquation(S.FitObj.FitType) != nullptr ? S.FitObj.FitType
                      : IsTyped                                    ? EquationItem
                                                                   : FitNone;
    // The panel shows the series' equation; for another fit it keeps the
    // formula typed last, without its result.
    if (IsTyped)
        EquationBox->ShowEquation(*Typed, &S.FitObj.Result());
    else
        EquationBox->ShowResult(nullptr);
    SelectItem(Index);
    RadioFit1Click(Index);
    // Read after the first selection, so a type that has no item is saved as None and Cancel puts
    // back None, not the unlisted type.
    SavedFitType = S.FitObj.FitType;
    SavedInDomain = S.FitObj.InDomain;
    SavedFitOk = S.FitObj.FitOk;
    SavedAccurate = S.FitObj.Accurate;
    SavedWeighted = S.FitObj.Weighted;
    S.FitObj.RunFit();
    // Setting the boxes emits toggled; without the flag, opening the dialog would run
    // AccurateClick and WeightedClick and fit again.
    Selecting_ = true;
    AccurateBox->setChecked(S.FitObj.Accurate);
    // Only a series with Y errors can be weighted by them.
    WeightedBox->setEnabled(S.Errors().Y != ErrorShape::None);
    WeightedBox->setChecked(S.FitObj.WeighsPoints());
    Selecting_ = false;
    ShowStatistics();
    // Starting from SampleLabel's palette keeps its black background, so both labels receive the
    // series colour and the black together.
    QPalette Colours = SampleLabel->palette();
    Colours.setColor(QPalette::WindowText, ScreenQColor(S.SeriesNumber));
    SampleLabel->setPalette(Colours);
    SeriesLabel->setPalette(Colours);
    SeriesLabel->setText(QStringLiteral("Series # ") + QString::number(S.SeriesNumber));
    if (Views_.GridChanged) Views_.GridChanged();
}

// Applies a choice: the settings go into the series, the fit runs, and labels, grid and graph
// follow. The old type, style and model are held locally until the fit has finished, since the
// user can stop it. A refused fit is not a stop: it keeps the choice and goes on to the display.
void TFitF::RadioFit1Click(int ItemIndex) {
    if (!Series_) return;
    Series& S = *Series_;
    // ListFitErrors may have left its percentage header over this column, which from here on holds
    // fitted values again.
    S.SetCell(Series::ColYFit, 0, Series::YFitHeader(S.SeriesNumber));
    const std::int32_t TypeBefore = S.FitObj.FitType, StyleBefore = S.Look.Style;
    // Holding a shared pointer keeps the earlier equation alive through SetModel(nullptr), so a
    // stopped fit can put it back.
    const std::shared_ptr<const FitModel> ModelBefore = S.FitObj.OwnModel();
    ShowEquationBox(ItemIndex == EquationItem);
    bool Done = true;
    if (ItemIndex == EquationItem) {
        Done = FitTypedEquation(S);
    } else {
        S.FitObj.FitType = ItemIndex;
        if (ItemIndex != FitNone) {
            S.FitObj.SetModel(nullptr);
            S.Look.Style = AddFitStyle(S.Look.Style);
            Done = RunFitWithProgress(S);
        } else {
            S.ClearFit();
        }
    }
    if (!Done) {
        // Stopped: the fit and the choice shown are the ones before.
        S.FitObj.FitType = TypeBefore;
        S.FitObj.SetModel(ModelBefore);
        S.Look.Style = StyleBefore;
        const bool WasTyped = TypeBefore == FitUserEquation;
        SelectItem(FindFitEquation(TypeBefore) != nullptr ? TypeBefore
                   : WasTyped                             ? EquationItem
                                                          : FitNone);
        ShowEquationBox(WasTyped);
        return;
    }
    ShowCoefficients();
    if (S.FitObj.FitType == FitUserEquation) {
        // The first six characters of the printed line are replaced by "Y = ". Only an empty line
        // is tested for, so any other must have at least six characters, or substr throws
        // out_of_range.
        const std::string Line = EquationPrintedLine(S.FitObj);
        SampleLabel->setText(Line.empty()
                                 ? QString()
                                 : QStringLiteral("Y = ") + QString::fromStdString(Line.substr(6)));
    } else {
        SampleLabel->setText(SampleEquation(S.FitObj.FitType));
    }
    Refresh();
}

// Returns false only for a stop. A missing formula and a refused fit both return true, so that
// RadioFit1Click keeps "Equation..." selected and refreshes the display.
bool TFitF::FitTypedEquation(Series& S) {
    const std::shared_ptr<const EquationFitModel> Model = EquationBox->Model();
    if (Model == nullptr) {
        // Nothing to fit: the series shows no fit under the choice, and OK
        // puts back the one it had.
        S.ClearFit();
        S.FitObj.FitType = FitUserEquation;
        // With FitOk false, ShowCoefficients shows no values and OKBtnClick skips its keeping
        // branch, so done() rejects and FormClose restores the series.
        S.FitObj.FitOk = false;
        EquationBox->FormulaEdit->setFocus();
        return true;
    }
    S.FitObj.FitType = FitUserEquation;
    S.FitObj.SetModel(Model);
    S.Look.Style = AddFitStyle(S.Look.Style);
    if (!RunFitWithProgress(S)) return false;
    if (!S.FitObj.FitOk)
        EquationBox->ShowMessage(QStringLiteral("The fit is refused: ") +
                                 QString::fromStdString(S.FitObj.LastRefusalText) +
                                 QStringLiteral("."));
    return true;
}

// SelectItem triggers no handling, so the fit is started explicitly. This also lets Fit work again
// on a changed formula while the item is already selected, when no toggle would come.
void TFitF::FitClick() {
    if (!Series_) return;
    if (ItemIndex() != EquationItem) SelectItem(EquationItem);
    RadioFit1Click(EquationItem);
}

void TFitF::keyPressEvent(QKeyEvent* Event) {
    const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (Enter && EquationBox->isVisible() && EquationBox->isAncestorOf(focusWidget())) {
        // The key is consumed even when the Fit button is disabled; passed on to QDialog, it would
        // press OK and close the dialog in the middle of typing.
        if (EquationBox->FitBtn->isEnabled()) FitClick();
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TFitF::AccurateClick(bool Checked) {
    if (!Series_) return;
    Series& S = *Series_;
    // The flag is stored even when no listed equation is chosen, so it applies to the next one
    // picked.
    S.FitObj.Accurate = Checked;
    if (IsFitEquation(S.FitObj.FitType)) S.FitObj.RunFit();
    ShowCoefficients();
    Refresh();
}

// Unlike AccurateClick this also refits a typed equation, provided it has a model, and the fit can
// be stopped. With nothing to fit, only the flag changes.
void TFitF::WeightedClick(bool Checked) {
    if (!Series_) return;
    Series& S = *Series_;
    const bool Before = S.FitObj.Weighted;
    S.FitObj.Weighted = Checked;
    const bool Fitted = IsFitEquation(S.FitObj.FitType) ||
                        (S.FitObj.FitType == FitUserEquation && S.FitObj.OwnModel() != nullptr);
    if (Fitted && !RunFitWithProgress(S)) {
        // Stopped: the fit and the box as they were.
        S.FitObj.Weighted = Before;
        // The box is set back silently; otherwise its signal would call this method again and
        // start another fit.
        Selecting_ = true;
        WeightedBox->setChecked(Before);
        Selecting_ = false;
        return;
    }
    ShowCoefficients();
    Refresh();
}

// A stop arrives as a TCancelled exception and becomes false here; other exceptions pass through.
// The progress dialog is a local of the try block, so it is gone before the caller goes on.
// Callers must themselves undo the type, style, model or weighting they set beforehand.
bool TFitF::RunFitWithProgress(Series& S) {
    try {
        TProgressDialog Progress(this, QStringLiteral("Fitting"));
        S.FitObj.RunFit(&Progress);
    } catch (const TCancelled&) {
        return false;
    }
    return true;
}

// Everything is cleared first, so the early return for None leaves blank labels and a shorter
// equation leaves no coefficients of a longer one behind.
void TFitF::ShowCoefficients() {
    const TFitObj& Fit = Series_->FitObj;
    for (QLabel* Label : CoefficientLabels)
        Label->clear();
    R2Label->clear();
    ShowStatistics();
    if (Fit.FitType == FitUserEquation) {
        // A typed equation shows its first six parameters here, and all of
        // them with their errors in the panel.
        const std::vector<StatisticLine> Lines =
            Fit.FitOk ? EquationParameterLines(Fit) : std::vector<StatisticLine>();
        // The last line is R^2, not a parameter, hence I + 1; written so, the test also holds for
        // an empty list, where size() - 1 would wrap around. Eight lines mean seven parameters:
        // six fill the labels and the seventh appears in the panel only.
        for (std::size_t I = 0; I + 1 < Lines.size() && I < CoefficientLabels.size(); ++I)
            CoefficientLabels[I]->setText(Coefficient(Lines[I].Name, Lines[I].Value));
        if (!Lines.empty())
            R2Label->setText(Lines.back().Defined
                                 ? Coefficient(R2Name, Lines.back().Value)
                                 : Latin1(R2Name) + QStringLiteral(" = undefined"));
        EquationBox->ShowResult(Fit.FitOk ? &Fit.Result() : nullptr);
        return;
    }
    // Below this point the result of FindFitEquation is used without a null test, so IsFitEquation
    // may accept only types that have a table row.
    if (!IsFitEquation(Fit.FitType)) return;
    for (int I = 0; I < FindFitEquation(Fit.FitType)->CoefficientCount; ++I)
        CoefficientLabels[std::size_t(I)]->setText(
            Coefficient(CoefficientNames[std::size_t(I)], Fit.Coef[std::size_t(I)]));
    // The accurate solver says a constant Y has no R^2.
    R2Label->setText(R2Undefined(Fit) ? Latin1(R2Name) + QStringLiteral(" = undefined")
                                      : Coefficient(R2Name, Fit.Coef[TFitObj::R2Index]));
}

// Needs Series_ set. It reads the fit as it stands and never runs one, so it must be called after
// RunFit.
void TFitF::ShowStatistics() {
    ErrorsLabel->clear();
    SpreadLabel->clear();
    const TFitObj& Fit = Series_->FitObj;
    // The statistics belong to the coefficients shown: a refused choice
    // shows none.
    const std::vector<StatisticLine> Lines =
        Fit.FitOk ? StatisticLines(Fit, FitErrorScaling()) : std::vector<StatisticLine>();
    QStringList Errors, Spread;
    // The column is chosen by the name's prefix: "SE A" goes to the left label, a name without "SE
    // " to the right. Renaming a statistic in the core can therefore move it across.
    for (const StatisticLine& Line : Lines) {
        const QString Text = QString::fromStdString(Line.Name) + QStringLiteral(" = ") +
                             (Line.Defined ? QString::fromStdString(FormatCell(Line.Value))
                                           : QStringLiteral("undefined"));
        (Line.Name.starts_with("SE ") ? Errors : Spread).append(Text);
    }
    if (!Lines.empty() && !StatisticsScope(Fit).empty())
        Spread.append(QStringLiteral("(") + QString::fromStdString(StatisticsScope(Fit)) +
                      QStringLiteral(")"));
    ErrorsLabel->setText(Errors.join(QLatin1Char('\n')));
    SpreadLabel->setText(Spread.join(QLatin1Char('\n')));
    const std::string Warning =
        InaccuracyWarning(Fit, "the accurate solver gives ", WithStatistics::Yes);
    WarningLabel->setText(QStringLiteral("Warning: ") + QString::fromStdString(Warning));
    WarningLabel->setVisible(!Warning.empty());
    // The button is offered only while the accurate solver is off, since ticking a box already
    // ticked would emit no signal and do nothing.
    UseAccurateBtn->setVisible(!Warning.empty() && !Fit.Accurate);
}

// Either callback may be empty, and calling an empty std::function throws, hence the tests.
void TFitF::Refresh() {
    if (Views_.GridChanged) Views_.GridChanged();
    if (Views_.RedrawGraph) Views_.RedrawGraph();
}

// Keeps the choice only after one more fit with the selected item's type. Without a good fit it
// falls through to done() with OKPressed still false, which acts as Cancel.
void TFitF::OKBtnClick() {
    if (Series_ && Series_->FitObj.FitOk) {
        Series& S = *Series_;
        const int Index = ItemIndex();
        const std::int32_t TypeBefore = S.FitObj.FitType, StyleBefore = S.Look.Style;
        S.FitObj.FitType = Index < 0 ? FitNone : Index;
        S.Look.Style =
            S.FitObj.FitType != FitNone ? AddFitStyle(S.Look.Style) : DropFitStyle(S.Look.Style);
        if (!RunFitWithProgress(S)) {
            // Stopped: the dialog stays open with the fit it showed.
            S.FitObj.FitType = TypeBefore;
            S.Look.Style = StyleBefore;
            return;
        }
        // Must be set before done(), which derives the dialog's result from it and lets FormClose
        // leave the series alone.
        OKPressed = true;
    }
    done(OKPressed ? Accepted : Rejected);
}

// Puts the series back by restoring the saved settings and fitting again, as the fitted values
// themselves were not saved. All settings must be in place before RunFit, which works from them.
void TFitF::FormClose() {
    if (OKPressed || !Series_) return;
    Series& S = *Series_;
    S.ClearFit();
    S.FitObj.FitType = SavedFitType;
    S.FitObj.SetModel(SavedModel);
    S.Look.Style = SavedStyle;
    S.FitObj.InDomain = SavedInDomain;
    S.FitObj.FitOk = SavedFitOk;
    S.FitObj.Accurate = SavedAccurate;
    S.FitObj.Weighted = SavedWeighted;
    S.FitObj.RunFit();
    // A fit its points no longer allow (too few of them since cells were
    // emptied) cannot be put back: the series is left without one, rather
    // than with an equation of zero coefficients that fills in new Y cells.
    if (!S.FitPresent) {
        S.FitObj.FitType = FitNone;
        S.FitObj.SetModel(nullptr);
    }
    SavedModel = nullptr;
}

// The argument is ignored: OKPressed alone decides the result, so reject() and the close box
// cannot report an accepted fit.
void TFitF::done(int) {
    if (Showing_) {
        // Lowered before FormClose, so that a second call to done() for the same showing does not
        // restore again.
        Showing_ = false;
        FormClose();
        if (Views_.GridChanged) Views_.GridChanged();
    }
    QDialog::done(OKPressed ? Accepted : Rejected);
}

void TFitF::Button1Click() {
    ShowHelp(TopicRegression);
}

// The dialog is found by the object name its constructor sets; change one and the other must
// follow, or each call makes a new dialog. Main owns it as its Qt parent, and the formula typed
// last survives between showings.
TFitF& FitF(QWidget& Main) {
    auto* Dialog = Main.findChild<TFitF*>(QStringLiteral("FitF"), Qt::FindDirectChildrenOnly);
    if (!Dialog) Dialog = new TFitF(&Main);
    return *Dialog;
}

int ShowFitExplorer(QWidget& Main, Series& S, TSeriesViews Views) {
    return FitF(Main).Execute(S, std::move(Views));
}

} // namespace tessel::ui
