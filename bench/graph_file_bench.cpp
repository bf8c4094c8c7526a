// Writing and reading a graph file of 21 series of 10 000 rows.
// Run: build/bin/graph_file_bench
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/number_text.h"
#include "core/series.h"
#include "core/series_numbers.h"
#include "test_document.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace tessel;

constexpr int SeriesCount = 21;
constexpr int Rows = 10000;

// Every series full, with cell texts as the spreadsheet shows them; one row in
// a hundred lacks its Y, as hand-entered data often does.
std::vector<std::unique_ptr<Series>> MakeChart() {
    NewTestDocument();
    std::vector<std::unique_ptr<Series>> Chart;
    for (int S = 0; S < SeriesCount; ++S) {
        NewSeriesMaxIndex = Rows;
        Chart.push_back(std::make_unique<Series>());
        Series& Ser = *Chart.back();
        for (int R = 1; R <= Rows; ++R) {
            const Extended X = Extended(R) / 7;
            Ser.SetCellValue(Series::ColX, R, X);
            if (R % 100 != 0) Ser.SetCellValue(Series::ColY, R, X * X * (S + 1) - 3);
        }
        Ser.Title = "Series " + std::to_string(S + 1);
    }
    return Chart;
}

std::vector<Series*> ListOf(const std::vector<std::unique_ptr<Series>>& Chart) {
    std::vector<Series*> L;
    for (const auto& S : Chart)
        L.push_back(S.get());
    return L;
}

std::string TempPath() {
    return (std::filesystem::temp_directory_path() /
            ("tessel-bench-" + std::to_string(::getpid()) + ".gra"))
        .string();
}

void BM_GraphFileText(benchmark::State& State) {
    auto Chart = MakeChart();
    const auto List = ListOf(Chart);
    std::size_t Bytes = 0;
    for (auto _ : State) {
        const std::string Text = GraphFileText(List);
        Bytes = Text.size();
        benchmark::DoNotOptimize(Text.data());
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(Bytes));
}
BENCHMARK(BM_GraphFileText)->Unit(benchmark::kMillisecond);

// Includes the flush to disk and the rename of the atomic save.
void BM_WriteGraphFile(benchmark::State& State) {
    auto Chart = MakeChart();
    const auto List = ListOf(Chart);
    const std::string Path = TempPath();
    for (auto _ : State) {
        const GraphWriteResult R = WriteGraphFile(List, Path);
        if (!R.Ok) State.SkipWithError(R.Error.c_str());
    }
    std::remove(Path.c_str());
}
BENCHMARK(BM_WriteGraphFile)->Unit(benchmark::kMillisecond);

// Reading creates the 21 series and fills their grids, as Open does.
void BM_ReadGraphFile(benchmark::State& State) {
    const std::string Path = TempPath();
    {
        auto Chart = MakeChart();
        WriteGraphFile(ListOf(Chart), Path);
    }
    for (auto _ : State) {
        std::vector<std::unique_ptr<Series>> Opened;
        const GraphReadResult R = ReadGraphFile(Path, [&Opened] {
            Opened.push_back(std::make_unique<Series>());
            return Opened.back().get();
        });
        if (!R.Ok) State.SkipWithError(R.Message.c_str());
        benchmark::DoNotOptimize(Opened.data());
    }
    std::remove(Path.c_str());
}
BENCHMARK(BM_ReadGraphFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
