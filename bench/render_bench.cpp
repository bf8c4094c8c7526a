// tessel-batch render of 21 series of 1 000 to 1 000 000 points, lines only,
// at 1600 x 1000 pixels, as the command does it (read the graph file, draw,
// write the PNG picture), and the read alone, with the peak memory of the
// process and what it is a point over a base of 40 MB. Run: build/bin/render_bench (the largest
// file takes about 1 GB of disk in the temporary folder while it runs).
#include "batch/render_commands.h"
#include "big_graph_file.h"
#include "core/document.h"
#include "core/graph_file.h"
#include "core/number_text.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace tessel;

using bench::BenchPath;
using bench::MakeGraphFile;
using bench::SeriesCount;

double PeakMegabytes() {
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The resident memory of the process now.
double ResidentMegabytes() {
    long Pages = 0, Resident = 0;
    if (std::FILE* F = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(F, "%ld %ld", &Pages, &Resident) != 2) Resident = 0;
        std::fclose(F);
    }
    return double(Resident) * double(::sysconf(_SC_PAGESIZE)) / 1048576.0;
}

void BM_RenderGraphFile(benchmark::State& State) {
    const int Rows = int(State.range(0));
    const std::string Path = MakeGraphFile(Rows), Picture = BenchPath("out.png");
    if (Path.empty()) {
        State.SkipWithError("cannot write the graph file");
        return;
    }
    for (auto _ : State) {
        std::ostringstream Out, Err;
        if (batch::RenderCommand({Path, Picture, "--size", "1600x1000", "--screen", "1600"}, Out,
                                 Err) != 0)
            State.SkipWithError(Err.str().c_str());
    }
    const double Points = double(SeriesCount) * Rows;
    State.counters["peak_MB"] = PeakMegabytes();
    State.counters["points"] = Points;
    // The memory of the chart over a base of 40 MB, the figure to hold
    // against other programs at 21 x 1 000 000 points: at least 32 bytes,
    // the X and Y values of 16 bytes each.
    State.counters["bytes_per_point_over_40MB"] = (PeakMegabytes() - 40) * 1048576.0 / Points;
    std::filesystem::remove(Path);
    std::filesystem::remove(Picture);
}
BENCHMARK(BM_RenderGraphFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Open of the graph file alone; held_bytes_per_point is the memory the open
// chart holds over the points read (peak_MB is the process's peak, the
// render's before it when both run).
void BM_OpenGraphFile(benchmark::State& State) {
    const int Rows = int(State.range(0));
    const std::string Path = MakeGraphFile(Rows);
    double Held = 0;
    for (auto _ : State) {
        const double Before = ResidentMegabytes();
        TDocument Doc;
        const GraphReadResult R = ReadGraphFile(Doc, Path);
        if (!R.Ok) State.SkipWithError(R.Message.c_str());
        State.PauseTiming();
        Held = ResidentMegabytes() - Before;
        State.ResumeTiming();
        benchmark::DoNotOptimize(Doc.SeriesList().data());
    }
    const double Points = double(SeriesCount) * Rows;
    State.counters["peak_MB"] = PeakMegabytes();
    State.counters["held_bytes_per_point"] = Held * 1048576.0 / Points;
    std::filesystem::remove(Path);
}
BENCHMARK(BM_OpenGraphFile)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
