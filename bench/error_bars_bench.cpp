// Error bars on screen: the redraw benchmark's chart (21 series of 10 000
// points) with a Y error on every point, drawn into a 1600 x 1000 QImage,
// beside the same chart with its bars hidden; one series of a million
// points with Y and X errors, drawn (and with its bars hidden) and given
// Auto Axes.
// Run: build/bin/error_bars_bench
#include "device/qt_canvas.h"
#include "offscreen_main.h"
#include "redraw_chart.h"
#include "render/auto_axes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using namespace tessel;
using namespace tessel::bench;

// SetErrorShapes comes first because the loop asks the series which columns it has and fills just
// the error columns among them. The values cycle with the row from 0.05 (R = 5) to 0.13 (R = 4:
// 0.05 + 4 * 0.02), so no error is zero.
void GiveErrors(Series& S, ErrorShapes Shapes) {
    S.SetErrorShapes(Shapes);
    for (int R = 1; R <= S.MaxIndex; ++R)
        for (const ColumnKind Kind : S.Columns())
            if (IsErrorColumn(Kind)) S.SetCellValue(S.ColumnOf(Kind), R, 0.05L + (R % 5) * 0.02L);
}

// The errors are filled in whether or not the bars are shown, so the two benchmarks differ only in
// ShowErrorBars. Chart and image are built before the timed loop.
void RedrawChart(benchmark::State& State, bool ShowBars) {
    Chart C;
    for (Series* S : C.Doc.SeriesList()) {
        GiveErrors(*S, {ErrorShape::Symmetric, ErrorShape::None});
        S->Look.ShowErrorBars = ShowBars;
    }
    QImage Image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : State) {
        QPainter Painter(&Image);
        {
            // The canvas draws through Painter, so its block closes before Painter.end() and it
            // does not outlive the active painter.
            QtCanvas Surface(Painter, 1600, 1000, 96);
            C.Redraw(Surface, Screen1600());
        }
        Painter.end();
        benchmark::DoNotOptimize(Image.constBits());
    }
    State.counters["points"] = double(SeriesCount) * PointCount;
}

void BM_RedrawWithErrorBars(benchmark::State& State) {
    RedrawChart(State, true);
}
BENCHMARK(BM_RedrawWithErrorBars)->Unit(benchmark::kMillisecond);

void BM_RedrawWithErrorBarsHidden(benchmark::State& State) {
    RedrawChart(State, false);
}
BENCHMARK(BM_RedrawWithErrorBarsHidden)->Unit(benchmark::kMillisecond);

constexpr int Million = 1000000;

// One series of a million points with Y and X errors.
struct BigSeries {
    TDocument Doc;
    BigSeries() {
        TGraphSettings& G = Doc.GraphSettings;
        // Y stays within -1 to 1.06 and the errors reach 0.13, so the Y bars fit between -2 and 2;
        // X bars at the two ends can reach past 0 and 100.
        G.MultiScaleX = G.MultiScaleYL = false;
        G.MinX = 0;
        G.MaxX = 100;
        G.MinYL = -2;
        G.MaxYL = 2;
        Series& S = Doc.NewSeries(Million);
        for (int R = 1; R <= Million; ++R) {
            // Converting R first keeps the division out of int, where row 1 would give 100 /
            // 1000000 = 0 instead of 0.0001.
            const Extended X = Extended(R) * 100 / Million;
            S.SetCellValue(Series::ColX, R, X);
            S.SetCellValue(Series::ColY, R, std::sin(X / 5) + (R % 7) * 0.01L);
        }
        GiveErrors(S, {ErrorShape::Symmetric, ErrorShape::Asymmetric});
        S.Look.ShowPoints = false;
    }
};

void RedrawMillion(benchmark::State& State, bool ShowBars) {
    BigSeries B;
    B.Doc.SeriesList()[0]->Look.ShowErrorBars = ShowBars;
    QImage Image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : State) {
        QPainter Painter(&Image);
        {
            QtCanvas Surface(Painter, 1600, 1000, 96);
            // RedrawGraph finishes before ApplyRedraw gets its result, so the time covers both
            // steps.
            ApplyRedraw(B.Doc, RedrawGraph(Surface, B.Doc, Screen1600()));
        }
        Painter.end();
        benchmark::DoNotOptimize(Image.constBits());
    }
    State.counters["points"] = Million;
}

void BM_RedrawMillionWithErrorBars(benchmark::State& State) {
    RedrawMillion(State, true);
}
BENCHMARK(BM_RedrawMillionWithErrorBars)->Unit(benchmark::kMillisecond);

void BM_RedrawMillionWithErrorBarsHidden(benchmark::State& State) {
    RedrawMillion(State, false);
}
BENCHMARK(BM_RedrawMillionWithErrorBarsHidden)->Unit(benchmark::kMillisecond);

void BM_AutoAxesMillionWithErrorBars(benchmark::State& State) {
    BigSeries B;
    for (auto _ : State) {
        // Each pass works on a fresh copy, so it starts from the limits BigSeries set and leaves
        // the document's own settings alone.
        TGraphSettings G = B.Doc.GraphSettings;
        AutoAxes(B.Doc.SeriesList(), G);
        benchmark::DoNotOptimize(G.MaxYL);
    }
    State.counters["points"] = Million;
}
BENCHMARK(BM_AutoAxesMillionWithErrorBars)->Unit(benchmark::kMillisecond);

} // namespace

// Painting on a QImage with text needs a QGuiApplication; no widget is made here, so a
// QApplication is not required.
int main(int argc, char** argv) {
    return tessel::bench::OffscreenMain<QGuiApplication>(argc, argv);
}
