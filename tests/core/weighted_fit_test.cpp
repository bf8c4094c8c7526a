// Fits weighted by the errors of the points, against exact weighted
// least-squares solutions of the same values worked out in rational
// arithmetic (exact_rational.h).
#include "core/builtin_fit_model.h"
#include "core/equation_fit_model.h"
#include "core/fit_equations.h"
#include "core/fit_model_registry.h"
#include "core/fit_statistics.h"
#include "core/student_t.h"
#include "exact_rational.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessel {
namespace {

using test::ExactFit;
using test::Rational;

// Computed agrees with the exact value to Digits significant digits.
void ExpectDigits(Extended Computed, const Rational& Exact, int Digits, const std::string& What) {
    // The tolerance is relative to the exact value: 14 digits of a value near 2 allow a difference
    // of about 2e-14. An exact value of 0 therefore demands a computed 0, and a computed value
    // that is no number fails, since its comparison is false.
    const Extended E = Exact.Value();
    EXPECT_LE(std::fabs(Computed - E), std::pow(10.0L, -Digits) * std::fabs(E))
        << What << ": " << double(Computed) << " against " << double(E);
}

// Takes over the binary values as they are: 1.3L becomes the fraction the long double holds, not
// 13/10. The exact solution is thus that of the very numbers the solver gets, and the rounding of
// the literals does not count against it.
std::vector<Rational> Exactly(const std::vector<Extended>& Values) {
    std::vector<Rational> R;
    for (const Extended V : Values)
        R.push_back(Rational::Of(V));
    return R;
}

// 1 / e^2 of each error e.
std::vector<Rational> WeightsOf(const std::vector<Extended>& Errors) {
    // Squares and divides in rational arithmetic, so the weights carry no rounding of their own;
    // an error near 0.05 gives a weight near 400. No error may be 0 here, as it is divided by.
    std::vector<Rational> W;
    for (const Extended E : Errors) {
        const Rational R = Rational::Of(E);
        W.push_back(Rational(1) / (R * R));
    }
    return W;
}

// With DX left out, XErrors is made from an empty vector, which is how these tests ask for a fit
// with errors in Y alone.
FitData DataOf(const std::vector<Extended>& X, const std::vector<Extended>& Y,
               const std::vector<Extended>& DY, const std::vector<Extended>& DX = {}) {
    FitData Data;
    Data.X = StridedValues(X);
    Data.Y = StridedValues(Y);
    Data.YErrors = StridedValues(DY);
    Data.XErrors = StridedValues(DX);
    return Data;
}

// The standard errors of Fit against Exact: scaled by the reduced chi^2 and
// as the errors make them.
void ExpectStandardErrors(const FitResult& Fit, const ExactFit& Exact, int Digits) {
    // A failed ASSERT leaves this helper but not the test that called it; here it keeps the loop
    // below from reading past the end of the error vectors.
    ASSERT_TRUE(Fit.Weighted);
    const std::size_t P = Exact.Coef.size();
    ASSERT_EQ(Fit.StandardErrors.size(), P);
    ASSERT_EQ(Fit.AbsoluteStandardErrors.size(), P);
    // Chi^2 over the degrees of freedom. Both counts are made signed before the subtraction; the
    // quadratic below has 9 points and 3 coefficients, so chi^2 is divided by 6.
    const Rational Reduced = Exact.ChiSquare / Rational(std::int64_t(Fit.Count) - std::int64_t(P));
    for (std::size_t J = 0; J < P; ++J) {
        const Extended Scaled = Fit.StandardErrors[J], Absolute = Fit.AbsoluteStandardErrors[J];
        // Squares are compared because a square root would leave the rational numbers. The
        // variance of coefficient J is the diagonal element J of the inverse matrix, times the
        // reduced chi^2 when the errors are scaled.
        ExpectDigits(Scaled * Scaled, Reduced * Exact.Inverse[J][J], Digits,
                     "scaled SE^2 " + std::to_string(J));
        // Here the errors are taken at their word, so the diagonal element stands alone, without
        // the reduced chi^2.
        ExpectDigits(Absolute * Absolute, Exact.Inverse[J][J], Digits,
                     "absolute SE^2 " + std::to_string(J));
    }
}

// A quadratic with errors growing along X.
const std::vector<Extended> QuadX = {0.5L, 1, 1.5L, 2, 2.5L, 3, 3.5L, 4, 4.5L};
const std::vector<Extended> QuadY = {1.3L, 1.42L, 1.81L, 1.92L, 2.43L, 2.61L, 3.22L, 3.38L, 4.1L};
// The weights run from 1 / 0.05^2 = 400 down to 1 / 0.3^2, about 11, so a solver that ignored them
// or used 1 / e in their place would miss the exact solution.
const std::vector<Extended> QuadDY = {0.05L, 0.06L, 0.07L, 0.08L, 0.1L, 0.12L, 0.15L, 0.2L, 0.3L};

// The parameter is the solver: the same points have to give the same digits through the normal
// equations and through the accurate solver.
class WeightedQuadratic : public ::testing::TestWithParam<FitSolver> {};

TEST_P(WeightedQuadratic, AgreesWithTheExactWeightedSolution) {
    // The design has the columns 1, x, x^2, so Coef[J] belongs to the power J, the order in which
    // Fit.Parameters is read below.
    const ExactFit Exact = test::ExactWeightedFit(test::PolynomialDesign(Exactly(QuadX), 2),
                                                  Exactly(QuadY), WeightsOf(QuadDY));
    const FitResult Fit =
        FindFitModel(FitQuad, GetParam())->Solve(DataOf(QuadX, QuadY, QuadDY), nullptr);
    ASSERT_EQ(Fit.Outcome, FitOutcome::Fitted);
    // With these moderate weights neither solver may report lost digits; the test with one huge
    // weight further down covers the opposite case.
    EXPECT_FALSE(Fit.Report.Inaccurate);
    for (std::size_t J = 0; J < 3; ++J)
        ExpectDigits(Fit.Parameters[J], Exact.Coef[J], 14, "coefficient " + std::to_string(J));
    ExpectDigits(Fit.ResidualSumOfSquares, Exact.ChiSquare, 14, "chi^2");
    ExpectDigits(Fit.R2, Exact.R2, 14, "R^2");
    // 9 points less 3 coefficients. Weights do not change the count of points or the degrees of
    // freedom.
    EXPECT_EQ(Fit.DegreesOfFreedom, 6);
    EXPECT_EQ(Fit.Count, 9);
    ExpectStandardErrors(Fit, Exact, 10);

    // The confidence band from the weighted covariance, scaled and not; a
    // weighted fit has no prediction band.
    const FitStatistics& S = Fit.Report.Statistics;
    ASSERT_TRUE(S.Weighted);
    // 2.75 lies between the points at 2.5 and 3, so the band is tested where the curve is
    // interpolated. The row handed to Leverage must keep the column order of the design: 1, x,
    // x^2.
    const Rational X0 = Rational::Of(2.75L);
    const Rational Leverage = Exact.Leverage({Rational(1), X0, X0 * X0});
    // The 0.975 quantile leaves 2.5% in each tail, which makes a two-sided 95% band; 6 is the
    // degrees of freedom of this fit.
    const Extended T = StudentTQuantile(0.975L, 6);
    // Dividing the half width by the quantile leaves the standard error of the curve, whose square
    // is the reduced chi^2 times the leverage and so can be checked exactly.
    const Extended Scaled = ConfidenceHalfWidth(S, 2.75L) / T;
    ExpectDigits(Scaled * Scaled, Exact.ChiSquare / Rational(6) * Leverage, 10, "band");
    const Extended Absolute = ConfidenceHalfWidth(S, 2.75L, ErrorScaling::Absolute);
    // When the errors are taken as known, no spread is estimated from the points, so the normal
    // quantile replaces Student's t and the reduced chi^2 drops out.
    ExpectDigits(Absolute * Absolute / (NormalQuantile95 * NormalQuantile95), Leverage, 10,
                 "absolute band");
    EXPECT_EQ(PredictionHalfWidth(S, 2.75L), 0);
}

INSTANTIATE_TEST_SUITE_P(BothSolvers, WeightedQuadratic,
                         ::testing::Values(FitSolver::NormalEquations, FitSolver::Accurate));

// Runs a fit that is solved as a straight line in ln Y through both solvers, so the change of the
// errors from Y to ln Y is tested for each.
class WeightedExponential : public ::testing::TestWithParam<FitSolver> {};

TEST_P(WeightedExponential, FitsLnYWithItsRelativeErrors) {
    // Y = e^q with q a little off a line, and errors a share r of Y: ln Y has
    // the error r, so the weights of the line are 1 / r^2.
    std::vector<Extended> X, Q, Y, DY, R;
    // Ten points with X from 0 to 4.5 in steps of 0.5.
    for (int I = 0; I < 10; ++I) {
        X.push_back(Extended(I) / 2);
        // The offset from the line runs through -0.02, 0, 0.02, -0.01, 0.01 and starts again: for
        // I = 2, 14 % 5 - 2 = 2, over 100. It keeps chi^2 above 0, so that its digits and the
        // scaled errors can be compared.
        Q.push_back(0.3L + 0.4L * X.back() + Extended((I * 7) % 5 - 2) / 100);
        Y.push_back(std::exp(Q.back()));
        // Shares of 2%, 3% and 4% in turn. Were they equal, the weighted line would be the
        // unweighted one and the test would prove little.
        R.push_back(Extended(2 + I % 3) / 100);
        // The error of ln Y is DY / Y to first order, which gives back R.
        DY.push_back(R.back() * Y.back());
    }
    // Built from Q and R, the values before the exponential, not from Y. The rounding of exp here
    // and of the logarithm in the fit has to stay within the digits asked for below.
    const ExactFit Exact =
        test::ExactWeightedFit(test::PolynomialDesign(Exactly(X), 1), Exactly(Q), WeightsOf(R));
    const FitResult Fit =
        FindFitModel(FitExponential, GetParam())->Solve(DataOf(X, Y, DY), nullptr);
    ASSERT_EQ(Fit.Outcome, FitOutcome::Fitted);
    EXPECT_FALSE(Fit.Report.Inaccurate);
    // The fit reports A of A * e^(B x), while the line has the intercept ln A. The exponential of
    // a rational is not rational, so A is worked out in extended precision and compared directly
    // instead of through ExpectDigits.
    const Extended A = std::exp(Exact.Coef[0].Value());
    EXPECT_LE(std::fabs(Fit.Parameters[0] - A), 1e-14L * A);
    ExpectDigits(Fit.Parameters[1], Exact.Coef[1], 14, "B");
    // Chi^2 and R^2 are those of the line through ln Y, not of the curve through Y.
    ExpectDigits(Fit.ResidualSumOfSquares, Exact.ChiSquare, 14, "chi^2 of ln Y");
    ExpectDigits(Fit.R2, Exact.R2, 14, "R^2 of ln Y");
    ExpectStandardErrors(Fit, Exact, 10);
}

INSTANTIATE_TEST_SUITE_P(BothSolvers, WeightedExponential,
                         ::testing::Values(FitSolver::NormalEquations, FitSolver::Accurate));

// y = a/x + b*x + c, linear in its parameters: its exact weighted solution is
// that of the design [1/x, x, 1].
const std::vector<Extended> EqX = {0.5L, 0.75L, 1, 1.25L, 1.5L, 2, 2.5L, 3, 4, 5};
const std::vector<Extended> EqY = {7.9L, 6.1L, 5.2L, 4.95L, 4.7L, 4.8L, 5.1L, 5.6L, 6.6L, 7.8L};
// Ten points for three parameters leave the 7 degrees of freedom used below. The errors are
// smallest in the middle, so the ends, where 1/x or x dominates, count less.
const std::vector<Extended> EqDY = {0.4L, 0.3L, 0.2L, 0.2L, 0.1L, 0.1L, 0.15L, 0.2L, 0.3L, 0.5L};

// The columns stand in the order a, b, c, so that Coef[J] can be compared with Parameters[J]. No x
// may be 0, because of 1/x.
std::vector<std::vector<Rational>> EquationDesign(const std::vector<Extended>& X) {
    std::vector<std::vector<Rational>> Design;
    for (const Rational& V : Exactly(X))
        Design.push_back({Rational(1) / V, V, Rational(1)});
    return Design;
}

// Uses EXPECT because ASSERT works only in functions that return nothing. Callers keep the
// returned pointer for as long as they use the model.
std::shared_ptr<const EquationFitModel> Equation() {
    auto Model = EquationFitModel::FromText("a/x + b*x + c", {});
    EXPECT_NE(Model, nullptr);
    return Model;
}

// The equation is linear in its parameters, so the minimum an equation fit looks for has a closed
// solution, and it can be held to the same 14 digits as the polynomials.
TEST(WeightedEquation, AgreesWithTheExactWeightedSolution) {
    const ExactFit Exact =
        test::ExactWeightedFit(EquationDesign(EqX), Exactly(EqY), WeightsOf(EqDY));
    const auto Model = Equation();
    const FitResult Fit = Model->Solve(DataOf(EqX, EqY, EqDY), nullptr);
    ASSERT_EQ(Fit.Outcome, FitOutcome::Fitted);
    for (std::size_t J = 0; J < 3; ++J)
        ExpectDigits(Fit.Parameters[J], Exact.Coef[J], 14, "parameter " + std::to_string(J));
    ExpectDigits(Fit.ResidualSumOfSquares, Exact.ChiSquare, 14, "chi^2");
    ExpectDigits(Fit.R2, Exact.R2, 14, "R^2");
    ExpectStandardErrors(Fit, Exact, 10);

    // 1.75 lies between the points at 1.5 and 2. The row repeats the column order of
    // EquationDesign: 1/x, x, 1.
    const Rational X0 = Rational::Of(1.75L);
    const Rational Leverage = Exact.Leverage({Rational(1) / X0, X0, Rational(1)});
    // This is a variance, not a half width, so no quantile has to be divided out. 7 is 10 points
    // less 3 parameters.
    ExpectDigits(Model->FittedValueVariance(Fit, 1.75L), Exact.ChiSquare / Rational(7) * Leverage,
                 10, "variance of the fitted value");
    ExpectDigits(Model->FittedValueVariance(Fit, 1.75L, ErrorScaling::Absolute), Leverage, 10,
                 "variance of the fitted value, absolute");
}

TEST(WeightedEquation, XErrorsEnterByEffectiveVarianceUntilTheWeightsSettle) {
    std::vector<Extended> DX(EqX.size());
    // The X errors grow from 0.05 at the first point to 0.14 at the tenth, so they cannot act as
    // one common factor.
    for (std::size_t I = 0; I < DX.size(); ++I)
        DX[I] = 0.05L + Extended(I) / 100;
    const auto Model = Equation();
    // The same fit without X errors, needed to show that they move the parameters at all; the
    // check against the exact solution alone would not show by how much.
    const FitResult Plain = Model->Solve(DataOf(EqX, EqY, EqDY), nullptr);
    const FitResult Fit = Model->Solve(DataOf(EqX, EqY, EqDY, DX), nullptr);
    ASSERT_EQ(Fit.Outcome, FitOutcome::Fitted);
    EXPECT_TRUE(Fit.Weighted);
    // The X errors count: the slope of the curve is far from 0 at its ends.
    EXPECT_GT(std::fabs(Fit.Parameters[0] - Plain.Parameters[0]), 1e-4L);
    // At its end, the fit is the exact weighted solution for the weights its
    // own parameters give: 1 / (dY^2 + (f'(x) dX)^2), f'(x) = -a/x^2 + b.
    std::vector<Rational> Weights;
    for (std::size_t I = 0; I < EqX.size(); ++I) {
        const Extended X = EqX[I];
        // The slope carries an error in X over to Y. With a = 3 and b = 1, say, it is -12 + 1 =
        // -11 at x = 0.5, and the X error 0.05 adds 0.55 there, more than the Y error of 0.4.
        const Extended Slope = -Fit.Parameters[0] / (X * X) + Fit.Parameters[1];
        const Extended Variance = EqDY[I] * EqDY[I] + (Slope * DX[I]) * (Slope * DX[I]);
        Weights.push_back(Rational(1) / Rational::Of(Variance));
    }
    // The weights come from the fit's own parameters, so agreement means that one more round of
    // weighting and solving would not move them within 13 digits. The weights count as fixed while
    // solving; their own change with a and b is no part of the solution.
    const ExactFit Exact = test::ExactWeightedFit(EquationDesign(EqX), Exactly(EqY), Weights);
    for (std::size_t J = 0; J < 3; ++J)
        ExpectDigits(Fit.Parameters[J], Exact.Coef[J], 13, "parameter " + std::to_string(J));
    ExpectDigits(Fit.ResidualSumOfSquares, Exact.ChiSquare, 13, "chi^2");
}

// An X error of 0 is valid and adds nothing to the variance, unlike a Y error of 0, which is
// refused (see WeightedRefusal). The two results are compared whole and must be equal, not just
// close.
TEST(WeightedEquation, XErrorsOfZeroGiveThePlainWeightedFit) {
    const auto Model = Equation();
    const std::vector<Extended> NoDX(EqX.size(), 0);
    EXPECT_EQ(Model->Solve(DataOf(EqX, EqY, EqDY, NoDX), nullptr),
              Model->Solve(DataOf(EqX, EqY, EqDY), nullptr));
}

// Every error the same (of ln Y, for a fit to ln Y: a share of Y): the fit
// of the unweighted points, with the same scaled standard errors, chi^2 the
// residual sum of squares over the error's square, and the absolute errors
// the scaled ones times the error over the residual SD.
struct EqualCase {
    // Name becomes the last part of the test's name. Solver does not matter for FitUserEquation,
    // whose model is made from its text.
    const char* Name;
    std::int32_t FitType;
    FitSolver Solver;
};

class EqualErrors : public ::testing::TestWithParam<EqualCase> {};

TEST_P(EqualErrors, GiveTheUnweightedFit) {
    const EqualCase& C = GetParam();
    // Own keeps the equation alive, as Model is a plain pointer that may point into it.
    const auto Own = Equation();
    const FitModel* Model =
        C.FitType == FitUserEquation ? Own.get() : FindFitModel(C.FitType, C.Solver);
    const FitEquation* Builtin = FindFitEquation(C.FitType);
    // The test of FitType comes first, so Builtin is not read for a typed equation.
    const bool LogY = C.FitType != FitUserEquation && Builtin->LogY;
    // Neither value is 1, so a missing factor shows: an error of 2 divides the residual sum by 4,
    // an error of 0.5 multiplies it by 4.
    const Extended Error = LogY ? 0.5L : 2;
    std::vector<Extended> Same(EqX.size(), Error);
    // An error of 0.5 * Y in Y is an error of 0.5 in ln Y, which gives every point of the line the
    // same weight of 4. A constant error in Y would weight the points of ln Y differently.
    if (LogY)
        for (std::size_t I = 0; I < Same.size(); ++I)
            Same[I] = Error * EqY[I];
    FitData Plain;
    Plain.X = StridedValues(EqX);
    Plain.Y = StridedValues(EqY);
    const FitResult Unweighted = Model->Solve(Plain, nullptr);
    const FitResult Weighted = Model->Solve(DataOf(EqX, EqY, Same), nullptr);
    ASSERT_EQ(Unweighted.Outcome, FitOutcome::Fitted);
    ASSERT_EQ(Weighted.Outcome, FitOutcome::Fitted);
    EXPECT_FALSE(Unweighted.Weighted);
    // Relative to the second value, which therefore has to be the expected one.
    const auto Close = [](Extended A, Extended B, Extended Tolerance) {
        return std::fabs(A - B) <= Tolerance * std::fabs(B);
    };
    for (std::size_t J = 0; J < Unweighted.Parameters.size(); ++J) {
        EXPECT_PRED3(Close, Weighted.Parameters[J], Unweighted.Parameters[J], 1e-15L);
        EXPECT_PRED3(Close, Weighted.StandardErrors[J], Unweighted.StandardErrors[J], 1e-14L);
        // An unweighted standard error is SD times the root of the inverse's diagonal element, an
        // absolute one Error times the same root; Error / SD turns the first into the second.
        const Extended SD = std::sqrt(Unweighted.ReducedChiSquare());
        EXPECT_PRED3(Close, Weighted.AbsoluteStandardErrors[J],
                     Unweighted.StandardErrors[J] * Error / SD, 1e-14L);
    }
    EXPECT_PRED3(Close, Weighted.ResidualSumOfSquares,
                 Unweighted.ResidualSumOfSquares / (Error * Error), 1e-14L);
    EXPECT_PRED3(Close, Weighted.R2, Unweighted.R2, 1e-15L);
    EXPECT_EQ(Weighted.DegreesOfFreedom, Unweighted.DegreesOfFreedom);
}

INSTANTIATE_TEST_SUITE_P(
    Models, EqualErrors,
    ::testing::Values(EqualCase{"Cubic", FitCubic, FitSolver::NormalEquations},
                      EqualCase{"CubicAccurate", FitCubic, FitSolver::Accurate},
                      EqualCase{"Power", FitPower, FitSolver::NormalEquations},
                      EqualCase{"NaturalLog", FitNaturalLog, FitSolver::Accurate},
                      EqualCase{"Equation", FitUserEquation, FitSolver::NormalEquations}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// One point far more certain than the rest: the accurate solver draws the
// curve through it; the normal equations, nearly singular with it, lose
// their digits to cancellation and say so, quoting the accurate solution.
TEST(WeightedPolynomial, OneHugeWeightDrawsTheCurveThroughItsPoint) {
    std::vector<Extended> DY = QuadDY;
    // The point at x = 2.5 gets a weight of 1e14 beside weights of at most 400.
    DY[4] = 1e-7L;
    const ExactFit Exact = test::ExactWeightedFit(test::PolynomialDesign(Exactly(QuadX), 2),
                                                  Exactly(QuadY), WeightsOf(DY));
    const FitModel* Accurate = FindFitModel(FitQuad, FitSolver::Accurate);
    const FitResult Fit = Accurate->Solve(DataOf(QuadX, QuadY, DY), nullptr);
    ASSERT_EQ(Fit.Outcome, FitOutcome::Fitted);
    for (std::size_t J = 0; J < 3; ++J)
        ExpectDigits(Fit.Parameters[J], Exact.Coef[J], 12, "coefficient " + std::to_string(J));
    ExpectDigits(Fit.ResidualSumOfSquares, Exact.ChiSquare, 12, "chi^2");
    // Evaluate needs a flag to be handed in; this test does not look at it afterwards.
    bool Inside = true;
    // The room of 1e-6 is ten times the error given to the point, while its neighbours have errors
    // near 0.1.
    EXPECT_NEAR(double(Accurate->Evaluate(QuadX[4], Fit.Parameters, Inside)), double(QuadY[4]),
                1e-6);

    const FitResult Normal =
        FindFitModel(FitQuad, FitSolver::NormalEquations)->Solve(DataOf(QuadX, QuadY, DY), nullptr);
    ASSERT_EQ(Normal.Outcome, FitOutcome::Fitted);
    // Lost digits are no refusal: the outcome stays Fitted and the report carries the warning. The
    // parameters of the normal equations are not compared here, only the accurate ones quoted
    // beside them.
    EXPECT_TRUE(Normal.Report.Inaccurate);
    ASSERT_TRUE(Normal.Report.AccurateSolved);
    for (std::size_t J = 0; J < 3; ++J)
        ExpectDigits(Normal.Report.AccurateCoef[J], Exact.Coef[J], 12,
                     "accurate coefficient " + std::to_string(J));
}

// What no weighted fit takes: too few points, an error that is 0, negative or
// no number (the caller leaves such rows out), an error whose weight leaves
// the extended range.
struct RefusedCase {
    // X, Y and DY need the same length. Refusal is the reason expected, so that a case cannot pass
    // by being refused for another one.
    const char* Name;
    std::int32_t FitType;
    std::vector<Extended> X, Y, DY;
    FitRefusal Refusal;
};

class WeightedRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(WeightedRefusal, IsRefused) {
    const RefusedCase& C = GetParam();
    const auto Own = Equation();
    // Both solvers have to refuse for the same reason. A typed equation has one model, which
    // simply runs twice.
    for (const FitSolver Solver : {FitSolver::NormalEquations, FitSolver::Accurate}) {
        const FitModel* Model =
            C.FitType == FitUserEquation ? Own.get() : FindFitModel(C.FitType, Solver);
        const FitResult Fit = Model->Solve(DataOf(C.X, C.Y, C.DY), nullptr);
        EXPECT_EQ(Fit.Outcome, FitOutcome::Refused);
        EXPECT_EQ(Fit.Refusal, C.Refusal);
    }
}

// Four points are enough for the models tried with them, so a refusal must come from the errors. X
// and Y are above 0, so a logarithm cannot be the cause either.
const std::vector<Extended> FourX = {1, 2, 3, 4}, FourY = {2, 3.5L, 3.9L, 5.2L};

// A negative error needs a check of its sign, since its square gives an ordinary weight: 1 /
// (-1)^2 = 1. The error 1e-2500 is itself a valid 80-bit extended number, but its weight of 1e5000
// is beyond the largest, about 1.2e4932.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeightedRefusal,
    ::testing::Values(
        RefusedCase{
            "TwoPointsForAQuadratic", FitQuad, {1, 2}, {1, 2}, {1, 1}, FitRefusal::TooFewPoints},
        RefusedCase{"ErrorOfZero", FitQuad, FourX, FourY, {1, 0, 1, 1}, FitRefusal::InvalidInput},
        RefusedCase{
            "NegativeError", FitLinear, FourX, FourY, {1, 1, -1, 1}, FitRefusal::InvalidInput},
        RefusedCase{"ErrorNoNumber",
                    FitExponential,
                    FourX,
                    FourY,
                    {1, 1, 1, NAN},
                    FitRefusal::InvalidInput},
        RefusedCase{"WeightBeyondTheRange",
                    FitNaturalLog,
                    FourX,
                    FourY,
                    {1, 1e-2500L, 1, 1},
                    FitRefusal::InvalidInput},
        RefusedCase{"EquationErrorOfZero",
                    FitUserEquation,
                    FourX,
                    FourY,
                    {1, 1, 0, 1},
                    FitRefusal::InvalidInput},
        RefusedCase{"EquationTwoPoints",
                    FitUserEquation,
                    {1, 2},
                    {1, 2},
                    {1, 1},
                    FitRefusal::TooFewPoints}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The exact solutions above are worth no more than this arithmetic, so it is tested by itself.
TEST(ExactRational, IsExact) {
    const Rational Third = Rational(1) / Rational(3);
    EXPECT_EQ((Third * Rational(3) - Rational(1)).Value(), 0);
    // Going to a fraction and back must return the same bits, for numbers far below and far above
    // 1 too.
    EXPECT_EQ(Rational::Of(0.1L).Value(), 0.1L);
    EXPECT_EQ(Rational::Of(-1e-300L).Value(), -1e-300L);
    EXPECT_EQ(Rational::Of(3e300L).Value(), 3e300L);
    const Rational E10 = Rational(10000000000);
    // 1e20 is 2^20 * 5^20, and 5^20 needs 47 bits, so a 64-bit mantissa holds it exactly and its
    // square is the true 10^40.
    EXPECT_TRUE((Rational::Of(1e20L) * Rational::Of(1e20L) - E10 * E10 * E10 * E10).IsZero());
    // 5^40 needs 93 bits, so the literal 1e40L is rounded. The difference must survive, which
    // shows that Of takes the stored value and that nothing is rounded afterwards.
    EXPECT_FALSE((Rational::Of(1e40L) - E10 * E10 * E10 * E10).IsZero());
    EXPECT_EQ(Third.Value(), 1.0L / 3);
}

} // namespace
} // namespace tessel
