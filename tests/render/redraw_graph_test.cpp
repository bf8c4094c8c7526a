/*
 * Redraws whole charts onto a recording canvas and checks what was recorded, the layout and scales
 * the redraw returns, and the document settings it writes back. Each test adds series, adjusts the
 * document's settings, draws for the screen or for paper and then reads the recorded ops, some by
 * position from the start or the end, so the order of drawing is part of what is tested. Settings
 * persist between draws within a test, and several tests rely on this to compare a second draw
 * with the first. The extreme cases mainly require that drawing returns and leaves no unreadable
 * numbers.
 */
#include "render/chart_style.h"
#include "render_fixture.h"

#include <gtest/gtest.h>
#include <limits>

namespace tessel::test {
namespace {

class RedrawGraphTest : public RenderTest {
protected:
    // No text reads like a failed number.
    void ExpectReadableTexts() const {
        // The search is for lower-case letters anywhere in a text, so a series title containing
        // "inf" would fail as well.
        for (const std::string& T : Surface.Texts()) {
            EXPECT_EQ(T.find("nan"), std::string::npos) << T;
            EXPECT_EQ(T.find("inf"), std::string::npos) << T;
        }
    }
    // Texts and clip fills also carry the pen that was current when they ran, though they are not
    // drawn with it. They are left out so that a text written while a series' pen is set does not
    // count as part of the series.
    std::vector<CanvasOp> OpsInPen(TColor Color) const {
        std::vector<CanvasOp> Found;
        for (const CanvasOp& Op : Surface.Drawn())
            if (Op.Kind != OpKind::Text && Op.Kind != OpKind::FillClip && Op.Pen.Color == Color)
                Found.push_back(Op);
        return Found;
    }
};

// The first three ops are fixed: brush, fill, font. An op stores the state it ran in, so the brush
// seen on the fill is the one set just before it.
TEST_F(RedrawGraphTest, ScreenStartsBlackWithTheScaleFont) {
    AddSeries({{"1", "1"}, {"2", "2"}});
    DrawScreen();
    ASSERT_GE(Surface.Ops.size(), 3u);
    EXPECT_EQ(Surface.Ops[0].Kind, OpKind::SetBrush);
    EXPECT_EQ(Surface.Ops[1].Kind, OpKind::FillClip);
    EXPECT_EQ(Surface.Ops[1].Brush, Black);
    EXPECT_EQ(Surface.Ops[2].Font, (CanvasFont{"Times New Roman Bold", 7, false, false, White}));
}

// An installed graph font is not enough: at width class 640 the Times face is still used, and the
// other face appears at 800 and 1600.
TEST_F(RedrawGraphTest, ScaleFontByInstalledFontAndWidthClass) {
    AddSeries({{"1", "1"}, {"2", "2"}});
    ScreenSurface Screen;
    Screen.GraphFontPresent = true;
    for (const auto& [Class, Name] :
         {std::pair{640, "Times New Roman Bold"}, std::pair{800, "Abadi MT Condensed Extra Bold"},
          std::pair{1600, "Abadi MT Condensed Extra Bold"}}) {
        Screen.ScreenWidthClass = Class;
        Draw(ChartProfile::ForScreen(Screen));
        EXPECT_EQ(Surface.Ops[2].Font.Name, Name) << Class;
        // Ops[2] counts from the start of the recording, so one class's ops must be gone before
        // the next is drawn.
        Surface.Clear();
    }
}

// A log axis covers whole decades: 3 to 2000 is widened to 1 to 10000. The widened range becomes
// the document's common range, so the redraw also switches off the separate X scales set here.
TEST_F(RedrawGraphTest, WritesWidenedLogRangesBack) {
    AddSeries({{"3", "1"}, {"2000", "2"}});
    CommonAxes(3, 2000, 0, 2);
    Doc().GraphSettings.MultiScaleX = true;
    Doc().GraphSettings.LogX = true;
    DrawScreen();
    EXPECT_EQ(Doc().GraphSettings.MinX, 1);
    EXPECT_NEAR(double(Doc().GraphSettings.MaxX), 10000, 1E-9);
    EXPECT_FALSE(Doc().GraphSettings.MultiScaleX);
}

// X data from 2 to 50 gives 1 to 100. Y data from 0.5 to 30 gives 0.1 to 100, which is three
// decades.
TEST_F(RedrawGraphTest, UnusableLogRangesComeFromTheData) {
    AddSeries({{"2", "0.5"}, {"50", "30"}});
    Doc().GraphSettings.LogX = Doc().GraphSettings.LogY = true;
    const RedrawResult R = DrawScreen();
    EXPECT_EQ(Doc().GraphSettings.MinX, 1);
    EXPECT_NEAR(double(Doc().GraphSettings.MaxX), 100, 1E-12);
    EXPECT_NEAR(double(Doc().GraphSettings.MinYL), 0.1, 1E-15);
    EXPECT_NEAR(double(Doc().GraphSettings.MaxYL), 100, 1E-12);
    EXPECT_FALSE(Doc().GraphSettings.MultiScaleX);
    EXPECT_FALSE(Doc().GraphSettings.MultiScaleYL);
    EXPECT_TRUE(Doc().GraphSettings.MultiScaleYR); // no series on the right
    EXPECT_EQ(R.Scales.YL.Decades, 3);
}

// Both axes have zero width here, so a position cannot be found by dividing by the range.
TEST_F(RedrawGraphTest, CommonAxesWithEqualEndsDrawNoSeries) {
    Series& S = AddSeries({{"5", "2"}, {"5", "2"}, {"6", "3"}});
    S.Look.Style = StyleLineBar;
    CommonAxes(5, 5, 2, 2);
    DrawScreen();
    EXPECT_TRUE(OpsInPen(ScreenColor(1)).empty());
    ExpectReadableTexts();
}

TEST_F(RedrawGraphTest, ValuesAtTheEndsOfTheExtendedRange) {
    Series& S = AddSeries({{"-1E4930", "1E4900"}, {"1E4930", "-1E4900"}, {"0", "0"}});
    // The comma operator sorts first and then reads the count, so the 3 is the count after
    // sorting.
    ASSERT_EQ((S.SortByX(SortDirection::Ascending), S.ValidCount), 3);
    S.Look.Style = StyleLineFit;
    S.FitObj.FitType = FitFifth;
    // With X near 1E4930, the higher powers times 1E4000 overflow even an 80-bit long double, so
    // the fitted curve has values that are not finite.
    S.FitObj.Coef = {1E4000L, 1E4000L, 1E4000L, 1E4000L, 1E4000L, 1E4000L, 0};
    // Each end fits an 80-bit long double, but the X span of 2E4932 exceeds its maximum of about
    // 1.19E4932.
    CommonAxes(-1E4932L, 1E4932L, -1E4900L, 1E4900L);
    Doc().GraphSettings.XTicks = Doc().GraphSettings.YLTicks = 20;
    DrawScreen();
    ExpectReadableTexts();
    // Own scales of the same points.
    Doc().GraphSettings.MultiScaleX = Doc().GraphSettings.MultiScaleYL = true;
    DrawScreen();
    ExpectReadableTexts();
    // Logarithmic, from a subnormal minimum: decades beyond any grid.
    CommonAxes(1E-4940L, 1E4932L, 1E-4940L, 1E4900L);
    Doc().GraphSettings.LogX = Doc().GraphSettings.LogY = true;
    const RedrawResult R = DrawScreen();
    EXPECT_TRUE(R.Scales.X.Log);
    // The range from 1E-4940 to 1E4932 spans 9872 decades.
    EXPECT_GT(R.Scales.X.Decades, 20);
    ExpectReadableTexts();
}

// Covers an empty series, a single point and rows with one cell missing, then a document without
// series, whose log axis still gets two decades.
TEST_F(RedrawGraphTest, SeriesWithTooFewPointsAndNoSeriesAtAll) {
    AddSeries({});
    AddSeries({{"1", "1"}});
    AddSeries({{"1", ""}, {"", "2"}});
    Doc().GraphSettings.LogX = true;
    DrawScreen();
    CloseAllSeries();
    const RedrawResult R = DrawScreen();
    EXPECT_TRUE(R.Scales.X.Log);
    EXPECT_EQ(R.Scales.X.Decades, 2);
}

TEST_F(RedrawGraphTest, DamagedPreferencesAndSurfaces) {
    Series& S = AddSeries({{"1", "1"}, {"2", "2"}, {"3", "1"}});
    S.Look.Style = StyleBar;
    // The smallest int is included because it has no positive counterpart, so negating it would
    // overflow.
    for (int Width : {0, -5, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        Doc().BarWidth = Width;
        DrawScreen();
        for (const CanvasOp& Bar : Surface.OfKind(OpKind::Rectangle)) {
            EXPECT_LE(std::abs(Bar.At(0).X), 2 * 640 + 2);
            EXPECT_LE(std::abs(Bar.At(1).X), 2 * 640 + 2);
        }
    }
    ScreenSurface Screen;
    Screen.WindowWidth = 10;
    Screen.WindowHeight = 10;
    Screen.MenuBarHeight = 500;
    const RedrawResult R = Draw(ChartProfile::ForScreen(Screen));
    EXPECT_EQ(R.WindowWidth, 160);
    EXPECT_GE(R.Layout.PlotHeight, 3);
    // Nothing is checked after these two pages; drawing them only has to return.
    DrawPaper(1, 1);
    DrawPaper(0, 0);
}

TEST_F(RedrawGraphTest, CountsAtTheEndsOfTheirRanges) {
    AddSeries({{"0", "0"}, {"1", "1"}});
    CommonAxes(0, 1, 0, 1);
    // A reference to the live settings, so the limits applied by a draw can be read back through
    // it.
    TGraphSettings& G = Doc().GraphSettings;
    G.XMajor = G.YMajor = 20;
    G.XMinor = G.YMinor = 10;
    G.XTicks = G.YLTicks = G.YRTicks = 20;
    G.XDec = G.YLDec = G.YRDec = 8;
    DrawScreen(640, 480, 640);
    EXPECT_EQ(G.XMinor, 5);
    EXPECT_EQ(G.YMinor, 5);
    EXPECT_EQ(G.XDec, 2); // 80 div 20 - 0 - 2
    EXPECT_EQ(G.YLDec, 8);
    // Twenty intervals have 21 ends, hence 21 numbers on each axis.
    EXPECT_EQ(Surface.OfKind(OpKind::Text).size(), 21u + 21u);
    G.XMajor = G.YMajor = G.XMinor = G.YMinor = G.XTicks = G.YLTicks = 1;
    G.XDec = G.YLDec = 0;
    DrawScreen();
    EXPECT_EQ(Surface.Texts(), (std::vector<std::string>{"0", "1", "0", "1"}));
}

TEST_F(RedrawGraphTest, PaperIsWhiteWithBlackLinesAndItsOwnFonts) {
    AddSeries({{"0", "0"}, {"1", "1"}}).Look.Style = StyleBar;
    CommonAxes(0, 1, 0, 1);
    Doc().GraphSettings.XMajor = 2;
    Doc().GraphSettings.XMinor = 2;
    const RedrawResult R = DrawPaper(2400, 3300);
    const ChartLayout& L = R.Layout;
    EXPECT_EQ(Surface.Ops[1].Kind, OpKind::FillClip);
    EXPECT_EQ(Surface.Ops[1].Brush, White);
    EXPECT_EQ(Surface.Ops[2].Font, (CanvasFont{"Arial Narrow", 10, false, false, Black}));
    const std::vector<CanvasOp> Grid = Surface.LinesIn(Grey);
    ASSERT_FALSE(Grid.empty());
    EXPECT_EQ(Grid.front().Pen.Style, PenStyle::Solid);
    EXPECT_FALSE(Surface.LinesIn(Black).empty());
    // The X numbers are written first, so the first match is the one at the left end of the X
    // axis.
    const CanvasOp* First = Surface.FindText("0.00");
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->At(), (CanvasPoint{L.PlotLeft, L.PlotBottom + 3 * L.LineUnit}));
    // Y numbers 2 x 10 left of the axis.
    EXPECT_EQ(Surface.OfKind(OpKind::Text)[2].At().X, L.PlotLeft - 20);
    // After a bar the brush is white again.
    const std::vector<CanvasOp> Brushes = Surface.OfKind(OpKind::SetBrush);
    EXPECT_EQ(Brushes.back().Brush, White);
    EXPECT_EQ(Brushes[Brushes.size() - 2].Brush, PrintColor(1));
}

// The two draws differ only in the last argument: false gives a dotted grid and polygons for
// series two, true a solid grid and ellipses.
TEST_F(RedrawGraphTest, MonochromePaperDotsTheGridAndShieldsSeriesTwo) {
    AddSeries({{"0", "0"}, {"1", "1"}});
    AddSeries({{"0", "0"}, {"1", "1"}}).Look.Title = "two";
    CommonAxes(0, 1, 0, 1);
    Doc().GraphSettings.XMajor = 2;
    Doc().GraphSettings.XMinor = 2;
    DrawPaper(2400, 3300, true, false);
    EXPECT_EQ(Surface.LinesIn(Grey).front().Pen.Style, PenStyle::Dotted);
    EXPECT_TRUE(Surface.OfKind(OpKind::Ellipse).empty());
    EXPECT_EQ(Surface.OfKind(OpKind::Polygon).size(), 3u); // legend and two points
    DrawPaper(2400, 3300, true, true);
    EXPECT_EQ(Surface.LinesIn(Grey).front().Pen.Style, PenStyle::Solid);
    EXPECT_EQ(Surface.OfKind(OpKind::Ellipse).size(), 3u);
}

TEST_F(RedrawGraphTest, PrintColoursFollowTheCode) {
    AddSeries({{"0", "0"}, {"1", "1"}}).Look.PrintColorCode = PrintRed;
    AddSeries({{"0", "0"}, {"1", "1"}});
    AddSeries({{"0", "0"}, {"1", "1"}});
    Series& Fourth = AddSeries({{"0", "0"}, {"1", "1"}});
    ASSERT_EQ(Fourth.SeriesNumber, 4);
    DrawPaper(2400, 3300);
    std::vector<TColor> Pens;
    for (const CanvasOp& Op : Surface.OfKind(OpKind::SetPen))
        Pens.push_back(Op.Pen.Color);
    // Counted from the end because the grid and axes set pens earlier. Series one follows its
    // colour code, two and three their numbers, and the fourth is black.
    EXPECT_EQ(std::vector<TColor>(Pens.end() - 4, Pens.end()),
              (std::vector<TColor>{PrintColor(PrintRed), PrintColor(2), PrintColor(3), Black}));
    DrawScreen();
    Pens.clear();
    for (const CanvasOp& Op : Surface.OfKind(OpKind::SetPen))
        Pens.push_back(Op.Pen.Color);
    EXPECT_EQ(Pens.back(), White);
    // The print colour code has no effect on screen, where series one keeps its own screen colour.
    EXPECT_EQ(Pens[Pens.size() - 4], ScreenColor(1));
}

TEST_F(RedrawGraphTest, SeriesWithoutANumberPrintsBlackCircles) {
    AddNumberedSeries(7777, {{"0", "0"}, {"1", "1"}}).Look.PrintColorCode = PrintDefault;
    DrawPaper(2400, 3300);
    const std::vector<CanvasOp> Circles = Surface.OfKind(OpKind::Ellipse);
    // One circle for each of the two points, outlined in black and filled with white.
    ASSERT_EQ(Circles.size(), 2u);
    EXPECT_EQ(Circles[0].Pen.Color, Black);
    EXPECT_EQ(Circles[0].Brush, White);
}

} // namespace
} // namespace tessel::test
