// Writing and reading a graph file of 21 series of 10 000 rows.
// Run: build/bin/graph_file_bench
#include "core/document.h"
#include "core/file_checks.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/number_text.h"
#include "core/series.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace tessel;

constexpr int SeriesCount = 21;
constexpr int Rows = 10000;

// Every series of Chart full, with cell texts as the spreadsheet shows them;
// one row in a hundred lacks its Y, as hand-entered data often does.
void FillChart(TDocument& Chart) {
    for (int S = 0; S < SeriesCount; ++S) {
        Series& Ser = Chart.NewSeries(Rows);
        for (int R = 1; R <= Rows; ++R) {
            const Extended X = Extended(R) / 7;
            Ser.SetCellValue(Series::ColX, R, X);
            if (R % 100 != 0) Ser.SetCellValue(Series::ColY, R, X * X * (S + 1) - 3);
        }
        Ser.Look.Title = "Series " + std::to_string(S + 1);
    }
}

std::string TempPath() {
    return (std::filesystem::temp_directory_path() /
            ("tessel-bench-" + std::to_string(::getpid()) + ".gra"))
        .string();
}

void BM_GraphFileText(benchmark::State& State) {
    TDocument Chart;
    FillChart(Chart);
    std::size_t Bytes = 0;
    for (auto _ : State) {
        const std::string Text = GraphFileText(Chart);
        Bytes = Text.size();
        benchmark::DoNotOptimize(Text.data());
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(Bytes));
}
BENCHMARK(BM_GraphFileText)->Unit(benchmark::kMillisecond);

// Includes the flush to disk and the rename of the atomic save.
void BM_WriteGraphFile(benchmark::State& State) {
    TDocument Chart;
    FillChart(Chart);
    const std::string Path = TempPath();
    for (auto _ : State) {
        const GraphWriteResult R = WriteGraphFile(Chart, Path);
        if (!R.Ok) State.SkipWithError(R.Error.c_str());
    }
    std::remove(Path.c_str());
}
BENCHMARK(BM_WriteGraphFile)->Unit(benchmark::kMillisecond);

// Reading creates the 21 series and fills their grids, as Open does.
void BM_ReadGraphFile(benchmark::State& State) {
    const std::string Path = TempPath();
    {
        TDocument Chart;
        FillChart(Chart);
        WriteGraphFile(Chart, Path);
    }
    for (auto _ : State) {
        // Open closes the series windows first: every read starts from an
        // empty chart, whose series go with it.
        TDocument Opened;
        const GraphReadResult R = ReadGraphFile(Opened, Path);
        if (!R.Ok) State.SkipWithError(R.Message.c_str());
        benchmark::DoNotOptimize(Opened.SeriesList().data());
    }
    std::remove(Path.c_str());
}
BENCHMARK(BM_ReadGraphFile)->Unit(benchmark::kMillisecond);

// The check Open makes before it asks about the open windows: the file's
// size and line ends, against the memory its chart would need.
void BM_GraphFileOpenProblem(benchmark::State& State) {
    const std::string Path = TempPath();
    {
        TDocument Chart;
        FillChart(Chart);
        WriteGraphFile(Chart, Path);
    }
    for (auto _ : State)
        benchmark::DoNotOptimize(GraphFileOpenProblem(Path));
    State.SetBytesProcessed(std::int64_t(State.iterations()) *
                            std::int64_t(std::filesystem::file_size(Path)));
    std::remove(Path.c_str());
}
BENCHMARK(BM_GraphFileOpenProblem)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
