#include "render/auto_axes.h"
#include "render/axis_numbers.h"
#include "render/chart_readout.h"
#include "render/chart_zoom.h"
#include "render/value_mapping.h"
#include "render_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace tessel::test {
namespace {

class ReadoutTest : public RenderTest {};

// The value a pointer reads at each edge and inside the plot, on linear and
// logarithmic axes, left and right.
TEST_F(ReadoutTest, ThePointerReadsTheAxesValuesLinearAndLogarithmic) {
    struct Case {
        const char* Name;
        bool Log;
        Extended MinX, MaxX, MinY, MaxY;
        Extended MidX, MidY; // at the middle pixel of the plot
    };
    const Case Cases[] = {
        {"linear", false, -5, 15, 0, 200, 5, 100},
        {"logarithmic", true, 1, 10000, 0.01L, 100, 100, 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        NewTestDocument();
        AddSeries({{"1", "1"}, {"2", "5"}});
        AddSeries({{"1", "1"}, {"3", "2"}}, false);
        CommonAxes(C.MinX, C.MaxX, C.MinY, C.MaxY);
        Doc().GraphSettings.LogX = Doc().GraphSettings.LogY = C.Log;
        const RedrawResult R = DrawScreen();
        const ChartLayout& L = R.Layout;
        // The middle pixel lies within half a pixel of the middle value: a
        // pixel's share of the range, relative on a logarithmic axis.
        auto Near = [&](Extended Got, Extended Want, int Pixels, Extended Min, Extended Max) {
            const double Share =
                C.Log ? double(std::log(Max / Min)) / Pixels : double(Max - Min) / Pixels;
            const double Off =
                C.Log ? std::fabs(std::log(double(Got / Want))) : std::fabs(double(Got - Want));
            EXPECT_LE(Off, Share) << double(Got) << " for " << double(Want);
        };
        struct At {
            int X, Y;
            Extended WantX, WantY;
        };
        const At Points[] = {
            {L.PlotLeft, L.PlotBottom, C.MinX, C.MinY},
            {L.PlotRight(), L.PlotTop(), C.MaxX, C.MaxY},
            {L.PlotLeft + L.PlotWidth / 2, L.PlotBottom - L.PlotHeight / 2, C.MidX, C.MidY}};
        for (const At& P : Points) {
            const std::optional<PlotReading> Reading = ReadPlot(R, List(), P.X, P.Y);
            ASSERT_TRUE(Reading);
            ASSERT_TRUE(Reading->X && Reading->YL && Reading->YR);
            Near(*Reading->X, P.WantX, L.PlotWidth, C.MinX, C.MaxX);
            Near(*Reading->YL, P.WantY, L.PlotHeight, C.MinY, C.MaxY);
            Near(*Reading->YR, P.WantY, L.PlotHeight, C.MinY, C.MaxY);
        }
        EXPECT_FALSE(ReadPlot(R, List(), L.PlotLeft - 1, L.PlotBottom));
        EXPECT_FALSE(ReadPlot(R, List(), L.PlotLeft, L.PlotBottom + 1));
    }
}

TEST_F(ReadoutTest, RowValueUndoesPixelY) {
    ChartLayout L;
    L.PlotBottom = 300;
    L.PlotHeight = 200;
    AxisScale S;
    S.Base = 2;
    S.Span = 8;
    EXPECT_EQ(RowValue(L, 300, S), 2);
    EXPECT_EQ(RowValue(L, 100, S), 10);
    EXPECT_EQ(PixelY(L, RowValue(L, 175, S), S), 175);
}

// A multi-scale axis reads in the scale of its first series; an axis no
// series lies on reads nothing.
TEST_F(ReadoutTest, AMultiScaleAxisReadsItsFirstSeriesAndAnEmptySideNothing) {
    AddSeries({{"10", "1"}, {"20", "3"}});
    AddSeries({{"0", "100"}, {"1", "200"}});
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    const std::optional<PlotReading> Reading = ReadPlot(R, List(), L.PlotRight(), L.PlotTop());
    ASSERT_TRUE(Reading && Reading->X && Reading->YL);
    EXPECT_DOUBLE_EQ(double(*Reading->X), 20);
    EXPECT_DOUBLE_EQ(double(*Reading->YL), 3);
    EXPECT_FALSE(Reading->YR);
}

TEST_F(ReadoutTest, APointUnderThePointerGivesItsSeriesRowValuesAndFit) {
    Series& S = AddSeries({{"1", "2"}, {"4", "8"}, {"3", "6"}});
    S.SetCellValue(Series::ColYFit, 3, 6.5L);
    S.FitPresent = true;
    CommonAxes(0, 5, 0, 10);
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    const AxisScale& X = R.Scales.X;
    const AxisScale& Y = R.Scales.YL;
    const int PX = *PixelX(L, 3, X), PY = *PixelY(L, 6, Y);

    const std::optional<PointHit> Hit = PointNear(R, List(), PX + 2, PY - 3, 4);
    ASSERT_TRUE(Hit);
    EXPECT_EQ(Hit->Of, &S);
    EXPECT_EQ(Hit->Row, 3);
    EXPECT_EQ(Hit->X, 3);
    EXPECT_EQ(Hit->Y, 6);
    ASSERT_TRUE(Hit->Fitted);
    EXPECT_EQ(*Hit->Fitted, 6.5L);
    EXPECT_TRUE(PointNear(R, List(), PX - 4, PY + 4, 4));
    EXPECT_FALSE(PointNear(R, List(), PX + 5, PY, 4));
    // A point without a fitted value has none to show.
    const std::optional<PointHit> Other =
        PointNear(R, List(), *PixelX(L, 4, X), *PixelY(L, 8, Y), 4);
    ASSERT_TRUE(Other);
    EXPECT_EQ(Other->Row, 2);
    EXPECT_FALSE(Other->Fitted);
}

class ZoomTest : public RenderTest {};

// A dragged rectangle: the bounds of every axis it spans, those axes common.
TEST_F(ZoomTest, ARectangleSetsTheAxesItSpans) {
    struct Case {
        const char* Name;
        bool Log;
        // The rectangle in quarters of the plot from its left and its bottom.
        int Left, Right, Bottom, Top;
        bool Thin; // one pixel high: only X is zoomed
        Extended MinX, MaxX, MinY, MaxY;
    };
    const Case Cases[] = {
        {"linear", false, 1, 3, 2, 4, false, 10, 30, 50, 100},
        {"reversed drag", false, 3, 1, 4, 2, false, 10, 30, 50, 100},
        {"only X", false, 0, 2, 2, 2, true, 0, 20, 0, 100},
        {"logarithmic", true, 1, 3, 0, 2, false, 10, 1000, 1, 100},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        NewTestDocument();
        AddSeries({{"1", "1"}, {"2", "5"}});
        AddSeries({{"1", "1"}, {"3", "2"}}, false);
        if (C.Log) {
            CommonAxes(1, 10000, 1, 10000);
            Doc().GraphSettings.LogX = Doc().GraphSettings.LogY = true;
        } else {
            CommonAxes(0, 40, 0, 100);
        }
        Doc().GraphSettings.MultiScaleYR = true;
        const RedrawResult R = DrawScreen();
        const ChartLayout& L = R.Layout;
        auto Column = [&L](int Q) { return L.PlotLeft + L.PlotWidth * Q / 4; };
        auto Row = [&L](int Q) { return L.PlotBottom - L.PlotHeight * Q / 4; };
        const std::optional<TGraphSettings> Z =
            ZoomedToRect(Doc().GraphSettings, R, List(), Column(C.Left), Row(C.Bottom),
                         Column(C.Right), Row(C.Top) + (C.Thin ? 1 : 0));
        ASSERT_TRUE(Z);
        // Within a pixel's share of the range (of its logarithm when logarithmic).
        auto Near = [&](Extended Got, Extended Want, double Range, int Pixels) {
            const double Share = (C.Log ? std::log(1E4) : Range) / Pixels;
            const double Off =
                C.Log ? std::fabs(std::log(double(Got / Want))) : std::fabs(double(Got - Want));
            EXPECT_LE(Off, Share) << double(Got) << " for " << double(Want);
        };
        Near(Z->MinX, C.MinX, 40, L.PlotWidth);
        Near(Z->MaxX, C.MaxX, 40, L.PlotWidth);
        EXPECT_FALSE(Z->MultiScaleX);
        if (C.Thin) {
            EXPECT_EQ(Z->MinYL, Doc().GraphSettings.MinYL);
            EXPECT_EQ(Z->MaxYL, Doc().GraphSettings.MaxYL);
            EXPECT_TRUE(Z->MultiScaleYR);
            continue;
        }
        Near(Z->MinYL, C.MinY, 100, L.PlotHeight);
        Near(Z->MaxYL, C.MaxY, 100, L.PlotHeight);
        EXPECT_FALSE(Z->MultiScaleYL);
        EXPECT_FALSE(Z->MultiScaleYR);
        EXPECT_GT(Z->MaxYR, Z->MinYR);
    }
}

TEST_F(ZoomTest, ARectangleOutsideThePlotOrTooSmallZoomsNothing) {
    AddSeries({{"1", "1"}, {"2", "5"}});
    CommonAxes(0, 40, 0, 100);
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    const TGraphSettings& G = Doc().GraphSettings;
    EXPECT_FALSE(ZoomedToRect(G, R, List(), 0, 0, L.PlotLeft - 1, L.PlotTop() - 1));
    EXPECT_FALSE(ZoomedToRect(G, R, List(), L.PlotLeft + 10, L.PlotTop() + 10,
                              L.PlotLeft + 10 + MinZoomPixels - 1,
                              L.PlotTop() + 10 + MinZoomPixels - 1));
}

TEST_F(ZoomTest, TheWheelZoomsAboutThePointer) {
    AddSeries({{"1", "1"}, {"2", "5"}});
    CommonAxes(0, 40, 0, 100);
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    const int AtX = L.PlotLeft + L.PlotWidth / 4, AtY = L.PlotBottom - L.PlotHeight / 4;
    const PlotReading Here = *ReadPlot(R, List(), AtX, AtY);
    struct Case {
        Extended Factor, WidthX, WidthY;
    };
    for (const Case& C : {Case{2, 20, 50}, Case{0.5L, 80, 200}}) {
        const std::optional<TGraphSettings> Z =
            ZoomedAbout(Doc().GraphSettings, R, List(), AtX, AtY, C.Factor);
        ASSERT_TRUE(Z);
        EXPECT_NEAR(double(Z->MaxX - Z->MinX), double(C.WidthX), 1E-12);
        EXPECT_NEAR(double(Z->MaxYL - Z->MinYL), double(C.WidthY), 1E-12);
        // The value under the pointer keeps its place in the range.
        EXPECT_NEAR(double((*Here.X - Z->MinX) / (Z->MaxX - Z->MinX)), double(*Here.X / 40), 1E-12);
        EXPECT_NEAR(double((*Here.YL - Z->MinYL) / (Z->MaxYL - Z->MinYL)), double(*Here.YL / 100),
                    1E-12);
    }
    EXPECT_FALSE(ZoomedAbout(Doc().GraphSettings, R, List(), L.PlotLeft - 1, AtY, 2));
}

// Whole decades: a step in that changes none drops the decade farther from
// the pointer; a step out adds one at each end; one decade stays.
TEST_F(ZoomTest, TheWheelOnALogarithmicAxisStepsByDecades) {
    struct Case {
        Extended Min, Max;
        int Quarter; // the pointer, in quarters of the plot from the left
        Extended Factor;
        Extended WantMin, WantMax;
    };
    const Case Cases[] = {
        {1, 1E4L, 1, 1.25L, 1, 1000},   // pointer near 10: the top decade goes
        {1, 1E4L, 3, 1.25L, 10, 1E4L},  // pointer near 1000: the bottom one
        {1, 1E4L, 2, 4, 10, 1000},      // a big step crosses decades itself
        {1, 1E4L, 1, 0.8L, 0.1L, 1E5L}, // out
    };
    for (const Case& C : Cases) {
        NewTestDocument();
        AddSeries({{"2", "2"}, {"5", "5"}});
        CommonAxes(C.Min, C.Max, C.Min, C.Max);
        Doc().GraphSettings.LogX = Doc().GraphSettings.LogY = true;
        const RedrawResult R = DrawScreen(644, 484);
        const ChartLayout& L = R.Layout;
        const int AtX = L.PlotLeft + L.PlotWidth * C.Quarter / 4;
        const std::optional<TGraphSettings> Z =
            ZoomedAbout(Doc().GraphSettings, R, List(), AtX, L.PlotBottom, C.Factor);
        ASSERT_TRUE(Z) << C.Quarter;
        EXPECT_NEAR(double(Z->MinX), double(C.WantMin), 1E-9 * double(C.WantMin)) << C.Quarter;
        EXPECT_NEAR(double(Z->MaxX), double(C.WantMax), 1E-9 * double(C.WantMax)) << C.Quarter;
    }
    NewTestDocument();
    AddSeries({{"2", "2"}, {"5", "5"}});
    CommonAxes(1, 10, 1, 10);
    Doc().GraphSettings.LogX = Doc().GraphSettings.LogY = true;
    const RedrawResult R = DrawScreen();
    EXPECT_FALSE(ZoomedAbout(Doc().GraphSettings, R, List(), R.Layout.PlotLeft + 5,
                             R.Layout.PlotBottom - 5, 1.25L));
}

// After a zoom the chart writes each scale number once: a narrow piece of
// an axis numbered in units needs decimals; the number counts stay unless
// a round step divides the new bounds.
TEST_F(ZoomTest, ZoomedAxesWriteEveryNumberOnce) {
    struct Case {
        const char* Name;
        // The rectangle in hundredths of the plot from its left and bottom,
        // or for the wheel the pointer there and the factor.
        int Left, Right, Bottom, Top;
        Extended Factor; // 0: a dragged rectangle
    };
    const Case Cases[] = {
        {"narrow rectangle", 30, 45, 40, 43, 0},
        {"wide rectangle", 5, 90, 10, 80, 0},
        {"wheel in", 33, 0, 60, 0, 8},
        {"wheel far in", 71, 0, 20, 0, 200},
    };
    auto Distinct = [](std::vector<std::string> Texts) {
        std::sort(Texts.begin(), Texts.end());
        return std::adjacent_find(Texts.begin(), Texts.end()) == Texts.end();
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        NewTestDocument();
        AddSeries({{"1", "1"}, {"9", "90"}});
        CommonAxes(0, 10, 0, 100);
        TGraphSettings& G = Doc().GraphSettings;
        G.XTicks = G.YLTicks = 10;
        G.XDec = G.YLDec = 0;
        const RedrawResult R = DrawScreen();
        const ChartLayout& L = R.Layout;
        auto Column = [&L](int H) { return L.PlotLeft + L.PlotWidth * H / 100; };
        auto Row = [&L](int H) { return L.PlotBottom - L.PlotHeight * H / 100; };
        const std::optional<TGraphSettings> Z =
            C.Factor == 0 ? ZoomedToRect(G, R, List(), Column(C.Left), Row(C.Bottom),
                                         Column(C.Right), Row(C.Top))
                          : ZoomedAbout(G, R, List(), Column(C.Left), Row(C.Bottom), C.Factor);
        ASSERT_TRUE(Z);
        G = *Z;
        DrawScreen();
        std::vector<std::string> X, Y;
        for (const CanvasOp& Op : Surface.OfKind(OpKind::Text))
            (Op.Align == TextAlign::Center ? X : Y).push_back(Op.Text);
        EXPECT_GE(X.size(), 2U);
        EXPECT_GE(Y.size(), 2U);
        EXPECT_TRUE(Distinct(X)) << testing::PrintToString(X);
        EXPECT_TRUE(Distinct(Y)) << testing::PrintToString(Y);
        // One decimal fewer would repeat a number.
        for (const auto& [Min, Max, Ticks, Dec] :
             {std::tuple{G.MinX, G.MaxX, G.XTicks, G.XDec},
              std::tuple{G.MinYL, G.MaxYL, G.YLTicks, G.YLDec}}) {
            if (Dec == 0) continue;
            std::vector<std::string> Shorter;
            for (int I = 0; I <= Ticks; ++I)
                Shorter.push_back(FixedNumberText(I * (Max - Min) / Ticks + Min, Dec - 1));
            EXPECT_FALSE(Distinct(Shorter)) << testing::PrintToString(Shorter);
        }
    }
}

// After a zoom, Full Range gives every axis in use the round numbers Auto
// Axes gives it, not the raw extremes of the data.
TEST_F(ZoomTest, FullRangeGivesTheAxesOfAutoAxes) {
    struct Case {
        const char* Name;
        bool Log;
        bool Bars;
        bool Right; // a second series on the right axis
        // Auto Axes' bounds of X and of the left axis.
        Extended MinX, MaxX, MinY, MaxY;
    };
    const Case Cases[] = {
        {"linear", false, false, false, 0, 60, 3, 10},
        {"bars", false, true, false, -10, 70, 0, 10},
        {"two Y axes", false, false, true, 0, 60, 3, 11},
        {"logarithmic", true, false, false, 1, 100, 1, 10},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        NewTestDocument();
        Series& S = AddSeries({{"1", "3.3"}, {"20", "7"}, {"40", "9.6"}, {"59", "4.1"}});
        if (C.Bars) S.Look.Style = StyleBar;
        if (C.Right) AddSeries({{"5", "120"}, {"50", "480"}}, false);
        CommonAxes(0, 100, 0, 100);
        TGraphSettings& G = Doc().GraphSettings;
        G.MultiScaleYR = !C.Right;
        G.LogX = G.LogY = C.Log;
        if (C.Log) CommonAxes(1, 1000, 1, 1000);
        TGraphSettings Auto = G;
        AutoAxes(List(), Auto);
        EXPECT_DOUBLE_EQ(double(Auto.MinX), double(C.MinX));
        EXPECT_DOUBLE_EQ(double(Auto.MaxX), double(C.MaxX));
        EXPECT_DOUBLE_EQ(double(Auto.MinYL), double(C.MinY));
        EXPECT_DOUBLE_EQ(double(Auto.MaxYL), double(C.MaxY));

        const RedrawResult R = DrawScreen();
        const ChartLayout& L = R.Layout;
        const std::optional<TGraphSettings> Z =
            ZoomedToRect(G, R, List(), L.PlotLeft + L.PlotWidth / 3, L.PlotBottom - 10,
                         L.PlotLeft + L.PlotWidth / 2, L.PlotBottom - L.PlotHeight / 2);
        ASSERT_TRUE(Z);
        G = *Z;
        ASSERT_NE(G, Auto);
        SetFullRange(G, List());
        EXPECT_EQ(G, Auto);
    }
}

} // namespace
} // namespace tessel::test
