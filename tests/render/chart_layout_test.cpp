/*
 * Checks the integer geometry of a chart, for screen and for paper, against exact pixel values.
 * Most tests fill the settings and title counts by hand and call the layout functions directly, so
 * nothing is drawn; the window tests at the end go through a real redraw or count the titles from
 * a document. The expected numbers rest on divisions that drop the fraction, so reordering a
 * multiplication and a division in the layout can shift them by a pixel.
 */
#include "render/chart_layout.h"
#include "render/chart_profile.h"
#include "render_fixture.h"

#include <gtest/gtest.h>

namespace tessel::test {
namespace {

// Of 400 rows, 12 percent (48) stay free below, which puts the bottom at 352, and 14.4, cut to 14,
// stay free above, leaving 338. The line unit is 3 + 1 = 4, so the X numbers sit 14 rows under the
// plot, at 366.
TEST(ScreenLayoutTest, NoTitlesSpanFrom36PerMilleTo88Percent) {
    const TGraphSettings G;
    const ChartLayout L = ScreenLayout(G, {}, 640, 400, 1280, 1);
    EXPECT_EQ(L.PlotBottom, 352);
    EXPECT_EQ(L.PlotHeight, 338);
    EXPECT_EQ(L.PlotTop(), 14);
    EXPECT_EQ(L.LineUnit, 400 * 80 / 10000 + 1);
    EXPECT_EQ(L.XNumberY, 352 + 4 * 35 / 10);
}

// The title takes its 13 rows from the top alone: 27 + 325 is still 352, the bottom of the chart
// without titles.
TEST(ScreenLayoutTest, OneMainTitleLowersTheTop) {
    TGraphSettings G;
    G.TitTop1 = "Run";
    ChartCounts C;
    C.MainTitles = 1;
    const ChartLayout L = ScreenLayout(G, C, 640, 400, 1280, 1);
    EXPECT_EQ(L.PlotHeight, 325);
    EXPECT_EQ(L.PlotTop(), 27);
}

// The plot runs from row 31 to row 104, so titles and legend take more than half of the 150 rows.
TEST(ScreenLayoutTest, SmallPlotShrinksFurtherBelow80) {
    ChartCounts C;
    C.MainTitles = 3;
    C.XTitles = 3;
    C.YTitles = 2;
    C.TitledSeries = 7;
    C.LegendRows = 3;
    const ChartLayout L = ScreenLayout(TGraphSettings{}, C, 640, 150, 1280, 1);
    EXPECT_EQ(L.PlotHeight, 73);
    EXPECT_EQ(L.PlotBottom, 104);
}

// Thirty legend rows need more than the 120 rows there are; the height then stops at 3 instead of
// reaching zero or turning negative.
TEST(ScreenLayoutTest, PlotHeightNeverBelow3) {
    ChartCounts C;
    C.MainTitles = 3;
    C.XTitles = 3;
    C.LegendRows = 30;
    const ChartLayout L = ScreenLayout(TGraphSettings{}, C, 640, 120, 1280, 1);
    EXPECT_EQ(L.PlotHeight, 3);
}

TEST(ScreenLayoutTest, DivisionRoundsTowardZeroOnANegativeSurface) {
    // Menu bars taller than the window: -9.6 rounds to -9, not -10.
    const ChartLayout L = ScreenLayout(TGraphSettings{}, {}, 640, -80, 1280, 1);
    // The free 12 percent is subtracted, so -80 - (-9) = -71; rounding down to -10 would give -70.
    EXPECT_EQ(L.PlotBottom, -80 + 9);
    EXPECT_GE(L.TitleSize, 1);
}

// The half width is the bar unit times the factor in the last argument: 2 x 3 = 6.
TEST(ScreenLayoutTest, BarUnitAndHalfWidth) {
    // 680 - 2 x 40 = 600 pixels of plot: 600 x 30 div 10000 + 1 = 2.
    const ChartLayout L = ScreenLayout(TGraphSettings{}, {}, 680, 400, 1280, 3);
    EXPECT_EQ(L.PlotWidth, 600);
    EXPECT_EQ(L.BarUnit, 2);
    EXPECT_EQ(L.BarHalfWidth, 6);
}

// Twice this factor no longer fits 32 bits, so the product must be limited before it is stored in
// an int. The limit is one pixel more than the surface width, 680 + 1.
TEST(ScreenLayoutTest, HugeBarWidthFactorStaysBeyondTheSurface) {
    const ChartLayout L = ScreenLayout(TGraphSettings{}, {}, 680, 400, 1280, 2147483647);
    EXPECT_EQ(L.BarHalfWidth, 681);
}

// Left and Right say whether a series lies on that side; MultiScale is applied to both Y axes at
// once.
struct MarginCase {
    const char* Name;
    bool Left, Right, MultiScale, LogY;
    const char* TitYL;
    const char* TitYR;
    int PlotLeft, PlotWidth; // for a 1000-pixel surface: WidthUnit 60
};

class MarginTest : public ::testing::TestWithParam<MarginCase> {};

// A side is one width unit (60) wide, or two if it has a series and also a title, a common scale
// or a logarithmic one. With only the left title that is 120 + 60, leaving 820 of 1000.
TEST_P(MarginTest, WideMarginsOnlyForAxesWithNumbersOrTitles) {
    const MarginCase& P = GetParam();
    TGraphSettings G;
    G.MultiScaleYL = G.MultiScaleYR = P.MultiScale;
    G.LogY = P.LogY;
    G.TitYL = P.TitYL;
    G.TitYR = P.TitYR;
    ChartCounts C;
    C.AnyLeft = P.Left;
    C.AnyRight = P.Right;
    const ChartLayout L = ScreenLayout(G, C, 1000, 500, 1280, 1);
    EXPECT_EQ(L.WidthUnit, 60);
    EXPECT_EQ(L.PlotLeft, P.PlotLeft);
    EXPECT_EQ(L.PlotWidth, P.PlotWidth);
}

// LogYBoth differs from the first case only in LogY, which shows that a logarithmic axis gets the
// wide margins even when multi-scale.
INSTANTIATE_TEST_SUITE_P(
    Margins, MarginTest,
    ::testing::Values(MarginCase{"MultiScaleNoTitles", true, true, true, false, "", "", 60, 880},
                      MarginCase{"CommonBoth", true, true, false, false, "", "", 120, 760},
                      MarginCase{"LogYBoth", true, true, true, true, "", "", 120, 760},
                      MarginCase{"LeftTitleOnly", true, true, true, false, "mV", "", 120, 820},
                      MarginCase{"RightTitleButNoRightSeries", true, false, true, false, "", "mA",
                                 60, 880},
                      MarginCase{"CommonButNoSeries", false, false, false, false, "", "", 60, 880}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct LabelCase {
    int WidthClass, PlotHeight, PlotWidth, LabelSize;
};

class LabelSizeTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelSizeTest, ByWidthClass) {
    const LabelCase& P = GetParam();
    // A surface whose plot has the wanted size: no series, so both margins
    // are one width unit, and no titles.
    ChartLayout L;
    // Margins depend on the surface width, so the width is searched for rather than computed: 680,
    // for instance, gives a plot of 600. If none fits, the assertion after the loop stops the
    // test.
    for (int W = P.PlotWidth; W < 2 * P.PlotWidth + 200; ++W) {
        L = ScreenLayout(TGraphSettings{}, {}, W, 1000, P.WidthClass, 1);
        if (L.PlotWidth == P.PlotWidth) break;
    }
    ASSERT_EQ(L.PlotWidth, P.PlotWidth);
    // The width found above is kept, so only the height varies here.
    for (int H = P.PlotHeight; H < 2 * P.PlotHeight + 200; ++H) {
        const ChartLayout T =
            ScreenLayout(TGraphSettings{}, {}, L.SurfaceWidth, H, P.WidthClass, 1);
        if (T.PlotHeight == P.PlotHeight) {
            L = T;
            break;
        }
    }
    ASSERT_EQ(L.PlotHeight, P.PlotHeight);
    EXPECT_EQ(L.LabelSize, P.LabelSize);
    EXPECT_EQ(L.MarkerSize, P.LabelSize / 3 + 1);
}

// For class 640, 338 / 25 + 1 = 14 and 600 / 83 + 1 = 8, so the width decides. For class 1600 at
// 1400 x 900, the height gives 22 + 1 + 16 = 39 and the width 17 + 1 + 2 = 20.
INSTANTIATE_TEST_SUITE_P(Classes, LabelSizeTest,
                         ::testing::Values(
                             // min(PlotHeight div 25 + 1, PlotWidth div 83 + 1)
                             LabelCase{640, 338, 600, 8}, LabelCase{800, 100, 900, 5},
                             LabelCase{1024, 900, 1400, 17}, LabelCase{1152, 900, 1400, 17},
                             LabelCase{1280, 900, 1400, 17},
                             // min(H div 40 + 1 + H^2 div 50000, W div 80 + 1 + W^2 div 750000)
                             LabelCase{1600, 900, 1400, 20}, LabelCase{1600, 338, 600, 8},
                             LabelCase{1600, 200, 1400, 6}),
                         [](const auto& Info) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // so a new case must differ in class or plot size.
                             const LabelCase& P = Info.param;
                             return "Class" + std::to_string(P.WidthClass) + "Plot" +
                                    std::to_string(P.PlotWidth) + "x" +
                                    std::to_string(P.PlotHeight);
                         });

// Each class is tried at both ends of its range, since a limit belongs to the class above it: 699
// is still 640, 700 is already 800.
TEST(ScreenWidthClassTest, Boundaries) {
    const std::pair<int, int> Cases[] = {{0, 640},     {699, 640},   {700, 800},   {899, 800},
                                         {900, 1024},  {1099, 1024}, {1100, 1152}, {1199, 1152},
                                         {1200, 1280}, {1299, 1280}, {1300, 1600}, {4000, 1600}};
    for (const auto& [Width, Class] : Cases)
        EXPECT_EQ(ScreenWidthClassFor(Width), Class) << Width;
}

TEST(PaperLayoutTest, PortraitPageWithoutTitles) {
    const ChartLayout L = PaperLayout(TGraphSettings{}, {}, 2400, 3300, true, 1);
    EXPECT_EQ(L.LineUnit, 15);
    EXPECT_EQ(L.PlotBottom, 2970);
    EXPECT_EQ(L.PlotHeight, 2700);
    EXPECT_EQ(L.MarkerSize, 10);
    EXPECT_EQ(L.XNumberY, 2970 + 45);
    EXPECT_EQ(L.TitleSize, 12);
    EXPECT_EQ(L.LegendSize, 11);
}

// A row of text takes four line units, 52 dots. Three rows below put the bottom at 2400 - 396 =
// 2004, and two above leave a height of 2004 - 344 = 1660.
TEST(PaperLayoutTest, LandscapeLineUnitAndTitles) {
    ChartCounts C;
    C.MainTitles = 2;
    C.YTitles = 1;
    C.XTitles = 1;
    C.LegendRows = 2;
    const ChartLayout L = PaperLayout(TGraphSettings{}, C, 3300, 2400, false, 1);
    EXPECT_EQ(L.LineUnit, 13);
    EXPECT_EQ(L.PlotBottom, 2400 - (240 + 4 * 13 * 3));
    EXPECT_EQ(L.PlotHeight, L.PlotBottom - (240 + 4 * 13 * 2));
    EXPECT_EQ(L.TitleSize, 11);
    EXPECT_EQ(L.LegendSize, 10);
}

// Unlike on screen, too many legend rows make the height negative here, so code using a paper
// layout can't rely on a positive one. A bar factor of 0 still gives a half width of 1.
TEST(PaperLayoutTest, BarsAreAtLeastOnePixelAndPlotHasNoLowerLimit) {
    ChartCounts C;
    C.LegendRows = 40;
    const ChartLayout L = PaperLayout(TGraphSettings{}, C, 200, 300, true, 0);
    EXPECT_EQ(L.BarHalfWidth, 1);
    EXPECT_LT(L.PlotHeight, 0);
}

class WindowSizeTest : public RenderTest {};

TEST_F(WindowSizeTest, SmallWindowIsEnlargedTo160By120) {
    AddSeries({{"1", "1"}, {"2", "2"}});
    const RedrawResult R = DrawScreen(100, 80);
    EXPECT_EQ(R.WindowWidth, 160);
    EXPECT_EQ(R.WindowHeight, 120);
    EXPECT_EQ(R.Layout.SurfaceWidth, 160);
    EXPECT_EQ(R.Layout.SurfaceHeight, 120);
}

// The menu bar height is taken off twice: 300 - 2 x 20 = 260.
TEST_F(WindowSizeTest, MenuBarsAreTakenFromTheHeight) {
    AddSeries({{"1", "1"}, {"2", "2"}});
    ScreenSurface Screen;
    Screen.WindowWidth = 350;
    Screen.WindowHeight = 300;
    Screen.MenuBarHeight = 20;
    const RedrawResult R = Draw(ChartProfile::ForScreen(Screen));
    EXPECT_EQ(R.Layout.SurfaceHeight, 260);
    EXPECT_EQ(R.Layout.SurfaceWidth, 350);
}

// Lines that are set are counted, not their position: the third top title alone gives 1, not 3.
TEST_F(WindowSizeTest, CountsTitlesAndLegendRows) {
    Doc().GraphSettings.TitTop3 = "c";
    Doc().GraphSettings.TitX2 = "x";
    Doc().GraphSettings.TitYR = "r";
    // Even series go left and odd ones right. The third has no title, so three of the four are
    // counted, and these fit one legend row.
    for (int I = 0; I < 4; ++I)
        AddSeries({{"1", "1"}, {"2", "2"}}, I % 2 == 0).Look.Title = I == 2 ? "" : "s";
    const ChartCounts C = CountChart(Doc().GraphSettings, List());
    EXPECT_TRUE(C.AnyLeft);
    EXPECT_TRUE(C.AnyRight);
    EXPECT_EQ(C.TitledSeries, 3);
    EXPECT_EQ(C.LegendRows, 1);
    EXPECT_EQ(C.MainTitles, 1);
    EXPECT_EQ(C.XTitles, 1);
    EXPECT_EQ(C.YTitles, 1);
}

} // namespace
} // namespace tessel::test
