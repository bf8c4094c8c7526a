// Opening and saving large data files. Run: build/bin/files_bench
// Peak memory of one open: /usr/bin/time -v build/bin/files_bench
//   --benchmark_filter=BM_OpenData/1000000/2 (the peak_MB counter gives it too).
#include "core/data_file.h"
#include "core/document.h"
#include "core/number_text.h"
#include "core/safe_file.h"
#include "core/series.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tessel;

std::string BenchPath(const std::string& Name) {
    return (std::filesystem::temp_directory_path() /
            ("tessel-files-bench-" + std::to_string(::getpid()) + "-" + Name))
        .string();
}

double PeakMegabytes() {
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// A data file of Lines lines with one X and Columns - 1 Y columns, in the
// written field layout, with noisy values over many magnitudes.
std::string MakeDataFile(int Lines, int Columns) {
    const std::string Path =
        BenchPath(std::to_string(Lines) + "x" + std::to_string(Columns) + ".prn");
    std::mt19937_64 Rng(42);
    std::normal_distribution<double> Noise(0, 1);
    std::string Text;
    Text.reserve(std::size_t(Lines) * std::size_t(Columns) * 24 + std::size_t(Lines) * 2);
    for (int L = 0; L < Lines; ++L) {
        Text += FormatRealField(Extended(L) / 7);
        for (int C = 1; C < Columns; ++C) {
            Text += ' ';
            Text += FormatRealField(Extended(Noise(Rng)) * 1000 * C);
        }
        Text += "\r\n";
    }
    std::string Error;
    if (!SaveFileAtomically(Path, Text, Error)) return {};
    return Path;
}

// Open as the Open command does: count, create, read, DataToGrid.
void BM_OpenData(benchmark::State& State) {
    const int Lines = int(State.range(0)), Columns = int(State.range(1));
    const std::string Path = MakeDataFile(Lines, Columns);
    if (Path.empty()) {
        State.SkipWithError("cannot write the data file");
        return;
    }
    for (auto _ : State) {
        // A chart with no series open, as every open of the loop finds it.
        auto Doc = std::make_unique<TDocument>();
        const DataOpenResult Opened = OpenDataFile(*Doc, Path, nullptr);
        if (!Opened.Read.Ok || int(Opened.Created.size()) != Columns - 1) {
            State.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize(Opened.Created.back()->Cell(Series::ColY, Lines));
        State.PauseTiming();
        Doc.reset();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * Lines);
    State.SetBytesProcessed(State.iterations() * std::int64_t(std::filesystem::file_size(Path)));
    State.counters["peak_MB"] = PeakMegabytes();
    std::filesystem::remove(Path);
}
BENCHMARK(BM_OpenData)
    ->Args({1000000, 2})
    ->Args({100000, 22})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Save Data of the series read from such a file: a data file holds one series,
// so a file of 22 columns is saved as its 21 series, one file each.
void BM_WriteData(benchmark::State& State) {
    const int Lines = int(State.range(0)), Columns = int(State.range(1));
    const std::string Source = MakeDataFile(Lines, Columns);
    TDocument Doc;
    const DataOpenResult Opened = OpenDataFile(Doc, Source, nullptr);
    std::filesystem::remove(Source);
    const std::vector<Series*>& List = Doc.SeriesList();
    if (!Opened.Read.Ok || List.empty()) {
        State.SkipWithError("cannot open the data file");
        return;
    }
    const std::string Target = BenchPath("written.prn");
    for (auto _ : State) {
        for (Series* S : List) {
            const WriteDataResult Written = WriteDataFile(*S, Target);
            if (!Written.Ok) State.SkipWithError(Written.Error.c_str());
        }
    }
    State.SetItemsProcessed(State.iterations() * Lines * std::int64_t(List.size()));
    State.counters["peak_MB"] = PeakMegabytes();
    std::filesystem::remove(Target);
}
BENCHMARK(BM_WriteData)
    ->Args({1000000, 2})
    ->Args({100000, 22})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
