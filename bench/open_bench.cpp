// Open of a graph file of 21 series of 1 000 000 points in the program, from
// the command to the chart drawn in its window: the check, the read behind
// its progress bar, the 21 series windows and the first redraw of the graph.
// Run: build/bin/open_bench (the file takes about 1 GB of disk in the
// temporary folder while it runs).
#include "big_graph_file.h"
#include "core/document.h"
#include "offscreen_main.h"
#include "ui/graph_window.h"
#include "ui/main_window.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <clocale>
#include <filesystem>

namespace {

using namespace tessel;
using namespace tessel::ui;

void BM_OpenGraphFileToPicture(benchmark::State& State) {
    const std::string Path = bench::MakeGraphFile(int(State.range(0)));
    if (Path.empty()) {
        State.SkipWithError("cannot write the graph file");
        return;
    }
    for (auto _ : State) {
        TDocument Chart;
        TMDIMainF Main(Chart, ProgramWindowHooks());
        Main.resize(1800, 1200);
        Main.show();
        QCoreApplication::processEvents();
        Main.GraphBitmap() = QImage();
        const auto Start = std::chrono::steady_clock::now();
        Main.OpenGraphFile(QString::fromStdString(Path));
        QCoreApplication::processEvents();
        const double Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        State.SetIterationTime(Seconds);
        if (GraphWindow(Main) == nullptr || Main.GraphBitmap().isNull() ||
            Chart.SeriesList().size() != 21)
            State.SkipWithError("no chart drawn");
        State.PauseTiming();
        Main.CloseAllWindows(TextWindows::Close);
        State.ResumeTiming();
    }
    std::filesystem::remove(Path);
}
BENCHMARK(BM_OpenGraphFileToPicture)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return tessel::bench::OffscreenMain<QApplication>(argc, argv);
}
