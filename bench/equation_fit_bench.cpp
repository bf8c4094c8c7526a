// Fitting a formula of five parameters (a Gaussian peak on a sloping line)
// to noisy points with the Levenberg-Marquardt solver, from start values
// about 20 % off; and the same as a series' typed equation, with its fitted
// values and Y Fit cells. Run: build/bin/equation_fit_bench
#include "core/document.h"
#include "core/equation_fit_model.h"
#include "core/formula.h"
#include "core/lm_solver.h"
#include "core/series.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

using namespace tessel;

const char* const Peak = "a*exp(-((x-b)/c)^2/2) + d + e*x";

void BM_EquationFitPeakOnLine(benchmark::State& State) {
    const Formula F = ParseFormula(Peak).Parsed;
    const std::size_t Count = std::size_t(State.range(0));
    std::vector<Extended> X(Count), Y(Count);
    std::mt19937_64 Rng(42);
    std::normal_distribution<double> Noise(0, 0.05);
    const std::vector<Extended> True = {3, 0.5L, 0.2L, 1, 0.1L};
    for (std::size_t I = 0; I < Count; ++I) {
        X[I] = -1 + 3 * Extended(I) / Extended(Count);
        Y[I] = F.Evaluate(X[I], True).Y + Extended(Noise(Rng));
    }
    LmFitInput In;
    In.X = X;
    In.Y = Y;
    In.Start = {2.5L, 0.6L, 0.25L, 0.8L, 0};
    int Iterations = 0, Evaluations = 0;
    for (auto _ : State) {
        const LmFitResult Fit = LmFit(F, In);
        if (!Fit.Accepted()) State.SkipWithError("the fit was refused");
        Iterations = Fit.Iterations;
        Evaluations = Fit.Evaluations;
        benchmark::DoNotOptimize(Fit.Parameters.data());
    }
    State.counters["iterations"] = Iterations;
    State.counters["evaluations"] = Evaluations;
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_EquationFitPeakOnLine)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same fit as the typed equation of a series: the solve, the fitted
// value of every point and its Y Fit cell.
void BM_SeriesEquationFit(benchmark::State& State) {
    const Formula F = ParseFormula(Peak).Parsed;
    const int Count = int(State.range(0));
    TDocument Doc;
    SeriesHandle S = Doc.MakeSeries(Count);
    std::mt19937_64 Rng(42);
    std::normal_distribution<double> Noise(0, 0.05);
    const std::vector<Extended> True = {3, 0.5L, 0.2L, 1, 0.1L};
    for (int I = 0; I < Count; ++I) {
        const Extended X = -1 + 3 * Extended(I) / Extended(Count);
        S->SetCellValue(Series::ColX, I + 1, X);
        S->SetCellValue(Series::ColY, I + 1, F.Evaluate(X, True).Y + Extended(Noise(Rng)));
    }
    S->GridToData();
    S->FitObj.FitType = FitUserEquation;
    S->FitObj.SetModel(EquationFitModel::FromText(
        Peak, {{2.5L, false}, {0.6L, false}, {0.25L, false}, {0.8L, false}, {0, false}}));
    for (auto _ : State) {
        S->FitObj.RunFit();
        if (!S->FitObj.FitOk) State.SkipWithError("the fit was refused");
        benchmark::DoNotOptimize(S->FitObj.Result().Parameters.data());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_SeriesEquationFit)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One evaluation of the formula with its five derivatives, per point.
void BM_FormulaDerivatives(benchmark::State& State) {
    const Formula F = ParseFormula(Peak).Parsed;
    FormulaEvaluator E(F, {0, 1, 2, 3, 4}, -1);
    const Extended Params[] = {3, 0.5L, 0.2L, 1, 0.1L};
    Extended X = 0.3L, Y = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(E.Derivatives(X, Params, Y));
        benchmark::DoNotOptimize(E.Partials()[0]);
    }
}
BENCHMARK(BM_FormulaDerivatives);

} // namespace

BENCHMARK_MAIN();
