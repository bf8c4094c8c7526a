// The fit models behind TFitObj: the registry of the built-in equations and
// a model of the series' own, fitted, evaluated, refused and stopped.
#include "core/fit_equations.h"
#include "core/fit_model_registry.h"
#include "core/progress.h"
#include "test_support.h"

#include <cmath>
#include <memory>

namespace tessel {
namespace {

using FitModelTest = test::CoreTest;
using Grid = std::vector<std::vector<std::string>>;

// Y = K*X through the origin, by least squares; it refuses points that do
// not determine K and stops when its progress asks.
class ThroughOrigin final : public FitModel {
public:
    std::vector<std::string> ParameterNames() const override { return {"K"}; }
    Extended Evaluate(Extended X, std::span<const Extended> Parameters,
                      bool& Inside) const override {
        Inside = true;
        return Parameters[0] * X;
    }
    FitResult Solve(const FitData& Data, TProgress* Progress) const override {
        if (Progress != nullptr && !Progress->Advance(0, Data.size())) throw TCancelled{};
        Extended XX = 0, XY = 0;
        for (std::size_t I = 0; I < Data.size(); ++I) {
            XX += Data.X[I] * Data.X[I];
            XY += Data.X[I] * Data.Y[I];
        }
        FitResult Result;
        if (XX == 0) {
            Result.Refusal = FitRefusal::TooFewPoints;
            return Result;
        }
        Result.Outcome = FitOutcome::Fitted;
        Result.Parameters = {XY / XX};
        Result.Count = int(Data.size());
        Result.DegreesOfFreedom = Result.Count - 1;
        return Result;
    }
};

struct Stop final : TProgress {
    bool Advance(std::uint64_t, std::uint64_t) override { return false; }
};

TEST_F(FitModelTest, EachFitTypeHasItsBuiltInModel) {
    for (std::int32_t Type = FitNone; Type <= FitNaturalLog; ++Type)
        for (const FitSolver Solver : {FitSolver::NormalEquations, FitSolver::Accurate}) {
            const auto* Model = dynamic_cast<const BuiltInFitModel*>(FindFitModel(Type, Solver));
            ASSERT_NE(Model, nullptr) << Type;
            EXPECT_EQ(Model->Equation().Type, Type);
            EXPECT_EQ(Model->Solver(), Solver);
            const std::vector<std::string> Names = Model->ParameterNames();
            ASSERT_EQ(int(Names.size()), FitEquations[std::size_t(Type)].CoefficientCount);
            for (std::size_t J = 0; J < Names.size(); ++J)
                EXPECT_EQ(Names[J], CoefficientNames[J]);
        }
    EXPECT_EQ(FindFitModel(-1, FitSolver::NormalEquations), nullptr);
    EXPECT_EQ(FindFitModel(std::int32_t(FitEquations.size()), FitSolver::Accurate), nullptr);
}

// A fit type no equation has evaluates to nothing, outside any domain (it
// is no natural log fit).
TEST_F(FitModelTest, AnUnknownFitTypeHasNoValue) {
    auto S = test::MakeSeries(1, {});
    TFitObj& F = S->FitObj;
    F.Coef = {2, 3, 0, 0, 0, 0, 1};
    F.FitType = std::int32_t(FitEquations.size());
    EXPECT_EQ(F.YFIT(std::exp(1.0L)), 0);
    EXPECT_FALSE(F.InDomain);
    F.FitType = FitNaturalLog;
    EXPECT_EQ(F.YFIT(1), 2);
    EXPECT_TRUE(F.InDomain);
}

// A result of the built-in model is the fit TFitObj commits: its
// parameters are A..F and its R^2 is Coef's.
TEST_F(FitModelTest, TheCommittedResultIsTheModelsResult) {
    auto S = test::MakeSeries(4, {{"1", "2"}, {"2", "3.9"}, {"3", "6.2"}, {"4", "7.9"}});
    S->FitObj.FitType = FitLinear;
    S->FitObj.RunFit();
    const FitResult& R = S->FitObj.Result();
    ASSERT_EQ(R.Outcome, FitOutcome::Fitted);
    ASSERT_EQ(R.ParameterCount(), 2u);
    EXPECT_EQ(R.Parameters[0], S->FitObj.Coef[0]);
    EXPECT_EQ(R.Parameters[1], S->FitObj.Coef[1]);
    EXPECT_EQ(R.R2, S->FitObj.Coef[TFitObj::R2Index]);
    EXPECT_EQ(R.Count, 4);
    EXPECT_EQ(R.DegreesOfFreedom, 2);
    ASSERT_EQ(R.StandardErrors.size(), 2u);
    EXPECT_EQ(R.StandardErrors[1], R.Report.Statistics.StandardError[1]);
    // The covariance of A and B of a line: -mean(X) times the variance of B.
    EXPECT_NEAR(double(R.Covariance(0, 1) / (R.StandardErrors[1] * R.StandardErrors[1])), -2.5,
                1e-15);
    EXPECT_EQ(R.Covariance(0, 0), R.StandardErrors[0] * R.StandardErrors[0]);
    EXPECT_GT(R.ResidualSumOfSquares, 0);
}

// A model of the series' own is fitted instead of the built-in equation;
// a refusal and a stop leave its last result, the coefficients and the
// grid as they were.
TEST_F(FitModelTest, AModelOfTheSeriesOwnPlugsIn) {
    auto S = test::MakeSeries(3, {{"2", "4.2"}, {"1", "1.9"}, {"3", "6"}});
    TFitObj& F = S->FitObj;
    F.FitType = FitQuad;
    F.SetModel(std::make_shared<ThroughOrigin>());
    F.RunFit();
    ASSERT_TRUE(F.FitOk);
    ASSERT_EQ(F.Result().ParameterCount(), 1u);
    const Extended K = F.Result().Parameters[0];
    EXPECT_EQ(K, (2 * 4.2L + 1 * 1.9L + 3 * 6.0L) / 14);
    EXPECT_EQ(F.YFIT(10), 10 * K);
    EXPECT_TRUE(S->FitPresent);
    EXPECT_EQ(S->Points[0].X, 1); // sorted, as every fit sorts
    EXPECT_EQ(S->Points[0].YFit, K);
    // The built-in block stays clear: it is no equation's coefficients.
    for (const Extended C : F.Coef)
        EXPECT_EQ(C, 0);

    const FitResult Before = F.Result();
    const Grid Shown = test::GridRows(*S, 3);
    Stop Stopping;
    EXPECT_THROW(F.RunFit(&Stopping), TCancelled);
    EXPECT_TRUE(F.Result() == Before);
    EXPECT_TRUE(F.FitOk);
    EXPECT_EQ(test::GridRows(*S, 3), Shown);

    for (int Row = 1; Row <= 3; ++Row)
        S->SetCell(Series::ColX, Row, "0");
    Beeps = 0;
    F.RunFit();
    EXPECT_FALSE(F.FitOk);
    EXPECT_EQ(F.LastRefusal, FitRefusal::TooFewPoints);
    EXPECT_EQ(Beeps, 1);
    EXPECT_TRUE(F.Result() == Before);
    EXPECT_EQ(F.YFIT(10), 10 * K);

    // Back to the built-in equation of FitType.
    F.SetModel(nullptr);
    EXPECT_EQ(F.Model(), FindFitModel(FitQuad, FitSolver::NormalEquations));
}

} // namespace
} // namespace tessel
