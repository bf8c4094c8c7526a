// The fit explorer's "Weighted by Y errors": enabled by the series' Y
// errors, refitting at once, its statistics with chi^2, kept by OK, put back
// by Cancel, one undo step with the fit; and the preference "Errors are
// absolute".
#include "core/fit_model_registry.h"
#include "core/number_text.h"
#include "series_menus_fixture.h"
#include "ui/fit_preferences.h"
#include "ui/prefer_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace tessel::ui::test {
namespace {

// The expected numbers are not typed in: WeightedLine solves the same points directly through the
// fit registry, and the tests compare the dialog's labels and the series' FitObj with that result.
// A failure therefore points to the rows, weights or storing of the dialog rather than to the
// solver's arithmetic.
class WeightedFitDialogTest : public SeriesMenusTest {
protected:
    // The menu action that opens the explorer is passed as the second step, so Steps runs against
    // the open dialog. Each caller ends its Steps with a click on OK or Cancel; what is checked
    // after the call is the state the dialog left behind.
    void InFitExplorer(MenuSeriesWindow& Window, const std::function<void(TFitF&)>& Steps) {
        WithDialog<TFitF>(Steps, [&Window] { Window.Menus->Yfit1->trigger(); });
    }

    // A series of five points with Y errors on all rows but the third.
    MenuSeriesWindow& MeasuredSeries(TMDIMainF& Frame) {
        MenuSeriesWindow& W = AddSeries(
            Frame, {{"1", "2.1"}, {"2", "3.9"}, {"3", "6.4"}, {"4", "8.1"}, {"5", "9.6"}});
        Series& S = W.Record;
        // The shapes are set before the column is looked up, since it is the symmetric Y error
        // that gives the series a YError column to find.
        S.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
        const int DY = S.ColumnOf(ColumnKind::YError);
        const std::vector<const char*> Errors = {"0.1", "0.2", "", "0.2", "0.5"};
        // Rows count from 1 and the vector from 0: row 3 reads Errors[2], which is empty, so its
        // cell is never set and the point has no weight.
        for (int Row = 1; Row <= 5; ++Row)
            if (*Errors[std::size_t(Row - 1)] != '\0')
                S.SetCell(DY, Row, Errors[std::size_t(Row - 1)]);
        ProcessEvents();
        return W;
    }

    // The weighted line of the points MeasuredSeries keeps.
    static FitResult WeightedLine() {
        // These must stay in step with MeasuredSeries. Its third point (3, 6.4) is absent because
        // it has no Y error, which leaves four points.
        static const std::vector<Extended> X = {1, 2, 4, 5}, Y = {2.1L, 3.9L, 8.1L, 9.6L},
                                           DY = {0.1L, 0.2L, 0.2L, 0.5L};
        FitData Data;
        Data.X = StridedValues(X);
        Data.Y = StridedValues(Y);
        Data.YErrors = StridedValues(DY);
        // The tests compare coefficients with EXPECT_EQ and no tolerance, so another solver here
        // could differ in the last digits and fail them.
        return FindFitModel(FitLinear, FitSolver::NormalEquations)->Solve(Data, nullptr);
    }

    // Labels are compared as text, so the expected value goes through FormatCell and is rounded as
    // a cell would be.
    static QString Shown(const char* Name, Extended Value) {
        return QString::fromLatin1(Name) + QStringLiteral(" = ") +
               QString::fromStdString(FormatCell(Value));
    }
};

TEST_F(WeightedFitDialogTest, TheBoxIsForASeriesWithYErrors) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Plain = AddSeries(Frame, {{"1", "2"}, {"2", "4.1"}, {"3", "5.9"}});
    InFitExplorer(Plain, [&](TFitF& F) {
        EXPECT_EQ(F.WeightedBox->text(), "Weighted by Y errors");
        EXPECT_FALSE(F.WeightedBox->isEnabled());
        EXPECT_FALSE(F.WeightedBox->isChecked());
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
    MenuSeriesWindow& Measured = MeasuredSeries(Frame);
    Activate(Frame, Measured);
    InFitExplorer(Measured, [&](TFitF& F) {
        EXPECT_TRUE(F.WeightedBox->isEnabled());
        EXPECT_FALSE(F.WeightedBox->isChecked());
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
}

TEST_F(WeightedFitDialogTest, WeighsThePointsAtOnceAndShowsChiSquare) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& W = MeasuredSeries(Frame);
    Series& S = W.Record;
    const FitResult Expected = WeightedLine();
    // Filled inside the first dialog and compared in the second, so it has to outlive both
    // lambdas.
    std::array<Extended, 7> Unweighted{};
    InFitExplorer(W, [&](TFitF& F) {
        // Choosing the model fits at once; the coefficients are read on the next line without any
        // OK.
        ClickItem(F.Item(FitLinear));
        Unweighted = S.FitObj.Coef;
        EXPECT_FALSE(F.SpreadLabel->text().contains("chi^2"));
        // QTest::mouseClick aims at the widget's centre by default, which in a wide box can miss
        // the part a QCheckBox reacts to. The point (6, 11) lies near the left edge, by the
        // indicator.
        QTest::mouseClick(F.WeightedBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, 11));
        ASSERT_TRUE(S.FitObj.Weighted);
        EXPECT_EQ(F.CoefficientLabels[0]->text(), Shown("A", Expected.Parameters[0]));
        EXPECT_EQ(F.CoefficientLabels[1]->text(), Shown("B", Expected.Parameters[1]));
        EXPECT_TRUE(F.ErrorsLabel->text().startsWith(Shown("SE A", Expected.StandardErrors[0])))
            << F.ErrorsLabel->text().toStdString();
        const QString Spread = F.SpreadLabel->text();
        // The reduced value divides by the degrees of freedom: 4 weighted points less 2 parameters
        // gives 2. The one row left out is the third, without an error.
        EXPECT_TRUE(Spread.contains(Shown("chi^2", Expected.ResidualSumOfSquares) + "\n" +
                                    Shown("reduced chi^2", Expected.ResidualSumOfSquares / 2) +
                                    "\n" + Shown("rows left out", 1)))
            << Spread.toStdString();
        QTest::mouseClick(F.OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(S.FitObj.Weighted);
    EXPECT_EQ(S.FitObj.Coef[0], Expected.Parameters[0]);

    // Cancel puts the choice back, with the fit it had.
    InFitExplorer(W, [&](TFitF& F) {
        EXPECT_TRUE(F.WeightedBox->isChecked());
        // The box opens checked, so this click turns weighting off. The whole coefficient array
        // must equal the earlier unweighted fit while the dialog is still open; Cancel then has to
        // bring the weighted one back.
        QTest::mouseClick(F.WeightedBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, 11));
        EXPECT_FALSE(S.FitObj.Weighted);
        EXPECT_EQ(S.FitObj.Coef, Unweighted);
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(S.FitObj.Weighted);
    EXPECT_EQ(S.FitObj.Coef[0], Expected.Parameters[0]);
}

TEST_F(WeightedFitDialogTest, TheChoiceIsUndoneAndRedoneWithTheFit) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& W = MeasuredSeries(Frame);
    Series& S = W.Record;
    InFitExplorer(W, [&](TFitF& F) {
        ClickItem(F.Item(FitLinear));
        QTest::mouseClick(F.OKBtn, Qt::LeftButton);
    });
    const std::array<Extended, 7> Unweighted = S.FitObj.Coef;
    // Drops the steps made by building the series and by the first fit, so the count of 1 below
    // belongs to the second dialog alone.
    Doc().History.Clear();
    InFitExplorer(W, [&](TFitF& F) {
        QTest::mouseClick(F.WeightedBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, 11));
        QTest::mouseClick(F.OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(Doc().History.CanUndo());
    EXPECT_EQ(Doc().History.UndoCount(), 1u);
    const std::array<Extended, 7> Weighted = S.FitObj.Coef;
    EXPECT_NE(Weighted, Unweighted);
    Frame.UndoStep();
    EXPECT_FALSE(S.FitObj.Weighted);
    EXPECT_EQ(S.FitObj.Coef, Unweighted);
    // The stored result is checked beside the flag and the coefficients, since undo has to move
    // all three together.
    EXPECT_FALSE(S.FitObj.Result().Weighted);
    Frame.RedoStep();
    EXPECT_TRUE(S.FitObj.Weighted);
    EXPECT_EQ(S.FitObj.Coef, Weighted);
    EXPECT_TRUE(S.FitObj.Result().Weighted);
}

TEST_F(WeightedFitDialogTest, ErrorsAreAbsoluteIsAPreferenceTheExplorerFollows) {
    // The preference lives outside the dialogs and the series, so the test sets its starting value
    // itself and sets it to false again before the last part.
    SetFitErrorsAbsolute(false);
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& W = MeasuredSeries(Frame);
    // Set on the record directly, so the explorer opens with weighting already chosen and a click
    // on the model gives a weighted fit.
    W.Record.FitObj.Weighted = true;
    const FitResult Expected = WeightedLine();
    TPreferF& Preferences = TPreferF::Instance(Frame);
    WithDialog<TPreferF>(
        [&](TPreferF& D) {
            EXPECT_EQ(D.ErrorsAbsolute1->text(), "Errors are absolute");
            EXPECT_FALSE(D.ErrorsAbsolute1->isChecked());
            // Ticking the box is followed by OK before FitErrorsAbsolute is read, so the test
            // covers the dialog storing the choice.
            D.ErrorsAbsolute1->setChecked(true);
            QTest::mouseClick(D.OKBtn, Qt::LeftButton);
        },
        [&] { Preferences.Execute(); });
    EXPECT_TRUE(FitErrorsAbsolute());
    InFitExplorer(W, [&](TFitF& F) {
        ClickItem(F.Item(FitLinear));
        // Both kinds of standard error come from the same solved result; the preference decides
        // which one the label shows. Cancel drops the fit, so the second opening repeats the same
        // steps with the other setting.
        EXPECT_TRUE(
            F.ErrorsLabel->text().startsWith(Shown("SE A", Expected.AbsoluteStandardErrors[0])))
            << F.ErrorsLabel->text().toStdString();
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
    SetFitErrorsAbsolute(false);
    InFitExplorer(W, [&](TFitF& F) {
        ClickItem(F.Item(FitLinear));
        EXPECT_TRUE(F.ErrorsLabel->text().startsWith(Shown("SE A", Expected.StandardErrors[0])));
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
}

} // namespace
} // namespace tessel::ui::test
