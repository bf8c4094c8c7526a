// Sorting and fitting large series. Run: build/bin/core_bench
#include "core/document.h"
#include "core/number_text.h"
#include "core/series.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

using namespace tessel;

// A series of Count rows of Doc with shuffled X and a noisy quintic Y,
// through its cells.
Series& MakeShuffled(TDocument& Doc, int Count) {
    Series& S = Doc.NewSeries(Count);
    std::mt19937_64 Rng(42);
    std::vector<int> Order(static_cast<std::size_t>(Count));
    for (int I = 0; I < Count; ++I)
        Order[std::size_t(I)] = I;
    std::shuffle(Order.begin(), Order.end(), Rng);
    std::normal_distribution<double> Noise(0, 1);
    for (int R = 0; R < Count; ++R) {
        const Extended X = Extended(Order[std::size_t(R)]) / Count * 4 - 2;
        const Extended Y = 1 + X - X * X + 0.5L * X * X * X + Extended(Noise(Rng));
        S.SetCellValue(Series::ColX, R + 1, X);
        S.SetCellValue(Series::ColY, R + 1, Y);
    }
    return S;
}

// Each sort follows a change of a cell, so none is taken from the last.
void BM_SortByX(benchmark::State& State) {
    TDocument Doc;
    Series& S = MakeShuffled(Doc, int(State.range(0)));
    const Extended Kept = S.ColumnValues(Series::ColX)[0];
    for (auto _ : State) {
        S.SetCellValue(Series::ColX, 1, Kept);
        S.SortByX(SortDirection::Ascending);
        benchmark::DoNotOptimize(S.Points.data());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_SortByX)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A fit re-reads the grid, sorts, sums and writes the fitted column back.
void BM_RunFitFifth(benchmark::State& State) {
    TDocument Doc;
    Series& S = MakeShuffled(Doc, int(State.range(0)));
    S.FitObj.FitType = FitFifth;
    for (auto _ : State) {
        S.FitObj.RunFit();
        benchmark::DoNotOptimize(S.FitObj.Coef);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RunFitFifth)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same by the accurate solver: a QR factorisation in wide arithmetic.
void BM_RunFitFifthAccurate(benchmark::State& State) {
    TDocument Doc;
    Series& S = MakeShuffled(Doc, int(State.range(0)));
    S.FitObj.FitType = FitFifth;
    S.FitObj.Accurate = true;
    for (auto _ : State) {
        S.FitObj.RunFit();
        benchmark::DoNotOptimize(S.FitObj.Coef);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RunFitFifthAccurate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The usual large series: rows in X order, as files and measurements give
// them; every fit starts from the cells again.
void BM_RunFitFifthInOrder(benchmark::State& State) {
    TDocument Doc;
    const int Count = int(State.range(0));
    Series& S = Doc.NewSeries(Count);
    std::mt19937_64 Rng(7);
    std::normal_distribution<double> Noise(0, 1);
    for (int R = 1; R <= Count; ++R) {
        const Extended X = Extended(R) / Count * 4 - 2;
        S.SetCellValue(Series::ColX, R, X);
        S.SetCellValue(Series::ColY, R, 1 + X - X * X + 0.5L * X * X * X + Extended(Noise(Rng)));
    }
    S.FitObj.FitType = FitFifth;
    for (auto _ : State) {
        S.FitObj.RunFit();
        benchmark::DoNotOptimize(S.FitObj.Coef);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RunFitFifthInOrder)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same rows as a reader leaves them: the fit reads and writes the grid's
// columns, with no working copy of the points.
void BM_RunFitFifthOfReadGrid(benchmark::State& State) {
    TDocument Doc;
    const int Count = int(State.range(0));
    Series& S = Doc.NewSeries(0);
    std::mt19937_64 Rng(7);
    std::normal_distribution<double> Noise(0, 1);
    const std::size_t Rows = std::size_t(Count);
    ValueColumn X(Rows), Y(Rows);
    KindColumn XKinds(std::size_t(Count), CellKind::Number),
        YKinds(std::size_t(Count), CellKind::Number);
    for (int R = 0; R < Count; ++R) {
        X[std::size_t(R)] = Extended(R + 1) / Count * 4 - 2;
        const Extended V = X[std::size_t(R)];
        Y[std::size_t(R)] = 1 + V - V * V + 0.5L * V * V * V + Extended(Noise(Rng));
    }
    S.AdoptColumns(Count, std::move(X), std::move(XKinds), std::move(Y), std::move(YKinds));
    S.FitObj.FitType = FitFifth;
    for (auto _ : State) {
        S.FitObj.RunFit();
        benchmark::DoNotOptimize(S.FitObj.Coef);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RunFitFifthOfReadGrid)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
