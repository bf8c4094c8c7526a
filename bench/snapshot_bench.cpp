// What a recovery snapshot of a chart of 21 series of 1 000 000 rows costs,
// every cell holding a number: on the thread that owns the document (Take:
// copying what changed) and on the worker (Write: the graph-file text of
// each copied series, written atomically, then the manifest). The first
// snapshot copies and writes every series; one after a typed cell only the
// series it changed.
#include "core/document.h"
#include "core/series.h"
#include "core/session_snapshot.h"
#include "core/undo_history.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace tessel;
namespace fs = std::filesystem;

constexpr int SeriesCount = 21;
constexpr int Rows = 1000000;

TDocument& BigChart() {
    static TDocument* Doc = [] {
        auto* D = new TDocument;
        for (int I = 0; I < SeriesCount; ++I) {
            Series& S = D->NewSeries(Rows);
            for (int R = 1; R <= Rows; ++R) {
                S.SetCellValue(Series::ColX, R, Extended(R) / 7);
                S.SetCellValue(Series::ColY, R, Extended(R * (I + 1)) / 3);
            }
            // Unsaved, as typed.
            S.Revision = D->NextRevision();
        }
        return D;
    }();
    return *Doc;
}

std::string Folder() {
    return (fs::temp_directory_path() / ("tessel-snapshot-bench-" + std::to_string(::getpid())))
        .string();
}

// A typed cell of series 1, never the same twice: a recorded step, a new
// revision.
void TypeOneCell(TDocument& Doc) {
    static int Count = 0;
    ++Count;
    Series& S = *Doc.SeriesList()[0];
    const TUndoRecorder Step(Doc, "Typing", {&S});
    S.SetCellValue(Series::ColY, 1 + Count % Rows, -Count);
}

// The first snapshot, as the program takes it: a million rows at a time,
// one part per turn of the event loop. The counter is the longest turn.
void BM_TakeFirstSnapshot(benchmark::State& State) {
    TDocument& Doc = BigChart();
    double LongestMs = 0;
    int Turns = 0;
    for (auto _ : State) {
        SessionSnapshotter Snapshots(Folder());
        auto Job = std::make_shared<SnapshotJob>();
        std::shared_ptr<SnapshotJob> Partial;
        Turns = 0;
        do {
            const auto Start = std::chrono::steady_clock::now();
            Job = std::make_shared<SnapshotJob>(Snapshots.Take(Doc, {}, 0, Partial.get(), 1000000));
            const std::chrono::duration<double, std::milli> Took =
                std::chrono::steady_clock::now() - Start;
            LongestMs = std::max(LongestMs, Took.count());
            Partial = Job;
            ++Turns;
        } while (!Job->Complete);
        benchmark::DoNotOptimize(Job->NewSeries.data());
    }
    State.counters["turns"] = Turns;
    State.counters["longest_turn_ms"] = LongestMs;
}
BENCHMARK(BM_TakeFirstSnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TakeAfterATypedCell(benchmark::State& State) {
    TDocument& Doc = BigChart();
    SessionSnapshotter Snapshots(Folder());
    Snapshots.Wrote(Snapshots.Take(Doc, {}, 0));
    std::size_t Copied = 0;
    for (auto _ : State) {
        State.PauseTiming();
        TypeOneCell(Doc);
        State.ResumeTiming();
        SnapshotJob Job = Snapshots.Take(Doc, {}, 0);
        Copied = Job.NewSeries.size();
        State.PauseTiming();
        Snapshots.Wrote(Job);
        Job = SnapshotJob();
        State.ResumeTiming();
    }
    State.counters["series_copied"] = double(Copied);
}
BENCHMARK(BM_TakeAfterATypedCell)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WriteAfterATypedCell(benchmark::State& State) {
    TDocument& Doc = BigChart();
    SessionSnapshotter Snapshots(Folder());
    std::string Error;
    const SnapshotJob First = Snapshots.Take(Doc, {}, 0);
    if (!SessionSnapshotter::Write(First, Error)) State.SkipWithError(Error.c_str());
    Snapshots.Wrote(First);
    for (auto _ : State) {
        State.PauseTiming();
        TypeOneCell(Doc);
        const SnapshotJob Job = Snapshots.Take(Doc, {}, 0);
        State.ResumeTiming();
        if (!SessionSnapshotter::Write(Job, Error)) State.SkipWithError(Error.c_str());
        Snapshots.Wrote(Job);
    }
    Snapshots.Remove();
}
BENCHMARK(BM_WriteAfterATypedCell)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WriteFirstSnapshot(benchmark::State& State) {
    TDocument& Doc = BigChart();
    for (auto _ : State) {
        State.PauseTiming();
        SessionSnapshotter Snapshots(Folder());
        const SnapshotJob Job = Snapshots.Take(Doc, {}, 0);
        State.ResumeTiming();
        std::string Error;
        if (!SessionSnapshotter::Write(Job, Error)) State.SkipWithError(Error.c_str());
        State.PauseTiming();
        Snapshots.Remove();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_WriteFirstSnapshot)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
