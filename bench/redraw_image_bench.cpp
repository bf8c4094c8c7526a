// The screen redraw as the graph window does it: the chart drawn by QtCanvas
// into a 1600 x 1000 QImage. Run: build/bin/redraw_image_bench
#include "device/qt_canvas.h"
#include "redraw_chart.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <clocale>

namespace {

using namespace tessel;
using namespace tessel::bench;

void BM_RedrawImage(benchmark::State& State) {
    Chart C;
    const ChartProfile Profile = Screen1600();
    QImage Image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : State) {
        QPainter Painter(&Image);
        {
            QtCanvas Surface(Painter, 96);
            RedrawGraph(Surface, C.List, Profile);
        }
        Painter.end();
        benchmark::DoNotOptimize(Image.constBits());
    }
    State.counters["points"] = double(SeriesCount) * PointCount;
}
BENCHMARK(BM_RedrawImage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
