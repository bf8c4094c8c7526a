// Open of a graph file of 21 series of 1 000 000 points in the program, from
// the command to the chart drawn in its window: the check, the read behind
// its progress bar, the 21 series windows and the first redraw of the graph,
// with the peak memory of the process and what it is a point over 40 MB.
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
#include <sys/resource.h>

namespace {

using namespace tessel;
using namespace tessel::ui;

// The most the process has held resident.
double PeakMegabytes() {
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void BM_OpenGraphFileToPicture(benchmark::State& State) {
    const std::string Path = bench::MakeGraphFile(int(State.range(0)));
    if (Path.empty()) {
        State.SkipWithError("cannot write the graph file");
        return;
    }
    double FirstPeak = 0;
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
        // Later charts may find memory the first gave back to the allocator
        // but not to the system: the first one's peak is the program's.
        if (FirstPeak == 0) FirstPeak = PeakMegabytes();
        Main.CloseAllWindows(TextWindows::Close);
        State.ResumeTiming();
    }
    // The program's memory with the chart on screen, over a base of 40 MB.
    State.counters["peak_MB"] = FirstPeak;
    State.counters["bytes_per_point_over_40MB"] =
        (FirstPeak - 40) * 1048576.0 / (21.0 * double(State.range(0)));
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
