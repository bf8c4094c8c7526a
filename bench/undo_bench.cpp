// What the undo history costs: a step that fills a series of a million rows
// (as a paste or a data file would), then a hundred one-cell edits. The
// counters give the bytes the history holds after each part; the time is
// that of recording and undoing them.
#include "core/document.h"
#include "core/series.h"
#include "core/undo_history.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tessel;

void BM_MillionRowStepThenHundredEdits(benchmark::State& State) {
    const int Rows = int(State.range(0));
    std::size_t AfterFill = 0, AfterEdits = 0;
    for (auto _ : State) {
        TDocument Doc;
        const SeriesHandle S = Doc.MakeSeries(1);
        {
            const TUndoRecorder Step(Doc, "Paste", {S.get()});
            S->SetRowCount(Rows);
            for (int R = 1; R <= Rows; ++R) {
                S->SetCellValue(Series::ColX, R, R);
                S->SetCellValue(Series::ColY, R, Extended(R) / 3);
            }
        }
        AfterFill = Doc.History.Bytes();
        for (int I = 1; I <= 100; ++I) {
            const TUndoRecorder Step(Doc, "Typing", {S.get()});
            S->SetCellValue(Series::ColY, I * (Rows / 100), -I);
        }
        AfterEdits = Doc.History.Bytes();
        while (Doc.Undo()) {
        }
        benchmark::DoNotOptimize(S->MaxIndex);
    }
    State.counters["history_MB_after_fill"] = double(AfterFill) / 1e6;
    State.counters["history_KB_for_100_edits"] = double(AfterEdits - AfterFill) / 1e3;
}
BENCHMARK(BM_MillionRowStepThenHundredEdits)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
