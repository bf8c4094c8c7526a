// Equations typed by the user as the model of a series: fitted by
// Levenberg-Marquardt, evaluated within the formula's domain, refused with
// the solver's reason, and the variance of their fitted values.
#include "core/equation_fit_model.h"
#include "core/fit_model_registry.h"
#include "core/lm_solver.h"
#include "test_support.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace tessel {
namespace {

using EquationFitModelTest = test::CoreTest;

// 21 significant digits are enough for a number with a 64-bit significand to be read back as the
// same number, so the text form of a cell costs the test data no precision.
std::string Text(Extended V) {
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%.21Lg", V);
    return Buffer;
}

// Count points of Y = F(X) at X = First, First + Step, ...
SeriesHandle SeriesOf(int Count, Extended First, Extended Step,
                      const std::function<Extended(Extended)>& F) {
    std::vector<test::Row> Rows;
    for (int I = 0; I < Count; ++I) {
        // Each X is computed from First afresh rather than by adding Step repeatedly, so rounding
        // does not build up along the series.
        const Extended X = First + Step * I;
        Rows.push_back({Text(X), Text(F(X))});
    }
    return test::MakeSeries(Count, Rows);
}

// Without Starts the model gets an empty list and chooses its own start values. The check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value; after a failure the
// caller still receives the null pointer.
std::shared_ptr<const EquationFitModel> ModelOf(const std::string& Formula,
                                                std::vector<EquationParameter> Starts = {}) {
    auto Model = EquationFitModel::FromText(Formula, std::move(Starts));
    EXPECT_NE(Model, nullptr) << Formula;
    return Model;
}

// Both steps are needed: the fit type selects the kind of fit, and the model brings the formula,
// which the type alone cannot supply.
void UseEquation(TFitObj& Fit, std::shared_ptr<const EquationFitModel> Model) {
    Fit.FitType = FitUserEquation;
    Fit.SetModel(std::move(Model));
}

TEST_F(EquationFitModelTest, IsRegisteredAsFitTypeNine) {
    EXPECT_EQ(int(FitUserEquation), 9);
    EXPECT_EQ(FitTypeName(FitUserEquation), "Equation");
    EXPECT_EQ(FitTypeName(FitLinear), FitEquations[FitLinear].Caption);
    EXPECT_TRUE(IsKnownFitType(FitUserEquation));
    EXPECT_TRUE(FitTypeHasOwnModel(FitUserEquation));
    EXPECT_FALSE(FitTypeHasOwnModel(FitCubic));
    // 10 and -1 are the nearest values outside the range that ends at type 9.
    EXPECT_FALSE(IsKnownFitType(10));
    EXPECT_FALSE(IsKnownFitType(-1));
    // No constant model: each series holds its own formula.
    EXPECT_EQ(FindFitModel(FitUserEquation, FitSolver::NormalEquations), nullptr);
}

// X runs from 0 to 9.75, a little over three decay lengths of 3, so the curve flattens enough to
// tell the offset c from the amplitude a.
TEST_F(EquationFitModelTest, ADecayWithOffsetIsFittedFromStartsOfOne) {
    auto S = SeriesOf(40, 0, 0.25L, [](Extended X) { return 5 * std::exp(-X / 3) + 2; });
    TFitObj& Fit = S->FitObj;
    UseEquation(Fit, ModelOf("y = a*exp(-x/b)+c"));
    Fit.RunFit();
    ASSERT_TRUE(Fit.FitOk) << Fit.LastRefusalText;
    const FitResult& R = Fit.Result();
    ASSERT_EQ(R.ParameterCount(), 3u);
    EXPECT_NEAR(double(R.Parameters[0]), 5, 1e-12);
    EXPECT_NEAR(double(R.Parameters[1]), 3, 1e-12);
    EXPECT_NEAR(double(R.Parameters[2]), 2, 1e-12);
    EXPECT_TRUE(R.R2Defined);
    EXPECT_GT(R.R2, 1 - 1e-15L);
    EXPECT_EQ(R.Count, 40);
    // 40 points less 3 free parameters.
    EXPECT_EQ(R.DegreesOfFreedom, 37);
    EXPECT_GT(R.Iterations, 0);
    EXPECT_EQ(R.StandardErrors.size(), 3u);
    // The correlations are a full 3 by 3 matrix stored flat.
    EXPECT_EQ(R.Correlations.size(), 9u);
    EXPECT_TRUE(S->FitPresent);
    // The fitted values are the formula's at the fitted parameters, the
    // built-in coefficients untouched.
    const Formula& F = EquationModelOf(Fit)->Parsed();
    for (int I = 0; I < S->ValidCount; ++I) {
        const Tdata& P = S->Points[std::size_t(I)];
        ASSERT_TRUE(P.YFitValid);
        // Exact equality is meant: the stored value must come from the same evaluation with the
        // same parameters, so not even the last bit may differ.
        EXPECT_EQ(P.YFit, F.Evaluate(P.X, R.Parameters).Y);
    }
    EXPECT_EQ(Fit.YFIT(7.5L), F.Evaluate(7.5L, R.Parameters).Y);
    EXPECT_TRUE(Fit.InDomain);
    for (const Extended C : Fit.Coef)
        EXPECT_EQ(C, 0);
}

// The flag in each start marks a fixed parameter. Here c is held at 1.5, the offset the data were
// made with, so a and b can still reach 4 and 2 exactly.
TEST_F(EquationFitModelTest, AFixedParameterStaysAtItsStart) {
    auto S = SeriesOf(30, 0, 0.5L, [](Extended X) { return 4 * std::exp(-X / 2) + 1.5L; });
    TFitObj& Fit = S->FitObj;
    UseEquation(Fit, ModelOf("a*exp(-x/b)+c", {{3, false}, {1, false}, {1.5L, true}}));
    Fit.RunFit();
    ASSERT_TRUE(Fit.FitOk) << Fit.LastRefusalText;
    EXPECT_EQ(Fit.Result().Parameters[2], 1.5L);
    EXPECT_EQ(Fit.Result().StandardErrors[2], 0);
    // A fixed parameter does not use up a degree of freedom: 30 points less the 2 free ones leaves
    // 28.
    EXPECT_EQ(Fit.Result().DegreesOfFreedom, 28);
    EXPECT_NEAR(double(Fit.Result().Parameters[0]), 4, 1e-12);
    EXPECT_NEAR(double(Fit.Result().Parameters[1]), 2, 1e-12);
}

// A refused fit beeps, says why, and keeps the last result.
TEST_F(EquationFitModelTest, ARefusedFitSaysWhyAndKeepsTheLastResult) {
    auto S = SeriesOf(10, 1, 1, [](Extended X) { return 2 * X + 1; });
    TFitObj& Fit = S->FitObj;
    UseEquation(Fit, ModelOf("a + b*x"));
    Fit.RunFit();
    ASSERT_TRUE(Fit.FitOk);
    // These copies are taken after a good fit, so that each refusal below can be compared with the
    // state it must leave alone.
    const FitResult Before = Fit.Result();
    const auto Shown = test::GridRows(*S, 10);
    struct Case {
        std::string Formula;
        std::vector<EquationParameter> Starts;
        FitRefusal Refusal;
        LmStatus Status;
    };
    // In a*b*x only the product is determined, so the columns for a and b are proportional. With a
    // = 0, ln(a - x) asks for ln(-1) at the first point. The long sum has 11 parameters, a to k,
    // for 10 points.
    for (const Case& C : {
             Case{"a*b*x + c", {}, FitRefusal::RankDeficient, LmStatus::RankDeficient},
             Case{
                 "ln(a - x) + b", {{0, false}}, FitRefusal::Domain, LmStatus::OutsideDomainAtStart},
             Case{"a*x + b*x^2 + c*x^3 + d + e*sin(x) + f*cos(x) + g*x^4 + h*x^5 + i*x^6 + j*x^7 + "
                  "k*x^8",
                  {},
                  FitRefusal::TooFewPoints,
                  LmStatus::TooFewPoints},
             Case{"a*x", {{1, false}}, FitRefusal::None, LmStatus::Converged},
         }) {
        if (C.Refusal == FitRefusal::None) continue;
        // Cleared for each case, so that the count of 1 below belongs to this fit alone.
        Beeps = 0;
        UseEquation(Fit, ModelOf(C.Formula, C.Starts));
        Fit.RunFit();
        EXPECT_FALSE(Fit.FitOk) << C.Formula;
        EXPECT_EQ(Fit.LastRefusal, C.Refusal) << C.Formula;
        // rfind from position 0 tests for a prefix: the status text must come first, but details
        // such as the point may follow it.
        EXPECT_EQ(Fit.LastRefusalText.rfind(LmStatusText(C.Status), 0), 0u) << Fit.LastRefusalText;
        EXPECT_EQ(Beeps, 1);
        EXPECT_TRUE(Fit.Result() == Before) << C.Formula;
        EXPECT_EQ(test::GridRows(*S, 10), Shown);
    }
    // The start outside the domain names the first point and the reason.
    UseEquation(Fit, ModelOf("ln(a - x)", {{1.5L, false}}));
    // With a = 1.5 the first point, X = 1, gives ln(0.5) and is accepted; the second, X = 2, gives
    // ln(-0.5). Points are counted from 1 in the message.
    Fit.RunFit();
    EXPECT_EQ(Fit.LastRefusalText, std::string(LmStatusText(LmStatus::OutsideDomainAtStart)) +
                                       " (point 2: log of a non-positive number)");
}

TEST_F(EquationFitModelTest, OutsideTheFormulasDomainTheFittedValueIsOutside) {
    auto S = SeriesOf(10, 1, 1, [](Extended X) { return 3 * std::log(X); });
    TFitObj& Fit = S->FitObj;
    UseEquation(Fit, ModelOf("a*ln(x)"));
    Fit.RunFit();
    ASSERT_TRUE(Fit.FitOk);
    // The 0 is a placeholder and could also be a real fitted value, so a caller has to read
    // InDomain to tell the two apart.
    EXPECT_EQ(Fit.YFIT(-1), 0);
    EXPECT_FALSE(Fit.InDomain);
    // At x = e the logarithm is 1 and the value is a itself. The flag is set again, so it
    // describes the latest evaluation and does not stay false after an earlier miss.
    EXPECT_NEAR(double(Fit.YFIT(std::exp(Extended(1)))), 3, 1e-15);
    EXPECT_TRUE(Fit.InDomain);
    // A count of parameters other than the formula's is outside too.
    bool Inside = true;
    // The formula has the single parameter a, so two values do not match it.
    const std::vector<Extended> Two = {1, 2};
    EXPECT_EQ(EquationModelOf(Fit)->Evaluate(2, Two, Inside), 0);
    EXPECT_FALSE(Inside);
}

// The variance of a straight line's fitted value: s^2 (1/n + (x - xbar)^2 / Sxx).
TEST_F(EquationFitModelTest, TheVarianceOfAFittedValueIsThatOfTheLine) {
    const std::vector<Extended> Ys = {1.1L, 2.9L, 5.2L, 6.8L, 9.1L, 11.2L};
    std::vector<test::Row> Rows;
    for (std::size_t I = 0; I < Ys.size(); ++I)
        Rows.push_back({Text(Extended(I)), Text(Ys[I])});
    auto S = test::MakeSeries(int(Ys.size()), Rows);
    TFitObj& Fit = S->FitObj;
    UseEquation(Fit, ModelOf("a + b*x"));
    Fit.RunFit();
    ASSERT_TRUE(Fit.FitOk);
    // The X are 0 to 5: their mean is 15 / 6 = 2.5, and the squared distances 6.25, 2.25 and 0.25,
    // each occurring twice, add up to 17.5.
    const Extended N = Extended(Ys.size()), XBar = 2.5L, Sxx = 17.5L;
    // The residual variance divides by the degrees of freedom, which are N less the line's two
    // parameters.
    const Extended S2 = Fit.Result().ResidualSumOfSquares / (N - 2);
    const EquationFitModel& Model = *EquationModelOf(Fit);
    // At 2.5, the mean, the slope term vanishes and s^2 / n is left; -3 and 7 lie beyond the data,
    // where that term dominates.
    for (const Extended X : {-3.0L, 0.0L, 2.5L, 7.0L}) {
        const Extended Expected = S2 * (1 / N + (X - XBar) * (X - XBar) / Sxx);
        // Comparing the ratio with 1 makes the tolerance relative, whatever the size of the
        // variance.
        EXPECT_NEAR(double(Model.FittedValueVariance(Fit.Result(), X) / Expected), 1, 1e-14) << X;
    }
    // No standard errors, no variance.
    EXPECT_TRUE(std::isnan(Model.FittedValueVariance(FitResult{}, 1)));
}

TEST_F(EquationFitModelTest, AFormulaThatCannotBeReadMakesNoModel) {
    std::string Message;
    int Column = 0;
    // Columns count from 1: "a" and "*" take the first two, so the unknown name starts at 3.
    EXPECT_EQ(EquationFitModel::FromText("a*ep(x)", {}, &Message, &Column), nullptr);
    EXPECT_EQ(Message, "unknown function 'ep' at column 3");
    EXPECT_EQ(Column, 3);
}

} // namespace
} // namespace tessel
