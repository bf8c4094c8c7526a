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

void DrawScreen(const std::vector<Series*>& List, int Width, int Height, int WidthClass) {
    test::RecordingCanvas Surface(Width, Height);
    ScreenSurface Screen;
    Screen.WindowWidth = Width;
    Screen.WindowHeight = Height;
    Screen.ScreenWidthClass = WidthClass;
    RedrawGraph(Surface, List, ChartProfile::ForScreen(Screen));
}

void DrawPaper(const std::vector<Series*>& List) {
    test::RecordingCanvas Page(1275, 1650, 150);
    RedrawGraph(Page, List, ChartProfile::ForPaper({true, true}));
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
    DrawScreen(List, 640, 480, 1280);
    DrawPaper(List);
    for (Series* S : List) {
        const std::int32_t Chosen = S->FitObj.FitType;
        for (std::int32_t Type = FitLinear; Type <= FitNaturalLog; ++Type) {
            S->FitObj.FitType = Type;
            S->FitObj.RunFit();
        }
        S->FitObj.FitType = Chosen;
        S->FitObj.RunFit();
    }
    DrawScreen(List, 100, 80, 640);
    return 0;
}
