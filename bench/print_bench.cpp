// tessel-batch print of 21 series of 10 000 and 100 000 points, lines only,
// to a PDF page, as the command does it (read the graph file, draw, write
// the PDF), beside the render of the same file to a 1600 x 1000 PNG picture:
// the print's time over the render's is what paper costs. out_MB is the
// size of the page written. Run: build/bin/print_bench
#include "batch/render_commands.h"
#include "big_graph_file.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tessel;

using bench::BenchPath;
using bench::MakeGraphFile;
using bench::SeriesCount;

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

void RunCommand(benchmark::State& State, Command Run, const std::string& OutName,
                std::vector<std::string> Options) {
    const int Rows = int(State.range(0));
    const std::string Path = MakeGraphFile(Rows), Out = BenchPath(OutName);
    if (Path.empty()) {
        State.SkipWithError("cannot write the graph file");
        return;
    }
    std::vector<std::string> Args{Path, Out};
    Args.insert(Args.end(), Options.begin(), Options.end());
    for (auto _ : State) {
        std::ostringstream Text, Err;
        if (Run(Args, Text, Err) != 0) State.SkipWithError(Err.str().c_str());
    }
    State.counters["points"] = double(SeriesCount) * Rows;
    if (std::filesystem::exists(Out))
        State.counters["out_MB"] = double(std::filesystem::file_size(Out)) / 1048576.0;
    std::filesystem::remove(Path);
    std::filesystem::remove(Out);
}

void BM_PrintGraphFile(benchmark::State& State) {
    RunCommand(State, batch::PrintCommand, "print.pdf", {});
}
BENCHMARK(BM_PrintGraphFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RenderGraphFile(benchmark::State& State) {
    RunCommand(State, batch::RenderCommand, "render.png",
               {"--size", "1600x1000", "--screen", "1600"});
}
BENCHMARK(BM_RenderGraphFile)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
