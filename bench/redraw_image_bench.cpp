// The screen redraw as the graph window does it: the chart drawn by QtCanvas
// into a 1600 x 1000 QImage, whose pixels the canvas writes itself; and into
// a 640 x 480 one, where the series are drawn with one-pixel pens and the
// outlined polygon markers go through QPainter; and at twice the density.
// Run: build/bin/redraw_image_bench
#include "device/qt_canvas.h"
#include "offscreen_main.h"
#include "redraw_chart.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <clocale>

namespace {

using namespace tessel;
using namespace tessel::bench;

void Redraw(benchmark::State& State, const ChartProfile& Profile, int Width, int Height,
            double Scale = 1) {
    Chart C;
    QImage Image(int(Width * Scale), int(Height * Scale), QImage::Format_RGB32);
    for (auto _ : State) {
        QPainter Painter(&Image);
        {
            QtCanvas Surface(Painter, Width, Height, 96, CanvasScale{Scale});
            C.Redraw(Surface, Profile);
        }
        Painter.end();
        benchmark::DoNotOptimize(Image.constBits());
    }
    State.counters["points"] = double(SeriesCount) * PointCount;
}

void BM_RedrawImage(benchmark::State& State) {
    Redraw(State, Screen1600(), 1600, 1000);
}
BENCHMARK(BM_RedrawImage)->Unit(benchmark::kMillisecond);

void BM_RedrawSmallImage(benchmark::State& State) {
    ScreenSurface Screen;
    Screen.WindowWidth = 640;
    Screen.WindowHeight = 480;
    Redraw(State, ChartProfile::ForScreen(Screen), 640, 480);
}
BENCHMARK(BM_RedrawSmallImage)->Unit(benchmark::kMillisecond);

// The 1600 x 1000 picture of a window of 800 x 500 on a screen of double
// density: the chart of the window's pixels, each drawn on four.
void BM_RedrawDoubleDensity(benchmark::State& State) {
    ScreenSurface Screen;
    Screen.WindowWidth = 800;
    Screen.WindowHeight = 500;
    Screen.ScreenWidthClass = 1600;
    Redraw(State, ChartProfile::ForScreen(Screen), 800, 500, 2);
}
BENCHMARK(BM_RedrawDoubleDensity)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tessel::bench::OffscreenMain<QGuiApplication>(argc, argv);
}
