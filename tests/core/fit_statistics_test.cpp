// Statistics of fits, the accurate solver and the quantiles of Student's t.
// The expected values of the small sets were worked out in exact rational
// arithmetic (square roots to 40 digits).
#include "core/fit_equations.h"
#include "core/fit_statistics.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/parallel.h"
#include "core/student_t.h"
#include "test_support.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tessel {
namespace {

Extended Value(const char* Text) {
    Extended V = 0;
    EXPECT_TRUE(ParseNumber(Text, V)) << Text;
    return V;
}

void ExpectClose(Extended Computed, Extended E, const char* What) {
    EXPECT_LE(std::fabs(Computed - E), 1e-17L * std::fabs(E)) << What << ": " << double(Computed);
}

SeriesHandle SeriesOf(const std::vector<Extended>& X, const std::vector<Extended>& Y) {
    auto S = test::MakeSeries(int(X.size()), {});
    for (std::size_t I = 0; I < X.size(); ++I) {
        S->SetCellValue(Series::ColX, int(I) + 1, X[I]);
        S->SetCellValue(Series::ColY, int(I) + 1, Y[I]);
    }
    S->GridToData();
    return S;
}

using FitStatisticsTest = test::CoreTest;

struct ExactCase {
    const char* Name;
    int FitType;
    std::vector<Extended> X, Y;
    std::vector<const char*> StandardErrors;
    const char* AdjustedR2;
    const char* ResidualSD;
    int DegreesOfFreedom;
    // x0' (X'X)^-1 x0 at x0 = 2.5: the confidence band's half width is
    // t * s * sqrt of it, the prediction band's t * s * sqrt(1 + it).
    const char* LeverageAt2_5;
};

class ExactStatisticsTest : public test::CoreTest,
                            public ::testing::WithParamInterface<ExactCase> {};

TEST_P(ExactStatisticsTest, MatchRationalArithmetic) {
    const ExactCase& C = GetParam();
    for (const bool Accurate : {false, true}) {
        auto S = SeriesOf(C.X, C.Y);
        S->FitObj.FitType = C.FitType;
        S->FitObj.Accurate = Accurate;
        S->FitObj.RunFit();
        ASSERT_TRUE(S->FitObj.FitOk);
        const FitStatistics& Stats = S->FitObj.Result().Report.Statistics;
        ASSERT_TRUE(Stats.HasSpread());
        EXPECT_FALSE(S->FitObj.Result().Report.Inaccurate);
        EXPECT_EQ(Stats.DegreesOfFreedom, C.DegreesOfFreedom);
        EXPECT_EQ(Stats.Count, int(C.X.size()));
        for (std::size_t J = 0; J < C.StandardErrors.size(); ++J)
            ExpectClose(Stats.StandardError[J], Value(C.StandardErrors[J]), "SE");
        for (std::size_t J = C.StandardErrors.size(); J < Stats.StandardError.size(); ++J)
            EXPECT_EQ(Stats.StandardError[J], 0);
        ExpectClose(Stats.AdjustedR2, Value(C.AdjustedR2), "adjusted R^2");
        ExpectClose(Stats.ResidualSD, Value(C.ResidualSD), "residual SD");
        const Extended Lev = Value(C.LeverageAt2_5);
        const Extended Scale = Stats.T95 * Stats.ResidualSD;
        ExpectClose(ConfidenceHalfWidth(Stats, 2.5L) / Scale, std::sqrt(Lev), "confidence");
        ExpectClose(PredictionHalfWidth(Stats, 2.5L) / Scale, std::sqrt(1 + Lev), "prediction");
    }
}

INSTANTIATE_TEST_SUITE_P(SmallSets, ExactStatisticsTest,
                         ::testing::Values(ExactCase{"Line",
                                                     FitLinear,
                                                     {1, 2, 3, 4, 5},
                                                     {2, 4, 5, 4, 5},
                                                     {"0.9380831519646859109131260227088932561176",
                                                      "0.2828427124746190097603377448419396157139"},
                                                     "0.4666666666666666666666666666666666666667",
                                                     "0.8944271909999158785636694674925104941762",
                                                     3,
                                                     "0.225"},
                                           ExactCase{"Quadratic",
                                                     FitQuad,
                                                     {0, 1, 2, 3, 4, 5},
                                                     {1, 3, 2, 5, 4, 7},
                                                     {"1.112659069113999831177499946431218940851",
                                                      "1.046599205980581505175062533518095700313",
                                                      "0.2009226168433600544951385004463555141387"},
                                                     "0.6770408163265306122448979591836734693878",
                                                     "1.227657467351075555236242786465461616850",
                                                     3,
                                                     "0.39453125"},
                                           ExactCase{
                                               "Cubic",
                                               FitCubic,
                                               {-2, -1, 0, 1, 2, 3, 4},
                                               {3, 1, 0, 2, 1, 4, 9},
                                               {"0.7038926428140229898185666757425224465557",
                                                "0.4152090907786771133985295723349761551484",
                                                "0.2422260708259024335380198688080703251856",
                                                "0.07120777160685063791564863053067427591733"},
                                               "0.8802083333333333333333333333333333333333",
                                               "1.046536236944567169866744564804550043644",
                                               3,
                                               "0.4946986607142857142857142857142857142857"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The 97.5 % quantiles (30-digit arithmetic, rounded), to 12 digits: far
// more than a band drawn on a chart needs.
TEST(StudentT, QuantilesOfTheTable) {
    struct Case {
        Extended Df;
        const char* T975;
    };
    for (const Case& C :
         {Case{1, "12.70620473617470"}, Case{2, "4.302652729749464"}, Case{3, "3.182446305283710"},
          Case{10, "2.228138851986275"}, Case{30, "2.042272456301238"},
          Case{1000, "1.962339080826408"}, Case{1e6L, "1.959966356814107"}}) {
        const Extended T = StudentTQuantile(0.975L, C.Df);
        EXPECT_LE(std::fabs(T - Value(C.T975)), 1e-12L * T) << double(C.Df);
        EXPECT_NEAR(double(StudentTDistribution(T, C.Df)), 0.975, 1e-15);
        EXPECT_EQ(StudentTQuantile(0.025L, C.Df), -T);
    }
    EXPECT_EQ(StudentTQuantile(0.5L, 7), 0);
}

// A memo gives the quantile of the count asked for, whatever it kept before.
TEST(StudentT, MemoFollowsTheDegreesOfFreedom) {
    TQuantileMemo Memo;
    for (const int Df : {5, 5, 12, 5, 1, 1000})
        EXPECT_EQ(Memo.T95(Df), StudentTQuantile(0.975L, Extended(Df))) << Df;
}

// Eleven points at x = 1000..1010 fitted with a cubic: the normal equations
// lose every digit, the accurate solver keeps them, and the warning says so.
TEST_F(FitStatisticsTest, OffsetCubicIsFlaggedAndSolvedAccurately) {
    std::vector<Extended> X, Y;
    for (int I = 0; I <= 10; ++I) {
        const Extended T = I - 5;
        X.push_back(1000 + I);
        Y.push_back(2 + T - 0.5L * T * T + 0.25L * T * T * T + (I % 2 == 0 ? 0.01L : -0.01L));
    }
    auto Plain = SeriesOf(X, Y);
    Plain->FitObj.FitType = FitCubic;
    Plain->FitObj.RunFit();
    ASSERT_TRUE(Plain->FitObj.FitOk);
    EXPECT_TRUE(Plain->FitObj.Result().Report.Inaccurate);
    const Extended AccurateR2 = Plain->FitObj.Result().Report.AccurateCoef[TFitObj::R2Index];
    EXPECT_GT(AccurateR2, 0.9999L);
    EXPECT_LT(AccurateR2, 1);

    auto Good = SeriesOf(X, Y);
    Good->FitObj.FitType = FitCubic;
    Good->FitObj.Accurate = true;
    Good->FitObj.RunFit();
    ASSERT_TRUE(Good->FitObj.FitOk);
    EXPECT_FALSE(Good->FitObj.Result().Report.Inaccurate);
    // The check of the normal equations solves in extended arithmetic.
    EXPECT_NEAR(double(Good->FitObj.Coef[TFitObj::R2Index]), double(AccurateR2), 1e-12);
    // D of the centred cubic is the D of the equation in X.
    EXPECT_NEAR(double(Good->FitObj.Coef[3]), 0.25, 1e-3);
    for (int I = 0; I <= 10; ++I)
        EXPECT_NEAR(double(Good->Points[std::size_t(I)].YFit), double(Y[std::size_t(I)]), 0.05);
}

// The accurate solver refuses what the normal equations refuse, and keeps
// its refusals apart from the described method's results.
TEST_F(FitStatisticsTest, AccurateSolverRefusals) {
    struct Case {
        int FitType;
        std::vector<Extended> X, Y;
        FitRefusal Why;
    };
    for (const Case& C :
         {Case{FitCubic, {1, 1, 2, 2, 3}, {1, 2, 3, 4, 5}, FitRefusal::ZeroDeterminant},
          Case{FitLinear, {4, 4, 4}, {1, 2, 3}, FitRefusal::ZeroDeterminant},
          Case{FitQuad, {1, 2}, {1, 2}, FitRefusal::TooFewPoints},
          Case{FitPower, {-1, 2, 3}, {1, 2, 3}, FitRefusal::Domain}}) {
        auto S = SeriesOf(C.X, C.Y);
        S->FitObj.FitType = C.FitType;
        S->FitObj.Accurate = true;
        Beeps = 0;
        S->FitObj.RunFit();
        EXPECT_FALSE(S->FitObj.FitOk);
        EXPECT_EQ(S->FitObj.LastRefusal, C.Why);
        EXPECT_EQ(Beeps, 1);
        EXPECT_FALSE(S->FitObj.Result().Report.Statistics.Available);
    }
}

// The transformed fits: statistics of the straight line through ln Y (or
// ln X), the same for both solvers; A of a fit to ln Y is e^A.
TEST_F(FitStatisticsTest, TransformedFitsDescribeTheirLine) {
    const std::vector<Extended> X = {1, 2, 3, 4, 5};
    std::vector<Extended> Y, LnY;
    for (const Extended V : {2.0L, 4.0L, 5.0L, 4.0L, 5.0L}) {
        Y.push_back(std::exp(V));
        LnY.push_back(V);
    }
    auto Line = SeriesOf(X, LnY);
    Line->FitObj.FitType = FitLinear;
    Line->FitObj.RunFit();
    for (const bool Accurate : {false, true}) {
        auto S = SeriesOf(X, Y);
        S->FitObj.FitType = FitExponential;
        S->FitObj.Accurate = Accurate;
        S->FitObj.RunFit();
        ASSERT_TRUE(S->FitObj.FitOk);
        const FitStatistics& Stats = S->FitObj.Result().Report.Statistics;
        const FitStatistics& Expected = Line->FitObj.Result().Report.Statistics;
        for (int J = 0; J < 2; ++J)
            EXPECT_NEAR(double(Stats.StandardError[std::size_t(J)]),
                        double(Expected.StandardError[std::size_t(J)]), 1e-15);
        EXPECT_NEAR(double(Stats.ResidualSD), double(Expected.ResidualSD), 1e-15);
        EXPECT_NEAR(double(S->FitObj.Coef[0]), std::exp(2.2), 1e-12);
        EXPECT_NEAR(double(S->FitObj.Coef[1]), 0.6, 1e-15);
    }
}

// A fit of several blocks of points: its statistics, and its check against
// the accurate solver, are sums by blocks, the same bits on any number of
// threads; so are the sums, coefficients and fitted values of the fit.
TEST_F(FitStatisticsTest, SameOnAnyNumberOfThreads) {
    struct Case {
        int FitType;
        bool Accurate;
    };
    const int Count = 3 * 65536 + 4321;
    std::vector<Extended> X, Y;
    std::uint32_t Noise = 12345;
    for (int I = 0; I < Count; ++I) {
        const Extended V = Extended(I) / Count * 2;
        Noise = Noise * 1664525u + 1013904223u;
        X.push_back(V);
        Y.push_back(std::exp(V / 2) + V * V * V / 8 + Extended(Noise >> 8) * 1e-9L);
    }
    for (const Case& C :
         {Case{FitFifth, false}, Case{FitExponential, false}, Case{FitCubic, true}}) {
        FitReport First;
        std::array<Extended, 7> FirstCoef{};
        std::vector<Extended> FirstFitted;
        for (const unsigned Threads : {1u, 3u, 8u}) {
            const TWorkThreadsLimit Limit(Threads);
            auto S = SeriesOf(X, Y);
            S->FitObj.FitType = C.FitType;
            S->FitObj.Accurate = C.Accurate;
            S->FitObj.RunFit();
            ASSERT_TRUE(S->FitObj.FitOk);
            ASSERT_TRUE(S->FitObj.Result().Report.Statistics.HasSpread());
            std::vector<Extended> Fitted;
            for (int I = 0; I < Count; I += 997)
                Fitted.push_back(S->Points[std::size_t(I)].YFit);
            if (Threads == 1) {
                First = S->FitObj.Result().Report;
                FirstCoef = S->FitObj.Coef;
                FirstFitted = Fitted;
                continue;
            }
            EXPECT_TRUE(S->FitObj.Result().Report == First) << C.FitType << " on " << Threads;
            EXPECT_TRUE(S->FitObj.Coef == FirstCoef) << C.FitType << " on " << Threads;
            EXPECT_TRUE(Fitted == FirstFitted) << C.FitType << " on " << Threads;
        }
    }
}

// As many points as coefficients: an exact fit with no residual degrees of
// freedom has no standard errors.
TEST_F(FitStatisticsTest, NoDegreesOfFreedomNoSpread) {
    auto S = SeriesOf({1, 2, 4}, {3, 1, 7});
    S->FitObj.FitType = FitQuad;
    S->FitObj.RunFit();
    ASSERT_TRUE(S->FitObj.FitOk);
    const FitStatistics& Stats = S->FitObj.Result().Report.Statistics;
    EXPECT_TRUE(Stats.Available);
    EXPECT_FALSE(Stats.HasSpread());
    EXPECT_EQ(Stats.DegreesOfFreedom, 0);
    EXPECT_EQ(ConfidenceHalfWidth(Stats, 3), 0);
    S->ClearFit();
    EXPECT_FALSE(S->FitObj.Result().Report.Statistics.Available);
}

} // namespace
} // namespace tessel
