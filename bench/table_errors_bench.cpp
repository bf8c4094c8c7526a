// Import of a tall table (1 000 000 rows) of x and y, with no error column,
// a dy column, and dy- and dy+ columns: what the error columns add to the
// reading of the table into a series.
// Run: build/bin/table_errors_bench
#include "core/document.h"
#include "core/series.h"
#include "core/table_file.h"
#include "core/table_roles.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace tessel;

std::string TallTable(int Rows, int Errors) {
    std::string Text = Errors == 0 ? "x,y\r\n" : Errors == 1 ? "x,y,dy\r\n" : "x,y,dy-,dy+\r\n";
    Text.reserve(std::size_t(Rows) * 40);
    for (int Row = 0; Row < Rows; ++Row) {
        Text += std::to_string(Row) + "," + std::to_string(1000 + Row % 977) + ".25";
        for (int E = 0; E < Errors; ++E)
            Text += "," + std::to_string(Row % 13) + ".5";
        Text += "\r\n";
    }
    return Text;
}

void BM_ImportTallTable(benchmark::State& State) {
    const int Errors = int(State.range(1));
    const std::string Text = TallTable(int(State.range(0)), Errors);
    TableImportChoice Choice;
    Choice.Format = DetectTableFormat(Text);
    ApplyColumnRoles(DetectColumnRoles(TableColumnNames(Text, Choice.Format), 0), Choice);
    for (auto _ : State) {
        TDocument Doc;
        const TableOpenResult R = ImportTableText(Text, "tall.csv", Choice, Doc, nullptr);
        if (R.Created.size() != 1 || R.Created[0]->Errors().Any() != (Errors > 0))
            State.SkipWithError("not one series with the errors asked for");
        benchmark::DoNotOptimize(R.Created[0]->MaxIndex);
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(Text.size()));
}
BENCHMARK(BM_ImportTallTable)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
