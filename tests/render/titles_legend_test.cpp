/*
 * Checks where chart titles and legend entries land and which fonts and colours they get, on
 * screen and on paper. Some tests call DrawTitles and LegendEntryAt directly on a ChartContext
 * with hand-set sizes, so coordinates can be written as plain numbers. The others draw the whole
 * chart and measure against the layout it returns, which also covers the choice of axes and of the
 * series that enter the legend.
 */
#include "render/chart_context.h"
#include "render/titles_legend.h"
#include "render_fixture.h"

#include <gtest/gtest.h>

namespace tessel::test {
namespace {

class TitlesTest : public RenderTest {
protected:
    // A context with a hand-made layout, to place titles by the numbers.
    ChartContext Context(ChartMedium Medium, int SurfaceHeight, int PlotBottom, int PlotWidth,
                         bool Portrait = true) {
        ChartContext C{Surface, Doc().GraphSettings, {}, {}, {}, {}, {}};
        C.Profile.Medium = Medium;
        C.Profile.Printer.Portrait = Portrait;
        C.Layout.SurfaceWidth = 800;
        C.Layout.SurfaceHeight = SurfaceHeight;
        C.Layout.PlotBottom = PlotBottom;
        C.Layout.PlotHeight = PlotBottom / 2;
        C.Layout.PlotLeft = 50;
        C.Layout.PlotWidth = PlotWidth;
        C.Layout.LineUnit = 10;
        C.Layout.MarkerSize = 4;
        return C;
    }
    std::vector<CanvasPoint> TextPoints() const {
        std::vector<CanvasPoint> P;
        for (const CanvasOp& Op : Surface.OfKind(OpKind::Text))
            P.push_back(Op.At());
        return P;
    }
};

TEST_F(TitlesTest, EmptyMainTitlesTakeNoLine) {
    Doc().GraphSettings.TitTop2 = "Second";
    const ChartContext C = Context(ChartMedium::Screen, 400, 300, 600);
    DrawTitles(C);
    const CanvasOp* T = Surface.FindText("Second");
    ASSERT_NE(T, nullptr);
    // With TitTop1 empty the second title moves up to the first line. X 400 is the middle of the
    // 800 wide surface, not of the plot, whose middle is 350.
    EXPECT_EQ(T->At(), (CanvasPoint{400, 16})); // 4 % of the height
    EXPECT_EQ(T->Align, TextAlign::Center);
}

TEST_F(TitlesTest, XTitlesAndLegendTopBelowThePlot) {
    Doc().GraphSettings.TitX1 = "first";
    Doc().GraphSettings.TitX3 = "third";
    const ChartContext C = Context(ChartMedium::Screen, 400, 300, 600);
    EXPECT_EQ(DrawTitles(C), 359);
    // The empty TitX2 leaves no gap: the third title follows the first by a single step of 16.
    EXPECT_EQ(TextPoints(), (std::vector<CanvasPoint>{{400, 328}, {400, 344}}));
}

TEST_F(TitlesTest, LegendOffsetsThreeToARow) {
    const ChartContext C = Context(ChartMedium::Screen, 400, 300, 600);
    const int Top = 359;
    // Columns are a third of the plot width apart, 600 / 3 = 200; entry 3 wraps to the first
    // column, 16 lower.
    EXPECT_EQ(LegendEntryAt(C, 0, Top), (CanvasPoint{50, 359}));
    EXPECT_EQ(LegendEntryAt(C, 1, Top), (CanvasPoint{250, 359}));
    EXPECT_EQ(LegendEntryAt(C, 2, Top), (CanvasPoint{450, 359}));
    EXPECT_EQ(LegendEntryAt(C, 3, Top), (CanvasPoint{50, 375}));
}

TEST_F(TitlesTest, PaperTitlesAndLegendByLineUnits) {
    Doc().GraphSettings.TitTop1 = "main";
    Doc().GraphSettings.TitX2 = "x";
    {
        ChartContext C = Context(ChartMedium::Paper, 3000, 2000, 1800);
        C.Counts.LegendRows = 2;
        DrawTitles(C);
        // TitTop1 stands 8 line units of 10 from the top; TitX2 stands 8 below the plot's bottom
        // at 2000, in the first line since TitX1 is empty.
        EXPECT_EQ(TextPoints(), (std::vector<CanvasPoint>{{400, 80}, {400, 2080}}));
        // Anchored to the bottom: the last row 11 line units above it.
        EXPECT_EQ(LegendEntryAt(C, 0, 0), (CanvasPoint{50, 3000 - 150}));
        // Entry 4 is row 1, column 1: 50 + 1800 / 3 = 650. Rows are 4 line units apart, which puts
        // row 0 at 110 + 40 = 150 above the bottom.
        EXPECT_EQ(LegendEntryAt(C, 4, 0), (CanvasPoint{650, 3000 - 110}));
    }
    // TextPoints collects every text on the surface, so the portrait titles have to go first.
    Surface.Clear();
    ChartContext C = Context(ChartMedium::Paper, 3000, 2000, 1800, false);
    C.Counts.LegendRows = 1;
    DrawTitles(C);
    EXPECT_EQ(TextPoints(), (std::vector<CanvasPoint>{{400, 70}, {400, 2090}}));
    EXPECT_EQ(LegendEntryAt(C, 0, 0), (CanvasPoint{40, 3000 - 110}));
    EXPECT_EQ(LegendEntryAt(C, 2, 0), (CanvasPoint{1240, 3000 - 110}));
}

TEST_F(TitlesTest, YTitlesOnlyOverAxesWithSeries) {
    Doc().GraphSettings.TitYL = "left";
    Doc().GraphSettings.TitYR = "right";
    AddSeries({{"1", "1"}, {"2", "2"}});
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    EXPECT_EQ(Surface.FindText("right"), nullptr);
    const CanvasOp* Left = Surface.FindText("left");
    ASSERT_NE(Left, nullptr);
    EXPECT_EQ(Left->At(), (CanvasPoint{L.PlotLeft - L.WidthUnit, L.PlotTop() - 4 * L.LineUnit}));
    EXPECT_EQ(Left->Align, TextAlign::Left);
    // With no series on the right axis, the plot runs to one width unit from the surface's right
    // edge.
    EXPECT_EQ(L.PlotWidth, L.SurfaceWidth - L.PlotLeft - L.WidthUnit);

    List().front()->Look.LeftAxis = false;
    // The new recording replaces the one Left points into, so titles are looked up again.
    const RedrawResult Right = DrawScreen();
    EXPECT_EQ(Surface.FindText("left"), nullptr);
    const CanvasOp* T = Surface.FindText("right");
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->At().X, Right.Layout.PlotRight() + Right.Layout.WidthUnit);
    EXPECT_EQ(T->Align, TextAlign::Right);
}

TEST_F(TitlesTest, TitleFontsOnScreenAndPaper) {
    Doc().GraphSettings.TitTop1 = "main";
    AddSeries({{"1", "1"}, {"2", "2"}}).Look.Title = "legend";
    DrawScreen(640, 480);
    const CanvasOp* Main = Surface.FindText("main");
    ASSERT_NE(Main, nullptr);
    // min(640 x 2 div 180 + 1, 480 x 2 div 120 + 1)
    EXPECT_EQ(Main->Font, (CanvasFont{"Times New Roman Bold", 8, false, true, Yellow}));
    EXPECT_EQ(Surface.FindText("legend")->Font.Color, ScreenColor(1));
    EXPECT_EQ(Surface.FindText("legend")->Font.PointSize, 8);

    DrawPaper(2400, 3300);
    EXPECT_EQ(Surface.FindText("main")->Font, (CanvasFont{"Arial Narrow", 12, true, true, Black}));
    EXPECT_EQ(Surface.FindText("legend")->Font,
              (CanvasFont{"Arial Narrow", 11, true, true, PrintColor(1)}));
}

TEST_F(TitlesTest, LegendListsTitledSeriesOnlyWithoutGaps) {
    AddSeries({{"1", "1"}, {"2", "2"}}).Look.Title = "one";
    AddSeries({{"1", "1"}, {"2", "2"}});
    AddSeries({{"1", "1"}, {"2", "2"}}).Look.Title = "three";
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    const CanvasOp* Three = Surface.FindText("three");
    ASSERT_NE(Three, nullptr);
    // The untitled second series takes no legend place, so "three" stands in the second column of
    // the same row.
    EXPECT_EQ(Three->At().X, L.PlotLeft + L.PlotWidth / 3);
    EXPECT_EQ(Three->At().Y, Surface.FindText("one")->At().Y);
    // Its marker, a triangle of series 3, stands four marker sizes to the left.
    const std::vector<CanvasOp> Polygons = Surface.OfKind(OpKind::Polygon);
    ASSERT_FALSE(Polygons.empty());
    // The points of series 3 are triangles too; front() is the legend's because the legend entry
    // is recorded first.
    EXPECT_EQ(Polygons.front().At(2),
              (CanvasPoint{Three->At().X - 4 * L.MarkerSize, Three->At().Y - L.MarkerSize}));
}

TEST_F(TitlesTest, LongTitlesAreDrawnWhole) {
    const std::string Long(200, 'w'), Huge(5000, 'm');
    AddSeries({{"1", "1"}, {"2", "2"}}).Look.Title = Long;
    Doc().GraphSettings.TitTop1 = Huge;
    DrawScreen();
    EXPECT_NE(Surface.FindText(Long), nullptr);
    EXPECT_NE(Surface.FindText(Huge), nullptr);
}

} // namespace
} // namespace tessel::test
