// A graph file read as Open reads it, then drawn on screen and on paper, every
// fit run on every series, and drawn once more. A file that reads well must
// also come back unchanged from a save and a second read.

#include "core/document.h"
#include "core/file_checks.h"
#include "core/graph_file.h"
#include "core/series.h"
#include "core/series_numbers.h"
#include "fuzz_support.h"
#include "recording_canvas.h"
#include "render/redraw_graph.h"

namespace {

using namespace tessel;

// What the reader may allocate for a file of Size bytes: a series row costs
// about 210 bytes and takes at least 4 bytes of the file.
constexpr std::size_t ReadAllowance(std::size_t Size) {
    return 64 * Size + 64 * 1024;
}

// Reads Text into the chart, which has no series yet, and puts its series in
// series-number order, as the caller does after a read.
GraphReadResult Read(std::string_view Text) {
    TDocument& Doc = fuzz::Doc();
    std::size_t Shown = 0;
    const std::size_t HeldBefore = fuzz::HeldBytes();
    fuzz::ResetPeakHeldBytes();
    GraphReadResult Result = ReadGraphText(Doc, Text, [&Shown](Series&) {
        ++Shown;
        return true;
    });
    // A file that ends inside a series' point lines gives that series the
    // rows its count declares, those it lacks empty.
    const bool EndedEarly = !Result.Notice.empty();
    const std::size_t DeclaredRows =
        EndedEarly ? std::size_t(MaxGraphFileRows) * std::size_t(SeriesRowBytes) : 0;
    TESSEL_FUZZ_CHECK(fuzz::PeakHeldBytes() - HeldBefore <=
                      ReadAllowance(Text.size()) + DeclaredRows);
    TESSEL_FUZZ_CHECK(Result.Created.size() == Shown);
    // The chart holds the series the reader made, and only those.
    TESSEL_FUZZ_CHECK(Doc.SeriesList() == Result.Created);
    TESSEL_FUZZ_CHECK(Result.Created.size() <= std::size_t(MaxSeries));
    // Rows are allocated only for point lines the file holds: each takes two
    // tokens and a separator, and a line end before the next one; but for
    // the last series of a file that ends early.
    std::size_t Rows = 0;
    for (const Series* S : Result.Created) {
        TESSEL_FUZZ_CHECK(S->MaxIndex >= 1 &&
                          S->CurrentPoints().size() == std::size_t(S->MaxIndex));
        if (!(EndedEarly && S == Result.Created.back())) Rows += std::size_t(S->MaxIndex);
    }
    TESSEL_FUZZ_CHECK(4 * Rows <= Text.size() + 1);
    Doc.SortSeriesList();
    return Result;
}

// Whether every value in the grids is one the file can hold. The grid shows
// six digits of a large value, so a value just below the empty threshold can
// show as one above it; that one is saved as it stands and, as every value
// above the threshold, read back empty.
bool GridValuesFitTheFile(const TDocument& Doc) {
    for (Series* S : Doc.SeriesList()) {
        S->GridToData();
        for (const Tdata& P : S->Points)
            if ((P.XValid && P.X > EmptyThreshold) || (P.YValid && P.Y > EmptyThreshold))
                return false;
    }
    return true;
}

// The input's length picks the screen and the printer, so that every kind
// of surface meets every kind of file.
struct Surfaces {
    explicit Surfaces(std::size_t Size) {
        static constexpr int Classes[] = {640, 800, 1024, 1152, 1280, 1600};
        Screen.ScreenWidthClass = Classes[Size % 6];
        Screen.GraphFontPresent = (Size & 1) != 0;
        Screen.MenuBarHeight = (Size & 2) != 0 ? 20 : 0;
        Printer.ColorPrinter = (Size & 4) == 0;
        Printer.Portrait = (Size & 8) == 0;
    }
    ScreenSurface Screen;
    PrinterSurface Printer;
};

// Each drawing puts what it changes in the settings into the chart, as the
// graph window does.
void DrawScreen(TDocument& Doc, ScreenSurface Screen, int Width, int Height) {
    test::RecordingCanvas Surface(Width, Height);
    Screen.WindowWidth = Width;
    Screen.WindowHeight = Height;
    ApplyRedraw(Doc, RedrawGraph(Surface, Doc, ChartProfile::ForScreen(Screen)));
}

void DrawPaper(TDocument& Doc, const PrinterSurface& Printer) {
    test::RecordingCanvas Page(Printer.Portrait ? 1275 : 1650, Printer.Portrait ? 1650 : 1275, 150);
    ApplyRedraw(Doc, RedrawGraph(Page, Doc, ChartProfile::ForPaper(Printer)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    fuzz::ResetProgramState();
    const std::string_view Text = fuzz::AsText(Data, Size);
    const GraphReadResult First = Read(Text);

    if (First.Ok && GridValuesFitTheFile(fuzz::Doc())) {
        const std::string Saved = GraphFileText(fuzz::Doc());
        fuzz::ResetProgramState();
        const GraphReadResult Again = Read(Saved);
        TESSEL_FUZZ_CHECK(Again.Ok);
        TESSEL_FUZZ_CHECK(GraphFileText(fuzz::Doc()) == Saved);
    }

    // The windows of a failed read stay open with what was read, and so can
    // be drawn.
    TDocument& Doc = fuzz::Doc();
    const Surfaces Chosen(Size);
    DrawScreen(Doc, Chosen.Screen, 640, 480);
    DrawPaper(Doc, Chosen.Printer);
    for (Series* S : Doc.SeriesList()) {
        const std::int32_t FileFit = S->FitObj.FitType;
        for (std::int32_t Type = FitLinear; Type <= FitNaturalLog; ++Type) {
            S->FitObj.FitType = Type;
            S->FitObj.RunFit();
        }
        S->FitObj.FitType = FileFit;
        S->FitObj.RunFit();
    }
    DrawScreen(Doc, Chosen.Screen, 100, 80); // enlarged to the smallest window
    return 0;
}
