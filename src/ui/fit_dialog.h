#pragma once

#include "core/extended.h"
#include "core/fit_equations.h"
#include "core/series.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QKeyEvent;

namespace tessel {
class Series;
}

namespace tessel::ui {

class TEquationPanel;

// What a command on a series must refresh besides the series itself.
struct TSeriesViews {
    // Redraws the graph window, if one is open.
    std::function<void()> RedrawGraph;
    // The series' cells or headers changed: its grid must show them again.
    std::function<void()> GridChanged;
};

// The written form of an equation, "Y = A*X^B"; empty for None.
QString SampleEquation(std::int32_t FitType);

// The Y Fit header while the column lists percentage errors.
inline constexpr const char* FitErrorHeader = "   % Error YFit";
// The error listed for a data value of 0: beyond any real percentage.
inline constexpr Extended ErrorOfZeroY = 1E1000L;

// Fit Error %: refits the series and lists, in its Y Fit column, by how many
// percent each fitted value misses its data value. Nothing without a fit.
void ListFitErrors(Series& S);

// "Try Out Various Y Fits!": every equation chosen refits the series at
// once and shows its coefficients, while the graph behind redraws; OK keeps
// the last successful choice, every other way out puts the series back.
class TFitF : public QDialog {
    Q_OBJECT

public:
    // The described equations, then "Equation...": one typed by the user.
    static constexpr int ItemCount = int(FitEquations.size()) + 1;
    static constexpr int EquationItem = FitUserEquation;
    static_assert(EquationItem == int(FitEquations.size()));

    explicit TFitF(QWidget* Parent = nullptr);

    // Shows the dialog modally for S; Accepted only when OK kept a fit choice.
    int Execute(Series& S, TSeriesViews Views);

    void FormShow();
    void RadioFit1Click(int ItemIndex);
    void OKBtnClick();
    void FormClose();
    void Button1Click();

    // The selected item of RadioFit1; -1 while none is.
    int ItemIndex() const;
    QRadioButton* Item(int Index) const { return Items_[std::size_t(Index)]; }

    // The caption "Series # N" in the series colour.
    QLabel* SeriesLabel = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    // The radio items of the nine equations.
    QGroupBox* EquationGroup = nullptr;
    QGroupBox* CoefficientGroup = nullptr;
    // "A = ..." to "F = ...".
    std::array<QLabel*, 6> CoefficientLabels{};
    QGroupBox* DeterminationGroup = nullptr;
    QLabel* R2Label = nullptr;
    QGroupBox* SampleGroup = nullptr;
    QLabel* SampleLabel = nullptr;
    // Below the described form: the statistics of the fit, the solver and
    // the warning when the normal equations' result is not to be trusted.
    QGroupBox* StatisticsGroup = nullptr;
    // The standard errors, then adjusted R^2, residual SD and degrees of freedom.
    QLabel* ErrorsLabel = nullptr;
    QLabel* SpreadLabel = nullptr;
    QCheckBox* AccurateBox = nullptr;
    // "Weighted by Y errors": enabled when the series has Y errors.
    QCheckBox* WeightedBox = nullptr;
    QLabel* WarningLabel = nullptr;
    // Shown with the warning: ticks AccurateBox.
    QPushButton* UseAccurateBtn = nullptr;
    // Beside the described form while "Equation..." is chosen: the formula,
    // its parameters and Fit.
    TEquationPanel* EquationBox = nullptr;

    // The height of the described form; the statistics, the solver and the
    // warning lie below it.
    static constexpr int FormHeight = 383;
    // The room the statistics of a weighted fit take besides the others.
    static constexpr int WeightedLines = 30;
    static constexpr int DialogHeight = 560 + WeightedLines;
    // The width without the equation panel, and with it.
    static constexpr int DialogWidth = 452;
    static constexpr int EquationWidth = 440;

    std::int32_t SavedFitType = 0;
    std::int32_t SavedStyle = 0;
    bool SavedInDomain = true;
    bool SavedFitOk = false;
    bool SavedAccurate = false;
    bool SavedWeighted = false;
    // The series' typed equation when the dialog was shown.
    std::shared_ptr<const FitModel> SavedModel;
    bool OKPressed = false;

protected:
    // Every way of closing passes here: OK, Cancel, Esc and the close box.
    void done(int Result) override;
    // Enter in the equation panel fits the formula instead of pressing OK.
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void SelectItem(int Index);
    // RunFit with a progress bar: false when the user stopped it, the
    // series then as it was.
    bool RunFitWithProgress(Series& S);
    void ShowCoefficients();
    void ShowStatistics();
    void AccurateClick(bool Checked);
    void WeightedClick(bool Checked);
    // "Equation..." chosen, or Fit: the panel's formula fitted; false when
    // the fit was stopped. A formula that cannot be read leaves the series
    // without a fit, and OK then acts as Cancel.
    bool FitTypedEquation(Series& S);
    void FitClick();
    // The equation panel beside the form while "Equation..." is chosen.
    void ShowEquationBox(bool Shown);
    void Refresh();

    std::array<QRadioButton*, ItemCount> Items_{};
    QButtonGroup* Choices_ = nullptr;
    Series* Series_ = nullptr;
    TSeriesViews Views_;
    bool Selecting_ = false;
    // From FormShow until the close has put the series back or kept it.
    bool Showing_ = false;
};

// The one fit explorer of Main, made when first asked for.
TFitF& FitF(QWidget& Main);

// Shows the fit explorer for S; the caller redraws the graph afterwards.
int ShowFitExplorer(QWidget& Main, Series& S, TSeriesViews Views);

} // namespace tessel::ui
