#include "render/redraw_cache.h"
#include "render_fixture.h"

#include <gtest/gtest.h>

namespace tessel::test {
namespace {

class RedrawCacheTest : public RenderTest {
protected:
    // The chart drawn on a fresh canvas of Width x 480, with Cache or none.
    std::vector<CanvasOp> Picture(TRedrawCache* Cache, int Width = 640) {
        RecordingCanvas Canvas(Width, 480);
        ScreenSurface Screen;
        Screen.WindowWidth = Width;
        Screen.WindowHeight = 480;
        Screen.ScreenWidthClass = 1280;
        ApplyRedraw(Doc(), RedrawGraph(Canvas, Doc(), ChartProfile::ForScreen(Screen), Cache));
        return Canvas.Ops;
    }
};

TEST_F(RedrawCacheTest, CachedRedrawsDrawWhatAFreshRedrawDraws) {
    CommonAxes(0, 10, 0, 10);
    Series& A = AddSeries({{"1", "2"}, {"3", "4"}, {"5", "1"}});
    AddSeries({{"2", "8"}, {"4", "6"}});
    Series& C = AddSeries({{"6", "3"}, {"7", "9"}});
    C.Look.Style = StyleLine;
    TRedrawCache Cache;
    EXPECT_EQ(Picture(&Cache), Picture(nullptr));
    EXPECT_EQ(Cache.Size(), 3u);
    // One cell changed: that series is worked out again, the others taken.
    A.SetCell(Series::ColY, 2, "9");
    EXPECT_EQ(Picture(&Cache), Picture(nullptr));
    // Other scales: nothing kept fits.
    A.SetCell(Series::ColX, 3, "8");
    EXPECT_EQ(Picture(&Cache, 500), Picture(nullptr, 500));
    Doc().GraphSettings.MaxX = 20;
    EXPECT_EQ(Picture(&Cache), Picture(nullptr));
    // A series closed and another made in its place.
    Doc().CloseSeries(C);
    AddSeries({{"6", "5"}, {"9", "2"}});
    EXPECT_EQ(Picture(&Cache), Picture(nullptr));
}

// The error bars are kept with the pixels: an error changed, the bars shown
// or hidden, or a style that shows no points draws what a fresh redraw draws.
TEST_F(RedrawCacheTest, KeptErrorBarsAreThoseAFreshRedrawDraws) {
    CommonAxes(0, 10, 0, 10);
    Series& A = AddSeries({{"1", "2"}, {"3", "4"}, {"5", "1"}});
    Series& B = AddSeries({{"2", "8"}, {"4", "6"}});
    A.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
    B.SetErrorShapes({ErrorShape::None, ErrorShape::Symmetric});
    for (int Row = 1; Row <= 3; ++Row) {
        A.SetCell(A.ColumnOf(ColumnKind::YError), Row, "1");
        B.SetCell(B.ColumnOf(ColumnKind::XError), Row, "0.5");
    }
    TRedrawCache Cache;
    EXPECT_EQ(Picture(&Cache), Picture(nullptr));
    A.SetCell(A.ColumnOf(ColumnKind::YError), 2, "3");
    EXPECT_EQ(Picture(&Cache), Picture(nullptr));
    A.Look.ShowErrorBars = false;
    EXPECT_EQ(Picture(&Cache), Picture(nullptr));
    A.Look.ShowErrorBars = true;
    EXPECT_EQ(Picture(&Cache), Picture(nullptr));
    B.Look.Style = StyleFit;
    B.Look.ShowPoints = false;
    B.FitObj.FitType = FitLinear;
    B.FitObj.RunFit();
    EXPECT_EQ(Picture(&Cache), Picture(nullptr));
}

TEST_F(RedrawCacheTest, ACacheGivenAnotherDocumentForgetsTheFirst) {
    CommonAxes(0, 10, 0, 10);
    AddSeries({{"1", "2"}, {"3", "4"}});
    AddSeries({{"2", "8"}, {"4", "6"}});
    TRedrawCache Cache;
    Picture(&Cache);
    ASSERT_EQ(Cache.Size(), 2u);
    TDocument Other;
    Cache.Serve(Other);
    EXPECT_EQ(Cache.Size(), 0u);
    Cache.Serve(Doc());
    Picture(&Cache);
    Cache.Serve(Doc());
    EXPECT_EQ(Cache.Size(), 2u);
}

} // namespace
} // namespace tessel::test
