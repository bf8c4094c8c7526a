/*
 * Checks the LmFit least-squares solver from outside, by fitting formulas to points whose right
 * answer is known. A typical test parses a formula with Read, makes points from chosen parameters
 * with Sample, packs them with InputOf and compares the result with those parameters or with
 * closed-form sums. Other tests cover refused input, limits, domain errors, thread counts and
 * progress calls. Differences are usually formed in Extended and only then cast to double, which
 * lets tolerances go below double precision.
 */
#include "core/extended.h"
#include "core/formula.h"
#include "core/lm_solver.h"
#include "core/parallel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessel {
namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed parse
// the test therefore still goes on with whatever Parsed holds.
Formula Read(const std::string& Text) {
    FormulaParse Parse = ParseFormula(Text);
    EXPECT_TRUE(Parse.Ok()) << Text << ": " << Parse.Message;
    return Parse.Parsed;
}

// X[I] and Y[I] make one point, so both vectors must grow together, as in Sample.
struct Points {
    std::vector<Extended> X, Y;
};

// Count points of F at the parameters True on x = First, First + Step, ...,
// plus a small deterministic wobble of size Noise.
Points Sample(const Formula& F, const std::vector<Extended>& True, std::size_t Count,
              Extended First, Extended Step, Extended Noise = 0) {
    Points P;
    for (std::size_t I = 0; I < Count; ++I) {
        const Extended X = First + Step * Extended(I);
        P.X.push_back(X);
        // The wobble is a sine of the index, so each run gets the same data without a random
        // generator. At I = 0 it is zero, which leaves the first point exactly on the curve.
        P.Y.push_back(F.Evaluate(X, True).Y + Noise * std::sin(Extended(I) * 12.9898L));
    }
    return P;
}

// Sets only the points and the start; weights, fixed flags and the evaluation limit keep their
// defaults unless the test fills them in. An empty Start makes the fit begin with every parameter
// at 1.
LmFitInput InputOf(const Points& P, std::vector<Extended> Start = {}) {
    LmFitInput In;
    In.X = P.X;
    In.Y = P.Y;
    In.Start = std::move(Start);
    return In;
}

TEST(LmSolverTest, RecoversAnExactDecayWithOffset) {
    const Formula F = Read("a*exp(-x/b)+c");
    const Points P = Sample(F, {5, 2, 1}, 40, 0, 0.25L);
    const LmFitResult Fit = LmFit(F, InputOf(P, {1, 1, 0}));
    ASSERT_EQ(Fit.Status, LmStatus::Converged);
    // Doubles near 5 lie about 9e-16 apart, so this tolerance allows a miss of one step at most.
    EXPECT_NEAR(double(Fit.Parameters[0]), 5, 1e-15);
    EXPECT_NEAR(double(Fit.Parameters[1]), 2, 1e-15);
    EXPECT_NEAR(double(Fit.Parameters[2]), 1, 1e-15);
    EXPECT_LT(Fit.RSS, 1e-30L);
    EXPECT_TRUE(Fit.R2Known);
    // Finer than the spacing of doubles around 1, so R2 must round to exactly 1.
    EXPECT_NEAR(double(Fit.R2), 1, 1e-18);
    EXPECT_EQ(Fit.Count, 40u);
    EXPECT_EQ(Fit.FreeParameters, 3);
    // 40 points less 3 free parameters.
    EXPECT_EQ(Fit.DegreesOfFreedom, 37);
    EXPECT_GT(Fit.Iterations, 0);
    EXPECT_GE(Fit.Evaluations, Fit.Iterations);
}

// Data that fit the formula to their last digits (read from text, or
// rounded to double precision or to 15 digits) leave residuals that are
// rounding alone: such a fit is a minimum, not a stall.
TEST(LmSolverTest, AFitExactToTheDataRoundingIsAMinimum) {
    const auto Rounded = [](Extended V, int Digits) {
        char Text[64];
        // The %e format prints one digit before the point, so Digits - 1 after it give Digits
        // significant digits: 15 asks for 14 decimals.
        std::snprintf(Text, sizeof Text, "%.*Le", Digits - 1, V);
        return std::strtold(Text, nullptr);
    };
    struct Case {
        std::string Formula;
        std::vector<Extended> True;
        int Digits;
    };
    for (const Case& C :
         {Case{"a + b*x", {1, 2}, 21}, Case{"a + b*x", {0.7L, 0.1L}, 17},
          Case{"a*exp(-x/b)+c", {5, 3, 2}, 21}, Case{"a*exp(-x/b)+c", {5, 3, 2}, 15},
          Case{"a*exp(-((x-m)/s)^2)", {2, 4, 1.5L}, 16}}) {
        const Formula F = Read(C.Formula);
        Points P = Sample(F, C.True, 40, 0, 0.25L);
        for (Extended& Y : P.Y)
            Y = Rounded(Y, C.Digits);
        const LmFitResult Fit = LmFit(F, InputOf(P, {}));
        // ASSERT leaves the whole test at the first case that does not converge, so the formula
        // and digit count are printed to tell which one it was.
        ASSERT_EQ(Fit.Status, LmStatus::Converged) << C.Formula << " " << C.Digits;
        // (The width of the peak is found with either sign.)
        for (std::size_t J = 0; J < C.True.size(); ++J)
            EXPECT_NEAR(double(std::fabs(Fit.Parameters[J] / C.True[J])), 1, 1e-12) << C.Formula;
    }
}

// Michaelis-Menten from no start values at all: every parameter at 1.
TEST(LmSolverTest, StartsAtOneWhereNothingIsSaid) {
    const Formula F = Read("v*x/(k+x)");
    const Points P = Sample(F, {3.5L, 0.8L}, 30, 0.1L, 0.2L, 0.01L);
    const LmFitResult Fit = LmFit(F, InputOf(P));
    ASSERT_EQ(Fit.Status, LmStatus::Converged);
    // Parameters are numbered by first appearance in the formula, not by alphabet: v comes before
    // k, so index 0 is v. The looser tolerance leaves room for the shift that the wobble of 0.01
    // causes.
    EXPECT_NEAR(double(Fit.Parameters[0]), 3.5, 0.05);
    EXPECT_NEAR(double(Fit.Parameters[1]), 0.8, 0.05);
}

// A straight line has closed-form estimates, standard errors and
// correlation, against which the solver's statistics are checked.
TEST(LmSolverTest, StatisticsOfALineAreTheClosedForms) {
    const Formula F = Read("a + b*x");
    // The wobble is needed here: with points exactly on the line Rss would be about zero, and the
    // relative comparisons below would divide by it. x runs from 1 to 25, so the mean is 13, Sxx
    // is 1300 and Sxx0 is 5525.
    const Points P = Sample(F, {2, 0.5L}, 25, 1, 1, 0.3L);
    const LmFitResult Fit = LmFit(F, InputOf(P));
    ASSERT_EQ(Fit.Status, LmStatus::Converged);
    ASSERT_TRUE(Fit.ErrorsKnown);
    const Extended N = 25;
    Extended Sx = 0, Sy = 0;
    for (std::size_t I = 0; I < P.X.size(); ++I) {
        Sx += P.X[I];
        Sy += P.Y[I];
    }
    const Extended Mx = Sx / N, My = Sy / N;
    Extended Sxx = 0, Sxy = 0, Syy = 0;
    for (std::size_t I = 0; I < P.X.size(); ++I) {
        Sxx += (P.X[I] - Mx) * (P.X[I] - Mx);
        Sxy += (P.X[I] - Mx) * (P.Y[I] - My);
        Syy += (P.Y[I] - My) * (P.Y[I] - My);
    }
    const Extended B = Sxy / Sxx, A = My - B * Mx;
    Extended Rss = 0, Sxx0 = 0;
    for (std::size_t I = 0; I < P.X.size(); ++I) {
        const Extended R = P.Y[I] - A - B * P.X[I];
        Rss += R * R;
        Sxx0 += P.X[I] * P.X[I];
    }
    const Extended S2 = Rss / (N - 2);
    // Compares relative to Want, which must not be zero. The subtraction is done in Extended, so
    // 1e-16 is a real demand although the result is cast to double.
    const auto Near = [](Extended Got, Extended Want) {
        EXPECT_NEAR(double((Got - Want) / Want), 0, 1e-16) << double(Got) << " " << double(Want);
    };
    Near(Fit.Parameters[0], A);
    Near(Fit.Parameters[1], B);
    Near(Fit.RSS, Rss);
    Near(Fit.ResidualSD, std::sqrt(S2));
    Near(Fit.R2, 1 - Rss / Syy);
    Near(Fit.StandardErrors[1], std::sqrt(S2 / Sxx));
    Near(Fit.StandardErrors[0], std::sqrt(S2 * Sxx0 / (N * Sxx)));
    Near(Fit.Covar(0, 1), -Mx * S2 / Sxx);
    Near(Fit.Covar(1, 0), -Mx * S2 / Sxx);
    // With the sums of these points this is -13 / sqrt(221), about -0.87: the mean of x lies far
    // from 0, so a steeper slope goes with a lower intercept.
    Near(Fit.Correl(0, 1), -Mx / std::sqrt(Sxx0 / N));
    EXPECT_EQ(Fit.Correl(0, 0), 1);
    EXPECT_EQ(Fit.Correl(1, 1), 1);
    // The variance of the fitted line at X: s^2 (1/n + (X - mean)^2 / Sxx).
    for (const Extended X : {Extended(-3), Mx, Extended(40)})
        Near(FittedValueVariance(F, Fit, X), S2 * (1 / N + (X - Mx) * (X - Mx) / Sxx));
}

TEST(LmSolverTest, AFixedParameterStaysAndTakesNoDegreeOfFreedom) {
    const Formula F = Read("a*x + b");
    const Points P = Sample(F, {1.5L, 3}, 20, 1, 1, 0.2L);
    LmFitInput In = InputOf(P, {1, 2});
    // b is held at its start of 2 although the points were made with 3, so a solver that moved it
    // would be noticed. Its errors and covariances must be exactly 0, and only a is counted: 20 -
    // 1 = 19 degrees of freedom.
    In.Fixed = {false, true};
    const LmFitResult Fit = LmFit(F, In);
    ASSERT_EQ(Fit.Status, LmStatus::Converged);
    EXPECT_EQ(Fit.Parameters[1], 2);
    EXPECT_EQ(Fit.StandardErrors[1], 0);
    EXPECT_EQ(Fit.Covar(1, 1), 0);
    EXPECT_EQ(Fit.Covar(0, 1), 0);
    EXPECT_EQ(Fit.FreeParameters, 1);
    EXPECT_EQ(Fit.DegreesOfFreedom, 19);
    // The slope through the fixed intercept: sum x (y - 2) / sum x^2.
    Extended Sxy = 0, Sxx = 0;
    for (std::size_t I = 0; I < P.X.size(); ++I) {
        Sxy += P.X[I] * (P.Y[I] - 2);
        Sxx += P.X[I] * P.X[I];
    }
    EXPECT_NEAR(double((Fit.Parameters[0] - Sxy / Sxx) / (Sxy / Sxx)), 0, 1e-17);
    // All fixed: the formula is only evaluated.
    In.Fixed = {true, true};
    // With nothing to fit, the parameters come back as the start, all 20 points count as degrees
    // of freedom, and RSS stays above 0 because the start (1, 2) is not on the data.
    const LmFitResult None = LmFit(F, In);
    EXPECT_EQ(None.Status, LmStatus::Converged);
    EXPECT_EQ(None.Parameters, In.Start);
    EXPECT_EQ(None.DegreesOfFreedom, 20);
    EXPECT_GT(None.RSS, 0);
    EXPECT_EQ(FittedValueVariance(F, None, 3), 0);
}

TEST(LmSolverTest, WeightsScaleTheResidualsAndZeroWeightsTakeNoPart) {
    const Formula F = Read("a + b*x");
    Points P = Sample(F, {1, 2}, 10, 0, 1, 0.1L);
    // A wild point of weight 0 changes nothing.
    Points Wild = P;
    Wild.X.push_back(4.5L);
    // The line gives 10 at x = 4.5, so a y of 1000 would pull the fit visibly if it had any
    // weight. Count must stay 10 and the degrees of freedom 10 - 2 = 8.
    Wild.Y.push_back(1000);
    std::vector<Extended> W(10, 1);
    std::vector<Extended> WildW = W;
    WildW.push_back(0);
    LmFitInput Plain = InputOf(P);
    LmFitInput WithZero = InputOf(Wild);
    WithZero.Weights = WildW;
    const LmFitResult A = LmFit(F, Plain), B = LmFit(F, WithZero);
    ASSERT_EQ(B.Status, LmStatus::Converged);
    EXPECT_EQ(B.Count, 10u);
    EXPECT_EQ(B.DegreesOfFreedom, 8);
    EXPECT_NEAR(double(A.Parameters[0] - B.Parameters[0]), 0, 1e-17);
    EXPECT_NEAR(double(A.Parameters[1] - B.Parameters[1]), 0, 1e-17);
    // Weighted least squares: the normal equations with weights.
    std::vector<Extended> Weights;
    // Weights run 1, 2, 3, 1, 2, 3 and so on, with a sum of 19. They are uneven so that an
    // unweighted fit would give another line.
    for (std::size_t I = 0; I < 10; ++I)
        Weights.push_back(1 + Extended(I % 3));
    LmFitInput Weighted = InputOf(P);
    Weighted.Weights = Weights;
    const LmFitResult C = LmFit(F, Weighted);
    ASSERT_EQ(C.Status, LmStatus::Converged);
    Extended Sw = 0, Swx = 0, Swy = 0;
    for (std::size_t I = 0; I < 10; ++I) {
        Sw += Weights[I];
        Swx += Weights[I] * P.X[I];
        Swy += Weights[I] * P.Y[I];
    }
    const Extended Mx = Swx / Sw, My = Swy / Sw;
    Extended Sxx = 0, Sxy = 0, Syy = 0;
    for (std::size_t I = 0; I < 10; ++I) {
        Sxx += Weights[I] * (P.X[I] - Mx) * (P.X[I] - Mx);
        Sxy += Weights[I] * (P.X[I] - Mx) * (P.Y[I] - My);
        Syy += Weights[I] * (P.Y[I] - My) * (P.Y[I] - My);
    }
    const Extended Slope = Sxy / Sxx;
    EXPECT_NEAR(double((C.Parameters[1] - Slope) / Slope), 0, 1e-17);
    EXPECT_NEAR(double((C.Parameters[0] - (My - Slope * Mx)) / (My - Slope * Mx)), 0, 1e-17);
    Extended Rss = 0;
    for (std::size_t I = 0; I < 10; ++I) {
        const Extended R = P.Y[I] - C.Parameters[0] - C.Parameters[1] * P.X[I];
        Rss += Weights[I] * R * R;
    }
    EXPECT_NEAR(double((C.RSS - Rss) / Rss), 0, 1e-16);
    // Syy is taken about the weighted mean, so R2 must use the same weights in both of its sums.
    EXPECT_NEAR(double(C.R2 - (1 - Rss / Syy)), 0, 1e-17);
    // A negative weight is no weight.
    Weights[3] = -1;
    EXPECT_EQ(LmFit(F, Weighted).Status, LmStatus::InvalidInput);
}

TEST(LmSolverTest, ParametersThePointsDoNotDetermineAreRefused) {
    const Points P = Sample(Read("2*x+1"), {}, 10, 0, 1, 0.1L);
    // Only the product a*b, or the sum a + b, shows in the first two curves; in the third a has no
    // effect; in the last the column of c is twice that of b plus that of a.
    for (const char* Text : {"a*b*x + c", "a + b + c*x", "a*0*x + b", "a + b*x + c*(2*x+1)"}) {
        SCOPED_TRACE(Text);
        const LmFitResult Fit = LmFit(Read(Text), InputOf(P));
        EXPECT_EQ(Fit.Status, LmStatus::RankDeficient);
        EXPECT_FALSE(Fit.Accepted());
        EXPECT_FALSE(Fit.ErrorsKnown);
    }
}

TEST(LmSolverTest, TheIterationLimitRefusesAnUnfinishedFit) {
    const Formula F = Read("b1*(x**2+x*b2) / (x**2+x*b3+b4)");
    const Points P = Sample(F, {0.19L, 0.19L, 0.12L, 0.14L}, 11, 0.0625L, 0.4L, 0.001L);
    LmFitInput In = InputOf(P, {25, 39, 41.5L, 39});
    In.MaxEvaluations = 3;
    const LmFitResult Fit = LmFit(F, In);
    EXPECT_EQ(Fit.Status, LmStatus::IterationLimit);
    EXPECT_EQ(Fit.Evaluations, 3);
    EXPECT_FALSE(Fit.ErrorsKnown);
    // Zero does not mean a budget of no evaluations: the same fit from the same far start now runs
    // to its minimum.
    In.MaxEvaluations = 0;
    EXPECT_EQ(LmFit(F, In).Status, LmStatus::Converged);
}

TEST(LmSolverTest, AStartOutsideTheDomainIsRefused) {
    const Formula F = Read("a*ln(b*x)");
    const Points P = Sample(F, {1, 2}, 10, 1, 1);
    // At the first point, x = 1, the start b = -1 gives ln(-1), hence index 0 as the first point
    // outside.
    const LmFitResult Fit = LmFit(F, InputOf(P, {1, -1}));
    EXPECT_EQ(Fit.Status, LmStatus::OutsideDomainAtStart);
    EXPECT_EQ(Fit.FirstOutside, 0u);
    EXPECT_EQ(Fit.Domain, FormulaDomain::LogOfNonPositive);
    // From x = 0 on, the first point is outside wherever b starts.
    const Points Zero = Sample(Read("x"), {}, 5, 0, 1);
    const LmFitResult AtZero = LmFit(F, InputOf(Zero, {1, 1}));
    EXPECT_EQ(AtZero.Status, LmStatus::OutsideDomainAtStart);
    EXPECT_EQ(AtZero.FirstOutside, 0u);
}

// The points ask for sqrt(a) < 0: every step towards it leaves the domain,
// and the fit ends at the domain's edge without calling that a minimum.
TEST(LmSolverTest, StepsOutOfTheDomainAreRefusedNotReported) {
    const Formula F = Read("sqrt(a)*x");
    const Points P = Sample(Read("-x"), {}, 10, 1, 1);
    // At a = 1 the residuals are -2x and the slope in a is x/2, so an undamped step would be -4
    // and land at a = -3. Only shorter steps stay inside, which is why a must end between 0 and 1.
    const LmFitResult Fit = LmFit(F, InputOf(P, {1}));
    EXPECT_EQ(Fit.Status, LmStatus::Stalled);
    EXPECT_FALSE(Fit.Accepted());
    EXPECT_GT(Fit.Parameters[0], 0);
    EXPECT_LT(Fit.Parameters[0], 1);
}

// A decay whose full steps from the start would take the shift past the
// first point (a log of a negative): the trust region keeps it inside and
// the fit reaches the minimum.
TEST(LmSolverTest, AMinimumNearTheDomainsEdgeIsReached) {
    const Formula F = Read("a*ln(x-c)");
    // The first point is x = 1 and c is 0.99, so the log there is taken of 0.01: c has only that
    // much room before the domain ends.
    const Points P = Sample(F, {2, 0.99L}, 20, 1, 0.5L);
    const LmFitResult Fit = LmFit(F, InputOf(P, {1, -5}));
    ASSERT_EQ(Fit.Status, LmStatus::Converged);
    EXPECT_NEAR(double(Fit.Parameters[0]), 2, 1e-14);
    EXPECT_NEAR(double(Fit.Parameters[1]), 0.99, 1e-14);
}

// When all y are equal their sum of squares about the mean is 0, and 1 - RSS / Syy has no value.
// The fit itself still converges; only R2 is marked unknown and set to NaN.
TEST(LmSolverTest, ConstantYHasNoRSquared) {
    const Formula F = Read("a + b*x");
    Points P;
    for (int I = 0; I < 6; ++I) {
        P.X.push_back(I);
        P.Y.push_back(0.1L);
    }
    const LmFitResult Fit = LmFit(F, InputOf(P));
    ASSERT_EQ(Fit.Status, LmStatus::Converged);
    EXPECT_FALSE(Fit.R2Known);
    EXPECT_TRUE(std::isnan(Fit.R2));
    EXPECT_NEAR(double(Fit.Parameters[0]), 0.1, 1e-18);
}

TEST(LmSolverTest, PointsAndStartsAreChecked) {
    const Formula F = Read("a + b*x");
    Points P = Sample(F, {1, 2}, 5, 0, 1);
    // One start value for two parameters; a start list must be empty or complete.
    EXPECT_EQ(LmFit(F, InputOf(P, {1})).Status, LmStatus::InvalidInput);
    EXPECT_EQ(LmFit(F, InputOf(P, {1, NAN})).Status, LmStatus::InvalidInput);
    Points Bad = P;
    Bad.Y[2] = INFINITY;
    EXPECT_EQ(LmFit(F, InputOf(Bad)).Status, LmStatus::InvalidInput);
    Points One;
    One.X = {1};
    One.Y = {2};
    EXPECT_EQ(LmFit(F, InputOf(One)).Status, LmStatus::TooFewPoints);
    // As many points as parameters: the curve goes through them, with no
    // degrees of freedom left for standard errors.
    Points Two;
    Two.X = {1, 2};
    Two.Y = {3, 5};
    // The line through (1, 3) and (2, 5) has slope 2. The residual variance would be RSS / 0, so
    // the standard errors and the variance of a fitted value are NaN, not 0.
    const LmFitResult Exact = LmFit(F, InputOf(Two));
    ASSERT_EQ(Exact.Status, LmStatus::Converged);
    EXPECT_EQ(Exact.DegreesOfFreedom, 0);
    EXPECT_FALSE(Exact.ErrorsKnown);
    EXPECT_TRUE(std::isnan(Exact.StandardErrors[0]));
    EXPECT_TRUE(std::isnan(FittedValueVariance(F, Exact, 1.5L)));
    EXPECT_NEAR(double(Exact.Parameters[1]), 2, 1e-18);
}

// A Gaussian peak on a line over several blocks of points: the same bits on
// one thread as on all of them.
TEST(LmSolverTest, ResultsDoNotDependOnTheThreads) {
    const Formula F = Read("a*exp(-((x-b)/c)^2/2) + d + e*x");
    const Points P = Sample(F, {3, 0.5L, 0.2L, 1, 0.1L}, 200000, -1, 1e-5L, 0.05L);
    const LmFitInput In = InputOf(P, {2, 0.4L, 0.3L, 0, 0});
    LmFitResult One;
    {
        const TWorkThreadsLimit Single(1);
        One = LmFit(F, In);
    }
    const TWorkThreadsLimit Several(8);
    const LmFitResult All = LmFit(F, In);
    ASSERT_EQ(All.Status, LmStatus::Converged);
    EXPECT_EQ(One.Iterations, All.Iterations);
    // Bits are compared, not values within a tolerance, since adding the blocks in another order
    // would change only the last digits.
    EXPECT_TRUE(SameValueBits(One.RSS, All.RSS));
    EXPECT_TRUE(SameValueBits(One.R2, All.R2));
    for (std::size_t K = 0; K < 5; ++K) {
        EXPECT_TRUE(SameValueBits(One.Parameters[K], All.Parameters[K])) << K;
        EXPECT_TRUE(SameValueBits(One.StandardErrors[K], All.StandardErrors[K])) << K;
    }
    EXPECT_NEAR(double(All.Parameters[1]), 0.5, 1e-3);
}

// Checks that Done never falls or passes Total, and asks for a stop at call number StopAt: with 3,
// two calls return true and the third false. Last is kept between calls, so each fit needs its own
// object. The counters are plain members, so calls must not overlap.
class CountingProgress : public TProgress {
public:
    explicit CountingProgress(int StopAt) : StopAt_(StopAt) {}
    bool Advance(std::uint64_t Done, std::uint64_t Total) override {
        EXPECT_LE(Done, Total);
        EXPECT_GE(Done, Last);
        Last = Done;
        return ++Calls < StopAt_;
    }
    int Calls = 0;
    std::uint64_t Last = 0;

private:
    int StopAt_;
};

TEST(LmSolverTest, ReportsProgressAndStopsWhenAsked) {
    const Formula F = Read("a*exp(-x/b)+c");
    const Points P = Sample(F, {5, 2, 1}, 300000, 0, 1e-5L, 0.01L);
    // A stop count far beyond the number of calls expected, so this fit runs to its end.
    CountingProgress Going(1 << 30);
    const LmFitResult Fit = LmFit(F, InputOf(P), &Going);
    ASSERT_EQ(Fit.Status, LmStatus::Converged);
    // Once every 65 536 points evaluated, or once a round of the threads.
    EXPECT_GE(Going.Calls, Fit.Evaluations);
    {
        const TWorkThreadsLimit Single(1);
        CountingProgress OneThread(1 << 30);
        EXPECT_EQ(LmFit(F, InputOf(P), &OneThread).Evaluations, Fit.Evaluations);
        // 300000 points hold four full runs of 65536, so one thread reports at least four times in
        // each evaluation.
        EXPECT_GE(OneThread.Calls, Fit.Evaluations * 4);
    }
    CountingProgress Stopping(3);
    EXPECT_THROW(LmFit(F, InputOf(P), &Stopping), TCancelled);
    // The call that returned false must be the last one; a further report after the stop would
    // raise the count.
    EXPECT_EQ(Stopping.Calls, 3);
}

} // namespace
} // namespace tessel
