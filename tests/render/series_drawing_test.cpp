/*
 * Draws small charts through the whole redraw and checks the recorded lines, bars, markers and fit
 * curves by pixel. A test sets up series and axes, draws, then takes the layout from the
 * RedrawResult, so expected points follow the plot's real position. SeriesOps picks a series'
 * strokes out of the recording by pen colour, while XPixel and YPixel repeat the mapping from
 * value to pixel. Each DrawScreen starts a new recording, so counts do not add up over two draws.
 */
#include "core/colors.h"
#include "render/chart_style.h"
#include "render_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tessel::test {
namespace {

class SeriesDrawingTest : public RenderTest {
protected:
    // Ops drawn in the series' colour, after the frame.
    std::vector<CanvasOp> SeriesOps(TColor Color) const {
        std::vector<CanvasOp> Found;
        for (const CanvasOp& Op : Surface.Drawn())
            if (Op.Kind != OpKind::Text && Op.Kind != OpKind::FillClip && Op.Pen.Color == Color)
                Found.push_back(Op);
        return Found;
    }
    // The offset is cut towards zero, not rounded: with a plot width of 599, the value 5 on 0 to
    // 10 gives 299.5 and lands at PlotLeft + 299. Max must differ from Min.
    static int XPixel(const ChartLayout& L, Extended V, Extended Min, Extended Max) {
        return L.PlotLeft + int(std::trunc(Extended(L.PlotWidth) * (V - Min) / (Max - Min)));
    }
    // Pixel rows grow downwards, so the offset is taken from the bottom edge. For a log axis the
    // caller passes V, Min and Max already as logarithms.
    static int YPixel(const ChartLayout& L, Extended V, Extended Min, Extended Max) {
        return L.PlotBottom - int(std::trunc(Extended(L.PlotHeight) * (V - Min) / (Max - Min)));
    }
};

const TColor Green = ScreenColor(1);

TEST_F(SeriesDrawingTest, LineRunsOverAPointThatLogYCannotShow) {
    // -3 has no logarithm, so the middle point drops out and a single line joins points 1 and 3.
    Series& S = AddSeries({{"1", "5"}, {"2", "-3"}, {"3", "7"}});
    S.Look.ShowPoints = false;
    CommonAxes(0, 4, 1, 10);
    Doc().GraphSettings.LogY = true;
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    const std::vector<CanvasOp> Lines = SeriesOps(Green);
    ASSERT_EQ(Lines.size(), 1u);
    const Extended Top = std::log(10.0L);
    EXPECT_EQ(Lines[0].At(0), (CanvasPoint{XPixel(L, 1, 0, 4), YPixel(L, std::log(5.0L), 0, Top)}));
    EXPECT_EQ(Lines[0].At(1), (CanvasPoint{XPixel(L, 3, 0, 4), YPixel(L, std::log(7.0L), 0, Top)}));
}

TEST_F(SeriesDrawingTest, StyleNoneWithoutPointsDrawsOnlyTheLegendEntry) {
    Series& S = AddSeries({{"1", "5"}, {"2", "3"}, {"3", "7"}});
    S.Look.Style = StyleNone;
    S.Look.ShowPoints = false;
    S.Look.Title = "A";
    DrawScreen();
    ASSERT_NE(Surface.FindText("A"), nullptr);
    EXPECT_EQ(Surface.FindText("A")->Font.Color, Green);
    EXPECT_EQ(SeriesOps(Green).size(), 2u); // the legend's cross

    S.Look.ShowPoints = true;
    DrawScreen();
    // The legend's cross is two lines and each of the three points adds another two: 2 + 6 = 8.
    EXPECT_EQ(SeriesOps(Green).size(), 2u + 3u * 2u);
}

TEST_F(SeriesDrawingTest, BarsAtThePlotEdgesExtendInwards) {
    Series& S = AddSeries({{"0", "1"}, {"5", "2"}, {"10", "3"}});
    S.Look.Style = StyleBar;
    S.Look.ShowPoints = false;
    Doc().GraphSettings.MultiScaleX = false;
    Doc().GraphSettings.MinX = 0;
    Doc().GraphSettings.MaxX = 10;
    Doc().BarWidth = 3;
    const RedrawResult R = DrawScreen(680, 480);
    const ChartLayout& L = R.Layout;
    // At a width of 600 the value 5 on 0 to 10 falls exactly 300 pixels in, which the bar
    // positions below rely on.
    ASSERT_EQ(L.PlotWidth, 600);
    const std::vector<CanvasOp> Bars = Surface.OfKind(OpKind::Rectangle);
    ASSERT_EQ(Bars.size(), 3u);
    EXPECT_EQ(Bars[0].At(0), (CanvasPoint{L.PlotLeft, L.PlotBottom}));
    // A bar reaches 6 pixels to each side of its point, but the half beyond the plot is cut off.
    // Value 1 is the lowest of the series, so this bar has no height.
    EXPECT_EQ(Bars[0].At(1), (CanvasPoint{L.PlotLeft + 6, L.PlotBottom}));
    EXPECT_EQ(Bars[1].At(0), (CanvasPoint{L.PlotLeft + 300 - 6, L.PlotTop() + L.PlotHeight / 2}));
    EXPECT_EQ(Bars[1].At(1), (CanvasPoint{L.PlotLeft + 300 + 6, L.PlotBottom}));
    EXPECT_EQ(Bars[2].At(0), (CanvasPoint{L.PlotRight() - 6, L.PlotTop()}));
    EXPECT_EQ(Bars[2].At(1), (CanvasPoint{L.PlotRight(), L.PlotBottom}));
    for (const CanvasOp& Bar : Bars)
        EXPECT_EQ(Bar.Brush, Green);
}

TEST_F(SeriesDrawingTest, MarkerThenBarThenLineAndTheBrushTurnsBlack) {
    Series& S = AddSeries({{"0", "1"}, {"10", "3"}});
    S.Look.Style = StyleLineBar;
    DrawScreen();
    std::vector<OpKind> Kinds;
    std::vector<TColor> Brushes;
    bool InSeries = false;
    for (const CanvasOp& Op : Surface.Ops) {
        // Collecting starts at the first green pen and runs to the end of Ops, so pen, brush and
        // move calls count too and nothing may follow the last line.
        if (Op.Kind == OpKind::SetPen && Op.Pen.Color == Green) InSeries = true;
        if (!InSeries) continue;
        Kinds.push_back(Op.Kind);
        if (Op.Kind == OpKind::SetBrush) Brushes.push_back(Op.Brush);
    }
    using K = OpKind;
    // Pen, font; point 1: cross, bar, move; point 2: cross, bar, back to point 1, line.
    const std::vector<OpKind> Want = {
        K::SetPen,    K::SetFont,   K::MoveTo,   K::LineTo, K::MoveTo, K::LineTo, K::SetBrush,
        K::Rectangle, K::SetBrush,  K::MoveTo,   K::MoveTo, K::LineTo, K::MoveTo, K::LineTo,
        K::SetBrush,  K::Rectangle, K::SetBrush, K::MoveTo, K::LineTo};
    EXPECT_EQ(Kinds, Want);
    EXPECT_EQ(Brushes, (std::vector<TColor>{Green, Black, Green, Black}));
}

TEST_F(SeriesDrawingTest, SteepFitJumpsAcrossThePlotInOneColumn) {
    Series& S = AddSeries({{"0", "0"}, {"1", "1"}});
    S.Look.Style = StyleFit;
    S.Look.ShowPoints = false;
    CommonAxes(0, 1, 0, 1);
    // The first draw only yields the layout; the coefficients below depend on the plot's width,
    // which the second draw at the same size repeats.
    const RedrawResult Probe = DrawScreen();
    const ChartLayout& L = Probe.Layout;
    // Through 0.5 halfway between columns C and C + 1, a million per unit of X.
    const int C = L.PlotLeft + L.PlotWidth / 2;
    const Extended X0 = (Extended(C - L.PlotLeft) + 0.5L) / L.PlotWidth;
    S.FitObj.FitType = FitLinear;
    S.FitObj.Coef[1] = 1E6L;
    // Solves Coef[0] + 1E6 * X0 = 0.5. With a width of 600, X0 is 300.5 / 600, so y is about -833
    // at column C and +834 at C + 1: no column has a value inside the plot.
    S.FitObj.Coef[0] = 0.5L - 1E6L * X0;
    DrawScreen();
    const std::vector<CanvasOp> Lines = SeriesOps(Green);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].At(0), (CanvasPoint{C + 1, L.PlotBottom}));
    EXPECT_EQ(Lines[0].At(1), (CanvasPoint{C + 1, L.PlotTop()}));
}

TEST_F(SeriesDrawingTest, FitLeavingAndReenteringRunsToTheEdges) {
    Series& S = AddSeries({{"0", "0"}, {"1", "1"}});
    S.Look.Style = StyleFit;
    S.Look.ShowPoints = false;
    CommonAxes(0, 1, 0, 1);
    // y = 8 (x - 0.5)^2: above the plot at both ends, inside in the middle.
    S.FitObj.FitType = FitQuad;
    // Expanded, this is 2 - 8x + 8x^2, with Coef[i] as the factor of x^i. y is 2 at both ends and
    // at most 1 from about x = 0.146 to 0.854.
    S.FitObj.Coef[0] = 2;
    S.FitObj.Coef[1] = -8;
    S.FitObj.Coef[2] = 8;
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    const std::vector<CanvasOp> Lines = SeriesOps(Green);
    ASSERT_GE(Lines.size(), 3u);
    EXPECT_EQ(Lines.front().At(0).Y, L.PlotTop()); // enters from the top edge
    EXPECT_EQ(Lines.back().At(1).Y, L.PlotTop());  // and leaves through it
    for (const CanvasOp& Op : Lines) {
        EXPECT_GE(Op.At(1).Y, L.PlotTop());
        EXPECT_LE(Op.At(1).Y, L.PlotBottom);
    }
    EXPECT_EQ(Surface.OfKind(OpKind::MoveTo).back().At().Y, L.PlotTop());
}

TEST_F(SeriesDrawingTest, UnderflowingExponentialStartsAtTheBottomEdge) {
    Series& S = AddSeries({{"-11420", "1"}, {"-10600", "1"}});
    S.Look.Style = StyleFit;
    S.Look.ShowPoints = false;
    // 170 decades of tiny values: one unit of ln y is more than a pixel, so the
    // columns whose exp(x) underflows to 0 lie below the plot.
    CommonAxes(-11420, -10600, 1E-4780L, 1E-4610L);
    Doc().GraphSettings.LogY = true;
    // exp(x) becomes 0 in an 80-bit long double below about x = -11400, so the curve starts with
    // columns that have no logarithm.
    S.FitObj.FitType = FitExponential;
    S.FitObj.Coef[0] = 1;
    S.FitObj.Coef[1] = 1;
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    ASSERT_GT(Extended(L.PlotHeight), R.Scales.YL.Span);
    const std::vector<CanvasOp> Lines = SeriesOps(Green);
    ASSERT_GT(Lines.size(), 10u);
    // ln y reaches the axis' base -11006 a little right of the middle.
    EXPECT_EQ(Lines.front().At(0).Y, L.PlotBottom);
    EXPECT_GT(Lines.front().At(0).X, L.PlotLeft + L.PlotWidth / 3);
    EXPECT_EQ(Lines.front().At(0).X, Lines.front().At(1).X);
    // It leaves through the top edge before the right end.
    EXPECT_EQ(Lines.back().At(1).Y, L.PlotTop());
    // The axis ends at ln 1E-4610, about -10615, which x passes some 15 units before the right end
    // at -10600.
    EXPECT_LT(Lines.back().At(1).X, L.PlotRight());
}

TEST_F(SeriesDrawingTest, SeriesWithoutANumberDrawsCirclesInTheFallbackColour) {
    Series& S = AddNumberedSeries(7777, {{"1", "5"}, {"2", "3"}});
    S.Look.Style = StyleNone;
    S.Look.Title = "overflow";
    DrawScreen();
    const std::vector<CanvasOp> Circles = Surface.OfKind(OpKind::Ellipse);
    ASSERT_EQ(Circles.size(), 3u); // the legend's and one per point
    for (const CanvasOp& C : Circles)
        EXPECT_EQ(C.Pen.Color, White);
}

TEST_F(SeriesDrawingTest, MultiScaleStretchesEachSeriesOverThePlot) {
    AddSeries({{"10", "100"}, {"20", "300"}, {"30", "200"}});
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    const std::vector<CanvasOp> Lines = SeriesOps(Green);
    // Each point's cross is two lines; the connecting lines follow.
    std::vector<CanvasOp> Joins;
    // A cross's strokes span exactly two marker sizes in X, in either direction. The joins span
    // half the plot, so the width alone tells them apart.
    for (const CanvasOp& Op : Lines)
        if (Op.At(0).X != Op.At(1).X - 2 * L.MarkerSize &&
            Op.At(0).X != Op.At(1).X + 2 * L.MarkerSize)
            Joins.push_back(Op);
    ASSERT_EQ(Joins.size(), 2u);
    EXPECT_EQ(Joins[0].At(0), (CanvasPoint{L.PlotLeft, L.PlotBottom}));
    EXPECT_EQ(Joins[0].At(1), (CanvasPoint{L.PlotLeft + L.PlotWidth / 2, L.PlotTop()}));
    EXPECT_EQ(Joins[1].At(1), (CanvasPoint{L.PlotRight(), L.PlotBottom - L.PlotHeight / 2}));
}

TEST_F(SeriesDrawingTest, EqualExtremesOnAMultiScaleAxisAreNotDrawn) {
    // One series has equal X values, the other equal Y values; either leaves a zero span to divide
    // by, so even the markers are missing.
    AddSeries({{"5", "1"}, {"5", "2"}});
    AddSeries({{"1", "7"}, {"2", "7"}});
    DrawScreen();
    EXPECT_TRUE(SeriesOps(Green).empty());
    EXPECT_TRUE(SeriesOps(ScreenColor(2)).empty());
}

TEST_F(SeriesDrawingTest, PointsOutsideThePlotAreSkipped) {
    Series& S = AddSeries({{"1", "1"}, {"2", "50"}, {"3", "3"}});
    S.Look.ShowPoints = false;
    CommonAxes(0, 4, 0, 4);
    DrawScreen();
    const std::vector<CanvasOp> Lines = SeriesOps(Green);
    // 50 lies above the axis, so its point is dropped instead of clipped, and one line joins
    // points 1 and 3.
    ASSERT_EQ(Lines.size(), 1u);
}

TEST_F(SeriesDrawingTest, PenWidthByDrawingWidth) {
    AddSeries({{"1", "1"}, {"2", "2"}});
    DrawScreen(700, 480);
    EXPECT_EQ(SeriesOps(Green).front().Pen.Width, 1);
    DrawScreen(701, 480);
    EXPECT_EQ(SeriesOps(Green).front().Pen.Width, 2);
}

TEST_F(SeriesDrawingTest, FitOnAZeroSpanCommonAxisIsSkippedColumnByColumn) {
    Series& S = AddSeries({{"1", "1"}, {"2", "2"}});
    S.Look.Style = StyleLineFit;
    S.FitObj.FitType = FitLinear;
    S.FitObj.Coef[1] = 1;
    // Both axes have zero span, so line, points and fit must all be left out rather than divide by
    // zero.
    CommonAxes(3, 3, 0, 0);
    DrawScreen();
    EXPECT_TRUE(SeriesOps(Green).empty());
}

} // namespace
} // namespace tessel::test
