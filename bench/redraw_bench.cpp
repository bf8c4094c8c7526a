// Redrawing a full chart: 21 series of 10 000 points, each with markers, a
// line and a fitted curve, on a 1600 x 1000 surface. Run: build/bin/redraw_bench
#include "recording_canvas.h"
#include "redraw_chart.h"
#include "render/redraw_graph.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace tessel;
using namespace tessel::bench;

// Counts the calls and draws nothing: the cost of the chart's own arithmetic.
class NullCanvas : public Canvas {
public:
    // The size matches the window of Screen1600, the profile both benchmarks pass to Redraw. These
    // three queries leave Calls alone; state changes such as SetPen count like drawing calls.
    int Width() const override { return 1600; }
    int Height() const override { return 1000; }
    int DotsPerInch() const override { return 96; }
    void SetPen(const CanvasPen&) override { ++Calls; }
    void SetBrushColor(TColor) override { ++Calls; }
    void SetFont(const CanvasFont&) override { ++Calls; }
    void MoveTo(int, int) override { ++Calls; }
    void LineTo(int, int) override { ++Calls; }
    void Rectangle(int, int, int, int) override { ++Calls; }
    void Ellipse(int, int, int, int) override { ++Calls; }
    void Polygon(const std::vector<CanvasPoint>&) override { ++Calls; }
    void FillClip() override { ++Calls; }
    void DrawTextAt(int, int, const std::string&, TextAlign) override { ++Calls; }
    // Never reset, so it sums over every redraw made on this canvas.
    long long Calls = 0;
};

void BM_RedrawNullCanvas(benchmark::State& State) {
    // Built before the timed loop, so filling the cells and running the fits stay out of the
    // measurement. Its Cache lives through all iterations, so later redraws can use what earlier
    // ones left there.
    Chart C;
    NullCanvas Surface;
    const ChartProfile Profile = Screen1600();
    for (auto _ : State) {
        C.Redraw(Surface, Profile);
        benchmark::DoNotOptimize(Surface.Calls);
    }
    // Surface outlives the loop, so the total is divided by the iterations: 3 redraws of 5000
    // calls give 15000 / 3 = 5000.
    State.counters["calls/redraw"] =
        benchmark::Counter(double(Surface.Calls) / double(State.iterations()));
    // 21 * 10000 = 210000 points per redraw.
    State.counters["points"] = double(SeriesCount) * PointCount;
}
BENCHMARK(BM_RedrawNullCanvas)->Unit(benchmark::kMillisecond);

void BM_RedrawRecordingCanvas(benchmark::State& State) {
    Chart C;
    const ChartProfile Profile = Screen1600();
    std::size_t Ops = 0;
    for (auto _ : State) {
        // A new canvas each time keeps Ops to one redraw; creating and destroying it is timed too.
        tessel::test::RecordingCanvas Surface(1600, 1000);
        C.Redraw(Surface, Profile);
        Ops = Surface.Ops.size();
        benchmark::DoNotOptimize(Surface.Ops.data());
    }
    // The last redraw's count, hence no division.
    State.counters["ops/redraw"] = double(Ops);
}
BENCHMARK(BM_RedrawRecordingCanvas)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
