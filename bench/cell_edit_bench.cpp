// From key to picture: committing a cell edit (Enter in the grid's editor)
// while 21 series of 10 000 or 1 000 000 rows are open and the graph window
// is 1600 x 1000.
// The commit stores the number, clears nothing (the Y cell is empty, so no
// fit is touched) and redraws the chart. Run: build/bin/cell_edit_bench
#include "core/document.h"
#include "core/number_text.h"
#include "core/series.h"
#include "offscreen_main.h"
#include "ui/graph_window.h"
#include "ui/main_window.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/spread_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cmath>

namespace {

using namespace tessel;
using namespace tessel::ui;

constexpr int SeriesCount = 21;

// Args: rows per series, and whether the series show their markers and a
// fitted curve (as typed series do) or only their lines (as large measured
// series are drawn).
void BM_CommitCellEdit(benchmark::State& State) {
    const int RowCount = int(State.range(0));
    const bool Marked = State.range(1) != 0;
    TDocument Chart;
    TMDIMainF Main(Chart, ProgramWindowHooks());
    Main.resize(1800, 1200);
    Main.show();
    std::vector<TSpreadF*> Windows;
    for (int N = 0; N < SeriesCount; ++N) {
        // The last row stays free for typing.
        Series& S = Chart.NewSeries(RowCount + 1);
        TSpreadF* W = NewSpreadWindow(Main, S);
        for (int R = 1; R <= RowCount; ++R) {
            const Extended X = Extended(R) * 100 / RowCount;
            S.SetCellValue(Series::ColX, R, X);
            S.SetCellValue(Series::ColY, R, std::sin(X / 5 + N) * (1 + N));
        }
        if (Marked) {
            S.Look.Style = StyleLineFit;
            S.FitObj.FitType = FitQuad;
            S.FitObj.RunFit();
        } else {
            S.Look.ShowPoints = false;
        }
        W->GridChanged();
        Windows.push_back(W);
    }
    Main.SortSeriesList();
    Main.ShowGraph();
    TGraphF* Graph = GraphWindow(Main);
    Graph->resize(1600, 1000);
    Main.SetGraphOpening(false);
    Graph->RedrawGraph();
    QCoreApplication::processEvents();

    TSpreadF* W = Windows.front();
    const int Row = RowCount + 1;
    int K = 0;
    for (auto _ : State) {
        // The user opens the editor on the free row's X cell, types, and
        // presses Enter.
        W->StringGrid1GetEditText(Series::ColX, Row);
        W->EditorTextEdited(QString::number(++K % 97 + 1));
        W->StringGrid1KeyPress(QChar(13));
    }
    Main.CloseAllWindows(TextWindows::Close);
}
BENCHMARK(BM_CommitCellEdit)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return tessel::bench::OffscreenMain<QApplication>(argc, argv);
}
