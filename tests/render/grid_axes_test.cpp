/*
 * Draws whole charts onto a recording surface and checks the grid lines, axis numbers, ticks and
 * frame among the recorded calls. A test adds series, usually fixes the axis ranges with
 * CommonAxes, edits Doc().GraphSettings and then draws. The settings must be in place before the
 * draw, because drawing reads them and also writes corrected counts and decimals back, which
 * several tests check afterwards. Expected positions are built from the returned ChartLayout with
 * integer division, so the terms must be divided and added just as they stand.
 */
#include "core/numeric.h"
#include "render/chart_style.h"
#include "render_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace tessel::test {
namespace {

// Sorts the recording by alignment and colour instead of by call order. Centred texts are the X
// numbers, right-aligned ones belong to the left axis and left-aligned ones to the right axis;
// grey lines are the minor grid and white ones the major lines, ticks and frame.
class GridAxesTest : public RenderTest {
protected:
    // The texts drawn with the given alignment, in drawing order.
    std::vector<CanvasOp> TextsAligned(TextAlign Align) const {
        std::vector<CanvasOp> Found;
        for (const CanvasOp& Op : Surface.OfKind(OpKind::Text))
            if (Op.Align == Align) Found.push_back(Op);
        return Found;
    }
    static std::vector<std::string> TextsOf(const std::vector<CanvasOp>& Ops) {
        std::vector<std::string> T;
        for (const CanvasOp& Op : Ops)
            T.push_back(Op.Text);
        return T;
    }
    std::vector<CanvasOp> GridLines() const { return Surface.LinesIn(Grey); }
    // White lines except the four of the frame.
    std::vector<CanvasOp> MajorLines() const {
        std::vector<CanvasOp> L = Surface.LinesIn(White);
        // Relies on the frame being the last four white lines, and on at least four being there,
        // because the size is unsigned. White ticks drawn earlier stay in the result. Only the
        // copy returned by LinesIn is cut; the recording is untouched.
        L.resize(L.size() - 4);
        return L;
    }
};

// 20 major divisions of 6 cells would make 120 cells, over the limit of 100, so the minor count
// becomes 100 / 20 = 5 and is stored in the settings.
TEST_F(GridAxesTest, MinorCountIsLimitedTo100CellsAndStays) {
    AddSeries({{"0", "0"}, {"10", "10"}});
    CommonAxes(0, 10, 0, 10);
    Doc().GraphSettings.XMajor = 20;
    Doc().GraphSettings.XMinor = 6;
    const RedrawResult R = DrawScreen();
    EXPECT_EQ(Doc().GraphSettings.XMinor, 5);
    // Five cells need four lines between them, so 20 divisions give 80. The exact count also
    // requires that the Y axis adds no grey line.
    EXPECT_EQ(GridLines().size(), 20u * 4u);
    // Major division 1, minor line 1: 1 x W div 20 + PlotLeft + W div 100.
    const ChartLayout& L = R.Layout;
    // Index 4 is the first line of the second division, after the four of the first. Each term is
    // truncated by itself: with a width of 599 the offset is 29 + 5 = 34, while 6 * 599 / 100
    // would give 35.
    EXPECT_EQ(GridLines()[4].At(0).X, L.PlotWidth / 20 + L.PlotLeft + L.PlotWidth / 100);
    // A second draw starts from the corrected value and must not reduce it again.
    DrawScreen();
    EXPECT_EQ(Doc().GraphSettings.XMinor, 5);
}

TEST_F(GridAxesTest, LogXNumbersOnePerDecade) {
    AddSeries({{"3", "1"}, {"2000", "2"}});
    // The range 3 to 2000 is widened to whole decades, 1 to 10000, which makes four decades and
    // five numbers.
    CommonAxes(3, 2000, 0, 10);
    Doc().GraphSettings.LogX = true;
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    const std::vector<CanvasOp> X = TextsAligned(TextAlign::Center);
    EXPECT_EQ(TextsOf(X), (std::vector<std::string>{"1", "1E+ 1", "1E+ 2", "1E+ 3", "1E+ 4"}));
    for (int I = 0; I <= 4; ++I) {
        EXPECT_EQ(X[std::size_t(I)].At().X, I * L.PlotWidth / 4 + L.PlotLeft);
        EXPECT_EQ(X[std::size_t(I)].At().Y, L.PlotBottom + 35 * L.LineUnit / 10);
    }
    // Each number has its decade line from below the axis to the top.
    const std::vector<CanvasOp> Major = MajorLines();
    // Stops the test before Major[1] is read from a list that is too short.
    ASSERT_GE(Major.size(), 5u);
    EXPECT_EQ(Major[1].At(0),
              (CanvasPoint{L.PlotWidth / 4 + L.PlotLeft, L.PlotBottom + L.LineUnit / 2}));
    EXPECT_EQ(Major[1].At(1), (CanvasPoint{L.PlotWidth / 4 + L.PlotLeft, L.PlotTop()}));
    // Eight grey lines per decade; k = 2 in decade 1.
    const std::vector<CanvasOp> Grid = GridLines();
    ASSERT_EQ(Grid.size(), 32u);
    // The logarithm is scaled to the full width, cut to an integer and then divided by the four
    // decades: a width of 400 gives 120, then 30. Grid[8] is the first line of decade 1 because
    // decade 0 holds eight.
    const int K2 = int(Log10(2.0L) * L.PlotWidth) / 4;
    EXPECT_EQ(Grid[8].At(0).X, L.PlotWidth / 4 + L.PlotLeft + K2);
}

TEST_F(GridAxesTest, LogXFirstNumberBelowOne) {
    AddSeries({{"0.01", "1"}, {"100", "2"}});
    CommonAxes(0.01L, 100, 0, 10);
    Doc().GraphSettings.LogX = true;
    DrawScreen();
    const std::vector<std::string> X = TextsOf(TextsAligned(TextAlign::Center));
    ASSERT_FALSE(X.empty());
    // In a negative exponent the blank stands before the minus sign, whereas positive ones have it
    // after the plus, as in "1E+ 1".
    EXPECT_EQ(X.front(), "1E -2");
}

TEST_F(GridAxesTest, LogLeftNumbersWithoutTheBlankAndDecimalForm) {
    AddSeries({{"1", "1"}, {"2", "1000"}});
    CommonAxes(1, 2, 1, 1000);
    Doc().GraphSettings.LogY = true;
    const RedrawResult R = DrawScreen();
    const std::vector<CanvasOp> Left = TextsAligned(TextAlign::Right);
    EXPECT_EQ(TextsOf(Left), (std::vector<std::string>{"1", "1E+1", "1E+2", "1E+3"}));
    const ChartLayout& L = R.Layout;
    // Canvas Y grows downwards, so one decade up is a third of the plot height subtracted from the
    // bottom.
    EXPECT_EQ(Left[1].At(),
              (CanvasPoint{L.PlotLeft - 2 * L.MarkerSize, L.PlotBottom - L.PlotHeight / 3}));
    // Two decade lines between the three decades.
    EXPECT_EQ(GridLines().size(), 3u * 8u);

    Doc().GraphSettings.LogFormatExp = false;
    DrawScreen();
    // Holds only if the second draw replaces the recording, since the first draw's four numbers
    // would otherwise be found as well.
    EXPECT_EQ(TextsOf(TextsAligned(TextAlign::Right)),
              (std::vector<std::string>{"1", "10", "100", "1000"}));
}

// The right range 5 to 200 widens to 1 to 1000, so the number at the top decade must appear
// although no right-hand value reaches it. These numbers keep the blank that the left axis drops.
TEST_F(GridAxesTest, LogRightAxisKeepsItsTopDecade) {
    AddSeries({{"1", "1"}, {"2", "1000"}});
    AddSeries({{"1", "5"}, {"2", "200"}}, false);
    CommonAxes(1, 2, 1, 1000);
    Doc().GraphSettings.MinYR = 5;
    Doc().GraphSettings.MaxYR = 200;
    Doc().GraphSettings.LogY = true;
    DrawScreen();
    EXPECT_EQ(TextsOf(TextsAligned(TextAlign::Left)),
              (std::vector<std::string>{"1", "1E+ 1", "1E+ 2", "1E+ 3"}));
}

TEST_F(GridAxesTest, LinearXNumbersFitTheBudget) {
    AddSeries({{"0", "0"}, {"123456", "1"}});
    CommonAxes(0, 123456, 0, 1);
    Doc().GraphSettings.XTicks = 10;
    const RedrawResult R = DrawScreen();
    // The decimals shrink as ticks and digits grow: 80 div 10 leaves 8 places per number, less 5
    // for the power of ten in 123456 and 2 more, which gives 1.
    EXPECT_EQ(Doc().GraphSettings.XDec, 1);
    const std::vector<CanvasOp> X = TextsAligned(TextAlign::Center);
    ASSERT_EQ(X.size(), 11u);
    EXPECT_EQ(X[0].Text, "0.0");
    EXPECT_EQ(X[1].Text, "12345.6");
    EXPECT_EQ(X[10].Text, "123456.0");
    EXPECT_EQ(X[3].At().X, 3 * R.Layout.PlotWidth / 10 + R.Layout.PlotLeft);
}

TEST_F(GridAxesTest, ExponentNotationCutsXTicksOnSmallScreensOnly) {
    AddSeries({{"0", "0"}, {"5E9", "1"}});
    CommonAxes(0, 5E9L, 0, 1);
    Doc().GraphSettings.XTicks = 20;
    DrawScreen(800, 600, 800);
    // The reduced tick count is written back, so the setting has to be raised to 20 again before
    // each of the later draws.
    EXPECT_EQ(Doc().GraphSettings.XTicks, 10);
    const std::vector<std::string> X = TextsOf(TextsAligned(TextAlign::Center));
    EXPECT_EQ(X.size(), 11u);
    // The leading blank takes the place of a sign, and zero is written without an exponent.
    EXPECT_EQ(X.back(), " 5.0E+9");
    EXPECT_EQ(X.front(), " 0.0");

    Doc().GraphSettings.XTicks = 20;
    DrawScreen(1024, 768, 1024);
    EXPECT_EQ(Doc().GraphSettings.XTicks, 20);
    Doc().GraphSettings.XTicks = 20;
    DrawPaper(2400, 3300);
    EXPECT_EQ(Doc().GraphSettings.XTicks, 20);
    EXPECT_EQ(TextsAligned(TextAlign::Center).size(), 21u);
}

// Gives the two sides different ranges, tick counts and notations, so that a mix-up between them
// shows. N ticks give N + 1 numbers: two on the left give three in exponent form, four on the
// right give five in steps of 2.5.
TEST_F(GridAxesTest, LinearYNumbersAndTicksOnBothSides) {
    AddSeries({{"0", "0"}, {"1", "1"}});
    AddSeries({{"0", "-5"}, {"1", "5"}}, false);
    CommonAxes(0, 1, 0, 1E12L);
    Doc().GraphSettings.MinYR = -5;
    Doc().GraphSettings.MaxYR = 5;
    Doc().GraphSettings.YLTicks = 2;
    Doc().GraphSettings.YRTicks = 4;
    Doc().GraphSettings.YRDec = 1;
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    EXPECT_EQ(TextsOf(TextsAligned(TextAlign::Right)),
              (std::vector<std::string>{" 0.0", " 5.0E+11", " 1.0E+12"}));
    const std::vector<CanvasOp> Right = TextsAligned(TextAlign::Left);
    EXPECT_EQ(TextsOf(Right), (std::vector<std::string>{"-5.0", "-2.5", "0.0", "2.5", "5.0"}));
    EXPECT_EQ(Right[1].At(),
              (CanvasPoint{L.PlotRight() + 2 * L.MarkerSize, L.PlotBottom - L.PlotHeight / 4}));
    // The left ticks run outwards from the axis, the right ones too.
    const std::vector<CanvasOp> White = Surface.LinesIn(tessel::White);
    // Finds the tick by its starting point, because the white lines also include the frame and the
    // other ticks.
    const auto Tick = std::find_if(White.begin(), White.end(), [&](const CanvasOp& Op) {
        return Op.At(0) == CanvasPoint{L.PlotRight(), L.PlotBottom - L.PlotHeight / 4};
    });
    ASSERT_NE(Tick, White.end());
    EXPECT_EQ(Tick->At(1),
              (CanvasPoint{L.PlotRight() + L.MarkerSize, L.PlotBottom - L.PlotHeight / 4}));
}

// The left decimals are cut from 4 to 1 and stored even though the only series is on the right and
// no left number is drawn.
TEST_F(GridAxesTest, LeftDecimalsFittedWithoutLeftSeries) {
    AddSeries({{"0", "0"}, {"1", "1"}}, false);
    CommonAxes(0, 1, 0, 1E8L);
    Doc().GraphSettings.YLDec = 4;
    DrawScreen();
    EXPECT_EQ(Doc().GraphSettings.YLDec, 1);
    EXPECT_TRUE(TextsAligned(TextAlign::Right).empty());
}

// CommonAxes is not called, so the axes stay multi-scale. With a scale per series there is no
// single range that a grid or numbers could stand for, whatever the counts say.
TEST_F(GridAxesTest, MultiScaleAxesHaveNoGridAndNoNumbers) {
    AddSeries({{"0", "0"}, {"1", "1"}});
    Doc().GraphSettings.XMajor = Doc().GraphSettings.YMajor = 4;
    Doc().GraphSettings.XMinor = Doc().GraphSettings.YMinor = 4;
    DrawScreen();
    EXPECT_TRUE(GridLines().empty());
    EXPECT_TRUE(MajorLines().empty());
    EXPECT_TRUE(Surface.OfKind(OpKind::Text).empty());
}

TEST_F(GridAxesTest, CountsBelowOneDrawNothingForTheirAxis) {
    AddSeries({{"0", "0"}, {"1", "1"}});
    CommonAxes(0, 1, 0, 1);
    Doc().GraphSettings.XMajor = 0;
    Doc().GraphSettings.XMinor = -3;
    Doc().GraphSettings.XTicks = 0;
    Doc().GraphSettings.YMajor = -7;
    // A usable minor count still gives no lines here, because there are no major divisions to
    // divide.
    Doc().GraphSettings.YMinor = 30;
    Doc().GraphSettings.YLTicks = -2;
    DrawScreen();
    EXPECT_TRUE(GridLines().empty());
    EXPECT_TRUE(MajorLines().empty());
    EXPECT_TRUE(Surface.OfKind(OpKind::Text).empty());
}

TEST_F(GridAxesTest, HugeCountsAreDrawnAsAtMostOnePerPixel) {
    AddSeries({{"0", "0"}, {"1", "1"}});
    CommonAxes(0, 1, 0, 1);
    const int Huge = std::numeric_limits<int>::max();
    Doc().GraphSettings.XMajor = Doc().GraphSettings.YMajor = Huge;
    Doc().GraphSettings.XMinor = Doc().GraphSettings.YMinor = Huge;
    Doc().GraphSettings.XTicks = Doc().GraphSettings.YLTicks = Huge;
    Doc().GraphSettings.XDec = Doc().GraphSettings.YLDec = Huge;
    const RedrawResult R = DrawScreen();
    // A number on each pixel step makes one more number than steps; the rest of the margin is
    // slack.
    const std::size_t Limit = std::size_t(std::max(R.Layout.PlotWidth, R.Layout.PlotHeight)) + 2;
    EXPECT_LE(TextsAligned(TextAlign::Center).size(), Limit);
    EXPECT_LE(TextsAligned(TextAlign::Right).size(), Limit);
    EXPECT_EQ(Doc().GraphSettings.XMinor, 5);
    // Five minor cells give four lines per division, and two axes make that eight.
    EXPECT_LE(GridLines().size(), 8 * Limit);
}

TEST_F(GridAxesTest, MoreThan20DecadesGiveNoGridNoNumbersNoLines) {
    AddSeries({{"1", "1"}, {"2", "2"}});
    CommonAxes(1E-5L, 1E20L, 0, 1);
    // Keeps the Y axes from drawing grid lines or numbers, so the empty lists below speak for the
    // X axis alone.
    Doc().GraphSettings.MultiScaleYL = Doc().GraphSettings.MultiScaleYR = true;
    Doc().GraphSettings.LogX = true;
    const RedrawResult R = DrawScreen();
    EXPECT_EQ(R.Scales.X.Decades, 25);
    EXPECT_TRUE(GridLines().empty());
    EXPECT_TRUE(MajorLines().empty());
    EXPECT_TRUE(TextsAligned(TextAlign::Center).empty());
}

TEST_F(GridAxesTest, ZeroDecadesGiveNoNumbers) {
    AddSeries({{"1", "1"}, {"2", "2"}});
    // The two ends are so close that they count as the same decade. Positions are the width
    // divided by the decade count, so a count of zero must be caught before any number is placed.
    CommonAxes(1, 1.00000000001L, 0, 1);
    Doc().GraphSettings.MultiScaleYL = Doc().GraphSettings.MultiScaleYR = true;
    Doc().GraphSettings.LogX = true;
    const RedrawResult R = DrawScreen();
    EXPECT_EQ(R.Scales.X.Decades, 0);
    EXPECT_TRUE(TextsAligned(TextAlign::Center).empty());
    EXPECT_TRUE(MajorLines().empty());
}

TEST_F(GridAxesTest, FrameAfterTitlesInWhite) {
    AddSeries({{"0", "0"}, {"1", "1"}});
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    const std::vector<CanvasOp> White = Surface.LinesIn(tessel::White);
    // Multi-scale axes add no white lines, which leaves just the frame: bottom, right, top and
    // left, drawn as one path from the bottom left corner back to it.
    ASSERT_EQ(White.size(), 4u);
    EXPECT_EQ(White[0].At(0), (CanvasPoint{L.PlotLeft, L.PlotBottom}));
    EXPECT_EQ(White[0].At(1), (CanvasPoint{L.PlotRight(), L.PlotBottom}));
    EXPECT_EQ(White[1].At(1), (CanvasPoint{L.PlotRight(), L.PlotTop()}));
    EXPECT_EQ(White[2].At(1), (CanvasPoint{L.PlotLeft, L.PlotTop()}));
    EXPECT_EQ(White[3].At(1), (CanvasPoint{L.PlotLeft, L.PlotBottom}));
}

} // namespace
} // namespace tessel::test
