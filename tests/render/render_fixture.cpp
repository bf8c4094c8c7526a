#include "render_fixture.h"

#include "core/beep.h"
#include "core/series_numbers.h"
#include "test_document.h"

namespace tessel::test {

void RenderTest::SetUp() {
    NewTestDocument();
    SetBeepHandler([this] { ++Beeps; });
}

void RenderTest::TearDown() {
    Owned.clear();
    SetBeepHandler({});
}

namespace {

void Fill(Series& S, const std::vector<std::pair<std::string, std::string>>& Points) {
    for (std::size_t I = 0; I < Points.size(); ++I) {
        S.SetCell(Series::ColX, int(I) + 1, Points[I].first);
        S.SetCell(Series::ColY, int(I) + 1, Points[I].second);
    }
}

} // namespace

Series& RenderTest::AddSeries(const std::vector<std::pair<std::string, std::string>>& Points,
                              bool LeftAxis) {
    NewSeriesMaxIndex = int(Points.size()) + 2;
    Owned.push_back(std::make_unique<Series>());
    Series& S = *Owned.back();
    Fill(S, Points);
    S.LeftAxis = LeftAxis;
    return S;
}

Series&
RenderTest::AddNumberedSeries(int Number,
                              const std::vector<std::pair<std::string, std::string>>& Points) {
    UseRequestedNumber = true;
    RequestedNumber = Number;
    return AddSeries(Points);
}

std::vector<Series*> RenderTest::List() const {
    std::vector<Series*> L;
    for (const auto& S : Owned)
        L.push_back(S.get());
    return L;
}

RedrawResult RenderTest::DrawScreen(int Width, int Height, int WidthClass) {
    Surface = RecordingCanvas(Width, Height);
    ScreenSurface Screen;
    Screen.WindowWidth = Width;
    Screen.WindowHeight = Height;
    Screen.ScreenWidthClass = WidthClass;
    const std::vector<Series*> L = List();
    return RedrawGraph(Surface, L, ChartProfile::ForScreen(Screen));
}

RedrawResult RenderTest::DrawPaper(int Width, int Height, bool Portrait, bool Color) {
    Surface = RecordingCanvas(Width, Height, 300);
    const std::vector<Series*> L = List();
    return RedrawGraph(Surface, L, ChartProfile::ForPaper({Color, Portrait}));
}

void RenderTest::CommonAxes(Extended MinX, Extended MaxX, Extended MinY, Extended MaxY) {
    TGraphSettings& G = Doc().GraphSettings;
    G.MultiScaleX = G.MultiScaleYL = G.MultiScaleYR = false;
    G.MinX = MinX;
    G.MaxX = MaxX;
    G.MinYL = G.MinYR = MinY;
    G.MaxYL = G.MaxYR = MaxY;
}

} // namespace tessel::test
