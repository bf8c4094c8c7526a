/*
 * Checks the legend line that gives a fit's equation together with the standard error of each
 * coefficient. Each test fills a small series, chooses a fit type, runs the fit and compares the
 * whole line with a text worked out by hand. The choice of type and the run are separate steps,
 * and the last test looks at the line before each of them.
 */
#include "core/equation_with_errors.h"
#include "core/fit_obj.h"
#include "core/fit_report_text.h"
#include "core/number_text.h"
#include "core/value_with_error.h"
#include "test_support.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace tessel::test {
namespace {

using EquationWithErrorsTest = CoreTest;

// Lets the expected texts be typed with a plain +-. Each search starts again from the front, so
// the loop ends only if PlusMinus does not itself contain that pair.
std::string WithSign(std::string Text) {
    for (std::size_t At; (At = Text.find("+-")) != std::string::npos;)
        Text.replace(At, 2, PlusMinus);
    return Text;
}

// Y = 2, 4, 5, 4, 5 at X = 1..5: A = 2.2, B = 0.6, residual variance 0.8,
// SE B = sqrt(0.8 / 10) = 0.283, SE A = sqrt(0.8 * (1/5 + 9/10)) = 0.938.
TEST_F(EquationWithErrorsTest, EachCoefficientWithItsStandardError) {
    // R^2 follows from the residual sum 2.4 and the total sum 6 about the mean 4: 1 - 2.4 / 6 =
    // 0.6.
    SeriesHandle S = MakeSeries(5, {{"1", "2"}, {"2", "4"}, {"3", "5"}, {"4", "4"}, {"5", "5"}});
    S->FitObj.FitType = FitLinear;
    S->FitObj.RunFit();
    ASSERT_TRUE(S->FitObj.FitOk);
    EXPECT_EQ(LegendEquationLineWithErrors(S->FitObj),
              WithSign("Y = A + B*X   A = 2.20 +- 0.94   B = 0.60 +- 0.28   R^2 = .6"));
}

// The same line through ln Y: A's error is that of ln A.
TEST_F(EquationWithErrorsTest, AFitToLnYGivesTheErrorOfLnA) {
    SeriesHandle S = MakeSeries(5, {});
    const int LnY[] = {2, 4, 5, 4, 5};
    for (int R = 1; R <= 5; ++R) {
        S->SetCellValue(Series::ColX, R, R);
        // Storing e^2, e^4 and so on makes ln Y the 2, 4, 5, 4, 5 of the test above, so the errors
        // must match too.
        S->SetCellValue(Series::ColY, R, std::exp(Extended(LnY[R - 1])));
    }
    S->FitObj.FitType = FitExponential;
    S->FitObj.RunFit();
    ASSERT_TRUE(S->FitObj.FitOk);
    // A is about e^2.2 and has no short decimal form, so its text is taken from the fit, without
    // the leading blanks of a cell.
    const std::string A = FormatCell(S->FitObj.Coef[0]);
    EXPECT_EQ(
        LegendEquationLineWithErrors(S->FitObj),
        WithSign("Y = A*e^(B*X)   A = " + A.substr(A.find_first_not_of(' ')) +
                 "   ln A = 2.20 +- 0.94   B = 0.60 +- 0.28   R^2 = " +
                 FormatCell(S->FitObj.Coef[TFitObj::R2Index])
                     .substr(FormatCell(S->FitObj.Coef[TFitObj::R2Index]).find_first_not_of(' '))));
}

// Two points leave no degrees of freedom: the errors are undefined.
TEST_F(EquationWithErrorsTest, NoDegreesOfFreedomLeaveTheErrorsUndefined) {
    SeriesHandle S = MakeSeries(2, {{"1", "2"}, {"2", "4"}});
    S->FitObj.FitType = FitLinear;
    S->FitObj.RunFit();
    ASSERT_TRUE(S->FitObj.FitOk);
    EXPECT_EQ(LegendEquationLineWithErrors(S->FitObj),
              WithSign("Y = A + B*X   A = 0 +- undefined   B = 2 +- undefined   R^2 = 1"));
}

TEST_F(EquationWithErrorsTest, WithoutAFitAsTheLineWithoutErrors) {
    SeriesHandle S = MakeSeries(2, {{"1", "2"}, {"2", "4"}});
    // With no type chosen the line is empty; with a type but no run it falls back to the plain
    // line.
    EXPECT_EQ(LegendEquationLineWithErrors(S->FitObj), "");
    S->FitObj.FitType = FitLinear;
    EXPECT_EQ(LegendEquationLineWithErrors(S->FitObj), LegendEquationLine(S->FitObj));
}

} // namespace
} // namespace tessel::test
