// A graph file read as Open reads it, then drawn on screen and on paper, every
// fit run on every series, and drawn once more. A file that reads well must
// also come back unchanged from a save and a second read.

#include "core/graph_file.h"
#include "core/series.h"
#include "core/series_numbers.h"
#include "fuzz_support.h"
#include "recording_canvas.h"
#include "render/redraw_graph.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace tessel;

struct OpenGraph {
    std::vector<std::unique_ptr<Series>> Owned;
    GraphReadResult Result;

    // SeriesList: in series-number order, as the caller sorts it after a read.
    std::vector<Series*> List() const {
        std::vector<Series*> L;
        for (const auto& S : Owned)
            L.push_back(S.get());
        std::stable_sort(L.begin(), L.end(), [](const Series* A, const Series* B) {
            return A->SeriesNumber < B->SeriesNumber;
        });
        return L;
    }
};

// What the reader may allocate for a file of Size bytes: a series row costs
// about 210 bytes and takes at least 4 bytes of the file.
constexpr std::size_t ReadAllowance(std::size_t Size) {
    return 64 * Size + 64 * 1024;
}

void Read(std::string_view Text, OpenGraph& Graph) {
    const std::size_t HeldBefore = fuzz::HeldBytes();
    fuzz::ResetPeakHeldBytes();
    Graph.Result = ReadGraphText(Text, [&Graph]() -> Series* {
        Graph.Owned.push_back(std::make_unique<Series>());
        return Graph.Owned.back().get();
    });
    TESSEL_FUZZ_CHECK(fuzz::PeakHeldBytes() - HeldBefore <= ReadAllowance(Text.size()));
    TESSEL_FUZZ_CHECK(Graph.Result.Created.size() == Graph.Owned.size());
    TESSEL_FUZZ_CHECK(!UseRequestedNumber);
    TESSEL_FUZZ_CHECK(Graph.Owned.size() <= std::size_t(MaxSeries));
    // Rows are allocated only for point lines the file holds: each takes two
    // tokens and a separator, and a line end before the next one.
    std::size_t Rows = 0;
    for (const auto& S : Graph.Owned) {
        TESSEL_FUZZ_CHECK(S->MaxIndex >= 1 && S->Points.size() == std::size_t(S->MaxIndex));
        Rows += std::size_t(S->MaxIndex);
    }
    TESSEL_FUZZ_CHECK(4 * Rows <= Text.size() + 1);
}

// Whether every value in the grids is one the file can hold. The grid shows
// six digits of a large value, so a value just below the empty threshold can
// show as one above it; that one is saved as it stands and, as every value
// above the threshold, read back empty.
bool GridValuesFitTheFile(const std::vector<Series*>& List) {
    for (Series* S : List) {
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

void DrawScreen(const std::vector<Series*>& List, ScreenSurface Screen, int Width, int Height) {
    test::RecordingCanvas Surface(Width, Height);
    Screen.WindowWidth = Width;
    Screen.WindowHeight = Height;
    RedrawGraph(Surface, List, ChartProfile::ForScreen(Screen));
}

void DrawPaper(const std::vector<Series*>& List, const PrinterSurface& Printer) {
    test::RecordingCanvas Page(Printer.Portrait ? 1275 : 1650, Printer.Portrait ? 1650 : 1275, 150);
    RedrawGraph(Page, List, ChartProfile::ForPaper(Printer));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    fuzz::ResetProgramState();
    const std::string_view Text = fuzz::AsText(Data, Size);
    OpenGraph First;
    Read(Text, First);

    if (First.Result.Ok && GridValuesFitTheFile(First.List())) {
        const std::string Saved = GraphFileText(First.List());
        First.Owned.clear();
        fuzz::ResetProgramState();
        OpenGraph Again;
        Read(Saved, Again);
        TESSEL_FUZZ_CHECK(Again.Result.Ok);
        TESSEL_FUZZ_CHECK(GraphFileText(Again.List()) == Saved);
        First = std::move(Again);
    }

    // The windows of a failed read stay open with what was read, and so can
    // be drawn.
    const std::vector<Series*> List = First.List();
    const Surfaces Chosen(Size);
    DrawScreen(List, Chosen.Screen, 640, 480);
    DrawPaper(List, Chosen.Printer);
    for (Series* S : List) {
        const std::int32_t FileFit = S->FitObj.FitType;
        for (std::int32_t Type = FitLinear; Type <= FitNaturalLog; ++Type) {
            S->FitObj.FitType = Type;
            S->FitObj.RunFit();
        }
        S->FitObj.FitType = FileFit;
        S->FitObj.RunFit();
    }
    DrawScreen(List, Chosen.Screen, 100, 80); // enlarged to the smallest window
    return 0;
}
