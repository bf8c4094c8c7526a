// Import Table of a table of 1 000 000 columns on one line (14 MB), as a
// spreadsheet's transposed export has it: the dialog up with its detection
// and preview, then the import of its columns into series.
// Run: build/bin/import_table_bench
#include "core/document.h"
#include "offscreen_main.h"
#include "ui/import_table_dialog.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/prompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace tessel;
using namespace tessel::ui;

// Answers every message with its first button, as a user who reads it does.
class AnsweringPrompts final : public Prompts {
public:
    // The order of the list decides: Ok wins over Yes, and Yes over Abort, so a message offering
    // Yes and No gets Yes. Ok is also the answer when none of the three is offered.
    MessageButton Message(const QString&, MessageIcon, MessageButtons Buttons) override {
        for (MessageButton B : {MessageButton::Ok, MessageButton::Yes, MessageButton::Abort})
            if (Buttons.Has(B)) return B;
        return MessageButton::Ok;
    }
    void Beep() override {}
    std::optional<FileChoice> OpenFile(const FileDialogRequest&) override { return {}; }
    std::optional<FileChoice> SaveFile(const FileDialogRequest&) override { return {}; }
    bool Print(QPrinter&, const PrintDialogRequest&) override { return false; }
    bool PrinterSetup(QPrinter&, int) override { return false; }
    void StandardError(const QString&) override {}
    std::optional<FigureChoice> ExportFigure(const FigureChoice& Proposed) override {
        return Proposed;
    }
};

// Each field takes 14 bytes with its comma: seven digits, the point and five decimals. The fields
// keep that width for up to 9000000 columns, where 1000000 + Col reaches 9999999.
std::string WideTable(int Columns) {
    std::string Text;
    Text.reserve(std::size_t(Columns) * 14);
    for (int Col = 0; Col < Columns; ++Col) {
        if (Col > 0) Text += ',';
        Text += std::to_string(1000000 + Col) + ".12345";
    }
    Text += "\r\n";
    return Text;
}

// Only the span from Start to SetIterationTime counts, so the column check and the dialog's
// destruction stay out of the result.
void BM_ImportTableDialogOfAWideTable(benchmark::State& State) {
    const std::string Text = WideTable(int(State.range(0)));
    for (auto _ : State) {
        const auto Start = std::chrono::steady_clock::now();
        TImportTableF Dialog(TableTextSource{Text, QStringLiteral("/tmp/wide.csv"), std::nullopt});
        Dialog.show();
        // show() leaves painting to the event loop, so without this call the time would miss the
        // first paint.
        QCoreApplication::processEvents();
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
        if (Dialog.ColumnCount() < 2) State.SkipWithError("no columns found");
    }
}
BENCHMARK(BM_ImportTableDialogOfAWideTable)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_ImportAWideTable(benchmark::State& State) {
    const TableTextSource Source{WideTable(int(State.range(0))), QStringLiteral("/tmp/wide.csv"),
                                 std::nullopt};
    InstallPrompts(std::make_unique<AnsweringPrompts>());
    for (auto _ : State) {
        // Main is built on Chart and so declared after it, to be destroyed first. Both are new in
        // each pass, because the check below expects exactly 21 series in the chart.
        TDocument Chart;
        TMDIMainF Main(Chart, ProgramWindowHooks());
        Main.resize(1800, 1200);
        Main.show();
        QCoreApplication::processEvents();
        const auto Start = std::chrono::steady_clock::now();
        TableImportChoice Choice;
        {
            // The dialog is not shown here: its Choice() is taken as construction left it and kept
            // outside the block, so the dialog is gone before the import starts. Its construction
            // is timed too.
            TImportTableF Dialog(Source, &Main);
            Choice = Dialog.Choice();
        }
        ImportTableWindows(Main, Source, Choice);
        QCoreApplication::processEvents();
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
        if (Chart.SeriesList().size() != 21) State.SkipWithError("not 21 series");
        State.PauseTiming();
        // The windows are closed while Main and Chart still exist, after the pass has reported its
        // time.
        Main.CloseAllWindows(TextWindows::Close);
        State.ResumeTiming();
    }
}
BENCHMARK(BM_ImportAWideTable)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

// The dialog and the main window are widgets, which need a QApplication; a QGuiApplication would
// not do.
int main(int argc, char** argv) {
    return tessel::bench::OffscreenMain<QApplication>(argc, argv);
}
