// What the undo history costs: a step that fills a series of a million rows
// (as a paste or a data file would), then a hundred one-cell edits. The
// counters give the bytes the history holds after each part; the time is
// that of recording and undoing them. Then the cost of one command that
// changes only a series record on a million rows, and the memory of the
// process through a real paste of a million rows and a hundred edits.
#include "core/clipboard_text.h"
#include "core/document.h"
#include "core/series.h"
#include "core/undo_history.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tessel;

// The resident memory of the process now and at its peak, in MB.
double ResidentMB() {
    std::ifstream Statm("/proc/self/statm");
    long Pages = 0, Resident = 0;
    Statm >> Pages >> Resident;
    return double(Resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

double PeakResidentMB() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_maxrss) / 1e3;
}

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

// Points, Y Axis, Print Colour and Series Title change the series record
// only: with Cells::Untouched their step copies no column.
void BM_RecordOnlyCommandOnAMillionRows(benchmark::State& State) {
    const auto Content =
        State.range(0) == 0 ? TUndoRecorder::Cells::Changed : TUndoRecorder::Cells::Untouched;
    TDocument Doc;
    const SeriesHandle S = Doc.MakeSeries(1000000);
    for (int R = 1; R <= S->MaxIndex; ++R) {
        S->SetCellValue(Series::ColX, R, R);
        S->SetCellValue(Series::ColY, R, Extended(R) / 7);
    }
    for (auto _ : State) {
        const TUndoRecorder Step(Doc, "Points", {S.get()}, TUndoRecorder::Scope::WithSettings,
                                 Content);
        S->Look.ShowPoints = !S->Look.ShowPoints;
    }
    State.SetLabel(State.range(0) == 0 ? "cells compared" : "record only");
}
BENCHMARK(BM_RecordOnlyCommandOnAMillionRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One typed number committed on a million rows, with and without a fit to
// clear: the step comparing every cell, or only those the edit can change.
void BM_CellEditStepOnAMillionRows(benchmark::State& State) {
    const bool Areas = State.range(0) != 0, Fitted = State.range(1) != 0;
    TDocument Doc;
    const SeriesHandle S = Doc.MakeSeries(1000000);
    for (int R = 1; R <= S->MaxIndex; ++R) {
        S->SetCellValue(Series::ColX, R, R);
        S->SetCellValue(Series::ColY, R, Extended(R) / 7);
    }
    int Row = 1;
    for (auto _ : State) {
        if (Fitted) {
            State.PauseTiming();
            S->FitPresent = true; // a fit the edit clears: its column is emptied
            S->SetCellValue(Series::ColYFit, Row, 1);
            State.ResumeTiming();
        }
        Row = Row % S->MaxIndex + 1;
        if (Areas) {
            const TUndoRecorder Step(Doc, "Typing", *S, StoreCellArea(*S, Series::ColY, Row));
            StoreCellNumber(*S, Series::ColY, Row, -Row);
        } else {
            const TUndoRecorder Step(Doc, "Typing", {S.get()});
            StoreCellNumber(*S, Series::ColY, Row, -Row);
        }
    }
    State.SetLabel(std::string(Areas ? "cells of the edit" : "every cell") +
                   (Fitted ? ", fit cleared" : ""));
}
BENCHMARK(BM_CellEditStepOnAMillionRows)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The process's memory through a million rows pasted in one step, then a
// hundred one-cell edits (a step each). A paste takes at most PasteTextLimit
// characters of the clipboard, so the million rows go in as pieces of that
// size, all inside the one step, each through the paste of the Edit menu,
// below the rows pasted before.
void BM_MillionRowPasteMemory(benchmark::State& State) {
    const bool Recorded = State.range(0) != 0;
    std::vector<std::string> Pieces(1);
    for (int R = 1; R <= 1000000; ++R) {
        const std::string Line = std::to_string(R) + "\t" + std::to_string(R * 0.37) + "\r\n";
        if (Pieces.back().size() + Line.size() > PasteTextLimit) Pieces.emplace_back();
        Pieces.back() += Line;
    }
    for (auto _ : State) {
        TDocument Doc;
        const SeriesHandle S = Doc.MakeSeries(1);
        const double Start = ResidentMB();
        {
            std::optional<TUndoRecorder> Step;
            if (Recorded) Step.emplace(Doc, "Paste", std::vector<Series*>{S.get()});
            // Each piece goes below the last, on a row added as Down adds one.
            for (std::size_t I = 0; I < Pieces.size(); ++I) {
                if (I > 0) S->SetRowCount(S->MaxIndex + 1);
                PasteCells(*S, Series::ColX, S->MaxIndex, Pieces[I]);
            }
        }
        const double AfterPaste = ResidentMB();
        for (int I = 1; I <= 100; ++I) {
            std::optional<TUndoRecorder> Step;
            if (Recorded) Step.emplace(Doc, "Typing", std::vector<Series*>{S.get()});
            S->SetCellValue(Series::ColY, I * 9000, -I);
        }
        const double AfterEdits = ResidentMB();
        State.counters["rows"] = S->MaxIndex;
        State.counters["steps"] = double(Doc.History.UndoCount());
        State.counters["RSS_MB_start"] = Start;
        State.counters["RSS_MB_after_paste"] = AfterPaste;
        State.counters["RSS_MB_after_100_edits"] = AfterEdits;
        State.counters["history_MB"] = double(Doc.History.Bytes()) / 1e6;
    }
    State.counters["peak_RSS_MB"] = PeakResidentMB();
    State.SetLabel(Recorded ? "with undo" : "without undo");
}
BENCHMARK(BM_MillionRowPasteMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
