// A series fitted weighted by the errors in its grid: which rows the fit
// takes, with which errors, and what its report says.
#include "core/equation_fit_model.h"
#include "core/equation_with_errors.h"
#include "core/fit_model_registry.h"
#include "core/fit_report_text.h"
#include "core/graph_file.h"
#include "core/series.h"
#include "core/value_with_error.h"
#include "test_support.h"

#include <cmath>
#include <string>
#include <vector>

namespace tessel {
namespace {

using test::MakeSeries;

class WeightedSeriesFitTest : public test::CoreTest {};

// Rows out of X order; row 3 has no Y error and row 5 an error of 0.
SeriesHandle MeasuredSeries() {
    // The cells are X and Y. With X out of order, errors that did not move along with their rows
    // during sorting would end up at the wrong points.
    auto S = MakeSeries(7, {{"3", "9.8"},
                            {"1", "1.2"},
                            {"5", "25.9"},
                            {"2", "4.1"},
                            {"4", "15.7"},
                            {"6", "36.5"},
                            {"7", "48.2"}});
    S->SetErrorShapes({ErrorShape::Symmetric, ErrorShape::Symmetric});
    const int DY = S->ColumnOf(ColumnKind::YError), DX = S->ColumnOf(ColumnKind::XError);
    const std::vector<const char*> YErrors = {"0.3", "0.1", "", "0.2", "0", "0.6", "0.9"};
    for (int Row = 1; Row <= 7; ++Row) {
        // An empty text leaves the cell untouched, so row 3 (x = 5) has no error at all, while row
        // 5 (x = 4) has a real 0. The two are different cases that must both be left out.
        if (*YErrors[std::size_t(Row - 1)] != '\0')
            S->SetCell(DY, Row, YErrors[std::size_t(Row - 1)]);
        // The X error follows the row, not X: row 1, with x = 3, gets 0.05. A mix-up of rows
        // therefore changes the fit.
        S->SetCellValue(DX, Row, Extended(Row) / 20);
    }
    // The cells reach the points a fit uses through this call, so a test that changes cells later
    // has to call it again.
    S->GridToData();
    return S;
}

// The points of MeasuredSeries the weighted fit takes, in ascending X, with
// their errors.
struct Kept {
    // Sorted from the rows 2, 4, 1, 6, 7, so the X errors read 2/20, 4/20, 1/20, 6/20, 7/20. The
    // four lists must stay in step. The literals round to the same values as Row / 20, which the
    // comparisons for equality need.
    std::vector<Extended> X = {1, 2, 3, 6, 7};
    std::vector<Extended> Y = {1.2L, 4.1L, 9.8L, 36.5L, 48.2L};
    std::vector<Extended> DY = {0.1L, 0.2L, 0.3L, 0.6L, 0.9L};
    std::vector<Extended> DX = {0.1L, 0.2L, 0.05L, 0.3L, 0.35L};
    // Tests call this on a temporary Kept, which lives until the end of the full expression, so
    // its vectors outlast the Solve call they are passed to.
    FitData Data(bool WithX) const {
        FitData D;
        D.X = StridedValues(X);
        D.Y = StridedValues(Y);
        D.YErrors = StridedValues(DY);
        // Without this XErrors stays empty, and the fit has the errors in Y alone.
        if (WithX) D.XErrors = StridedValues(this->DX);
        return D;
    }
};

TEST_F(WeightedSeriesFitTest, TakesTheRowsWithAnErrorAboveZeroWithTheirOwnErrors) {
    auto S = MeasuredSeries();
    S->FitObj.FitType = FitQuad;
    S->FitObj.Weighted = true;
    S->FitObj.RunFit();
    ASSERT_TRUE(S->FitObj.FitOk);
    const FitResult& R = S->FitObj.Result();
    EXPECT_TRUE(R.Weighted);
    // Rows 3 and 5 are left out, which leaves 5 of the 7 points.
    EXPECT_EQ(R.LeftOut, 2);
    EXPECT_EQ(R.Count, 5);
    // The built-in quadratic is expected to use the Y errors alone, hence Data(false), though the
    // series has X errors too.
    FitResult Expected =
        FindFitModel(FitQuad, FitSolver::NormalEquations)->Solve(Kept().Data(false), nullptr);
    Expected.LeftOut = 2;
    // Equality to the last bit holds if the series hands over the same points in the same order;
    // sums taken in another order could round differently.
    EXPECT_EQ(R.Parameters, Expected.Parameters);
    EXPECT_EQ(R.ResidualSumOfSquares, Expected.ResidualSumOfSquares);
    // Every complete point shows its fitted value, those left out too.
    for (int I = 0; I < S->ValidCount; ++I)
        EXPECT_TRUE(S->Points[std::size_t(I)].YFitValid) << I;

    const std::vector<StatisticLine> Scaled = StatisticLines(S->FitObj);
    const std::vector<StatisticLine> Absolute = StatisticLines(S->FitObj, ErrorScaling::Absolute);
    ASSERT_EQ(Scaled.size(), 9u);
    const std::vector<std::string> Tail = {"degrees of freedom", "chi^2", "reduced chi^2",
                                           "rows left out"};
    // The last four lines start at index 5. The first three are the standard errors of the
    // coefficients, checked below.
    for (std::size_t I = 0; I < Tail.size(); ++I)
        EXPECT_EQ(Scaled[5 + I].Name, Tail[I]);
    EXPECT_EQ(Scaled[6].Value, R.ResidualSumOfSquares);
    // 5 points less 3 coefficients leave 2 degrees of freedom.
    EXPECT_EQ(Scaled[7].Value, R.ResidualSumOfSquares / 2);
    EXPECT_EQ(Scaled[8].Value, 2);
    for (std::size_t J = 0; J < 3; ++J) {
        EXPECT_EQ(Scaled[J].Value, R.StandardErrors[J]);
        EXPECT_EQ(Absolute[J].Value, R.AbsoluteStandardErrors[J]);
        EXPECT_NE(Scaled[J].Value, Absolute[J].Value);
    }
}

// The counterpart of the quadratic above: a typed equation has to receive the X errors of the
// grid, in the order of the sorted points.
TEST_F(WeightedSeriesFitTest, ATypedEquationTakesTheXErrorsToo) {
    auto S = MeasuredSeries();
    auto Model = EquationFitModel::FromText("a*x^2 + b", {});
    ASSERT_NE(Model, nullptr);
    S->FitObj.FitType = FitUserEquation;
    S->FitObj.SetModel(Model);
    S->FitObj.Weighted = true;
    S->FitObj.RunFit();
    ASSERT_TRUE(S->FitObj.FitOk);
    FitResult Expected = Model->Solve(Kept().Data(true), nullptr);
    // The model sees just the points it is given; how many rows were left out is known to the
    // series, so the count is filled in before the results are compared whole.
    Expected.LeftOut = 2;
    EXPECT_EQ(S->FitObj.Result(), Expected);
    // Guards against both fits ignoring the X errors, in which case the comparison above would
    // pass as well.
    EXPECT_NE(S->FitObj.Result().Parameters, Model->Solve(Kept().Data(false), nullptr).Parameters);
}

TEST_F(WeightedSeriesFitTest, WithoutYErrorsTheSeriesIsFittedAsAlways) {
    auto S = MakeSeries(4, {{"1", "2"}, {"2", "3.9"}, {"3", "6.2"}, {"4", "7.9"}});
    auto Plain = MakeSeries(4, {{"1", "2"}, {"2", "3.9"}, {"3", "6.2"}, {"4", "7.9"}});
    S->FitObj.FitType = Plain->FitObj.FitType = FitLinear;
    // Asking for weights is not enough: with no Y errors in the series the result has to say it is
    // unweighted and equal the plain fit in every compared value.
    S->FitObj.Weighted = true;
    S->FitObj.RunFit();
    Plain->FitObj.RunFit();
    EXPECT_FALSE(S->FitObj.Result().Weighted);
    EXPECT_EQ(S->FitObj.Result(), Plain->FitObj.Result());
    EXPECT_EQ(S->FitObj.Coef, Plain->FitObj.Coef);
}

TEST_F(WeightedSeriesFitTest, TooFewRowsWithErrorsRefuseTheFitAndKeepTheLastOne) {
    auto S = MeasuredSeries();
    S->FitObj.FitType = FitCubic;
    // An unweighted cubic through all seven points succeeds first, so that there is a fit to keep.
    S->FitObj.RunFit();
    ASSERT_TRUE(S->FitObj.FitOk);
    const auto Before = S->FitObj.Coef;
    const int DY = S->ColumnOf(ColumnKind::YError);
    // Rows 3 and 5 already drop out; without rows 1 and 2 just rows 4, 6 and 7 remain, three
    // points for the four coefficients of a cubic.
    for (const int Row : {1, 2})
        S->ClearCell(DY, Row);
    S->GridToData();
    const int BeepsBefore = Beeps;
    S->FitObj.Weighted = true;
    S->FitObj.RunFit();
    // A refused fit clears FitOk but leaves Coef as it was, so Coef alone does not tell whether
    // the last run succeeded. The user hears one beep.
    EXPECT_FALSE(S->FitObj.FitOk);
    EXPECT_EQ(S->FitObj.LastRefusal, FitRefusal::TooFewPoints);
    EXPECT_EQ(S->FitObj.Coef, Before);
    EXPECT_EQ(Beeps, BeepsBefore + 1);
}

// The chart's equation line gives a weighted fit's errors as asked; an
// unweighted fit's are the same either way.
TEST_F(WeightedSeriesFitTest, TheEquationLineGivesTheErrorsAsAsked) {
    auto S = MeasuredSeries();
    S->FitObj.FitType = FitLinear;
    S->FitObj.RunFit();
    // This fit is still unweighted, so the choice of scaling may not change a character.
    EXPECT_EQ(LegendEquationLineWithErrors(S->FitObj, ErrorScaling::Absolute),
              LegendEquationLineWithErrors(S->FitObj));
    S->FitObj.Weighted = true;
    S->FitObj.RunFit();
    const FitResult& R = S->FitObj.Result();
    const std::string Scaled = LegendEquationLineWithErrors(S->FitObj);
    const std::string Absolute = LegendEquationLineWithErrors(S->FitObj, ErrorScaling::Absolute);
    // Looks for the slope together with its error as one piece of text, since rounding the value
    // depends on the error it is quoted with.
    EXPECT_NE(Scaled.find(ValueWithError(R.Parameters[1], R.StandardErrors[1])), std::string::npos)
        << Scaled;
    EXPECT_NE(Absolute.find(ValueWithError(R.Parameters[1], R.AbsoluteStandardErrors[1])),
              std::string::npos)
        << Absolute;
    EXPECT_NE(Scaled, Absolute);
}

// A chart saved with a weighted fit opens with the same fit: the errors and
// the choice are read before the fit is run again.
TEST_F(WeightedSeriesFitTest, AGraphFileReopensWithTheWeightedFit) {
    auto S = MeasuredSeries();
    S->FitObj.FitType = FitQuad;
    S->FitObj.Weighted = true;
    S->Look.Style = StyleFit;
    S->FitObj.RunFit();
    ASSERT_TRUE(S->FitObj.Result().Weighted);
    TDocument Back;
    // The chart goes through its file text in memory, with no file on disk.
    ASSERT_TRUE(ReadGraphText(Back, GraphFileText(Doc())).Ok);
    const Series& B = *Back.SeriesList()[0];
    EXPECT_TRUE(B.FitObj.Weighted);
    EXPECT_TRUE(B.FitObj.Result().Weighted);
    // Exact equality needs the points and their errors to come through the text without loss,
    // since the fit is run again on opening.
    EXPECT_EQ(B.FitObj.Coef, S->FitObj.Coef);
    // The blank error and the error of 0 must both still be left out after reading.
    EXPECT_EQ(B.FitObj.Result().LeftOut, 2);
}

} // namespace
} // namespace tessel
