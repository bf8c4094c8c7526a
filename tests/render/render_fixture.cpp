/*
 * Builds charts from cell texts and draws them on a recording canvas, so that tests can compare
 * pixels and drawing calls. Screen and paper draws both replace Surface, pick a profile and end in
 * Draw, which writes the redraw's result back into the document. A second draw therefore starts
 * from the settings the first one left, and op pointers taken from the earlier recording must not
 * be used.
 */
#include "render_fixture.h"

namespace tessel::test {

void RenderTest::SetUp() {
    NewTestDocument();
    Doc().BeepHandler = [this] { ++Beeps; };
}

void RenderTest::TearDown() {
    CloseAllSeries();
    // The handler captures this fixture, so it must be gone before the fixture is destroyed; it is
    // still set while the series close.
    Doc().BeepHandler = {};
}

namespace {

Series& Fill(Series& S, const std::vector<std::pair<std::string, std::string>>& Points) {
    for (std::size_t I = 0; I < Points.size(); ++I) {
        // Cell rows count from 1: Points[0] goes into row 1.
        S.SetCell(Series::ColX, int(I) + 1, Points[I].first);
        S.SetCell(Series::ColY, int(I) + 1, Points[I].second);
    }
    return S;
}

} // namespace

Series& RenderTest::AddSeries(const std::vector<std::pair<std::string, std::string>>& Points,
                              bool LeftAxis) {
    Series& S = Fill(Doc().NewSeries(int(Points.size()) + 2), Points);
    S.Look.LeftAxis = LeftAxis;
    return S;
}

Series&
RenderTest::AddNumberedSeries(int Number,
                              const std::vector<std::pair<std::string, std::string>>& Points) {
    return Fill(Doc().NewSeriesNumbered(int(Points.size()) + 2, Number), Points);
}

void RenderTest::CloseAllSeries() {
    while (!Doc().SeriesList().empty())
        Doc().CloseSeries(*Doc().SeriesList().back());
}

RedrawResult RenderTest::Draw(const ChartProfile& Profile) {
    RedrawResult R = RedrawGraph(Surface, Doc(), Profile);
    ApplyRedraw(Doc(), R);
    return R;
}

RedrawResult RenderTest::DrawScreen(int Width, int Height, int WidthClass) {
    Surface = RecordingCanvas(Width, Height);
    ScreenSurface Screen;
    Screen.WindowWidth = Width;
    Screen.WindowHeight = Height;
    Screen.ScreenWidthClass = WidthClass;
    return Draw(ChartProfile::ForScreen(Screen));
}

RedrawResult RenderTest::DrawPaper(int Width, int Height, bool Portrait, bool Color) {
    Surface = RecordingCanvas(Width, Height, 300);
    return Draw(ChartProfile::ForPaper({Color, Portrait}));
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
