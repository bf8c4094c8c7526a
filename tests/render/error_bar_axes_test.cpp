/*
 * Checks how far the axes reach when points carry error bars. The first test runs a table: each
 * case adds one series, fills its error cells, lets AutoAxes set the limits in the document's
 * graph settings, and compares them with what the axis choosers give for a range worked out
 * beforehand. The second compares SetFullRange with exact limits for three series at once. The
 * table's cases share one document, so each must clear both the series and the settings when it is
 * done.
 */
#include "render/auto_axes.h"
#include "render/chart_zoom.h"
#include "render_fixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

class ErrorBarAxesTest : public RenderTest {};

struct Bounds {
    Extended MinX, MaxX, MinY, MaxY;
};

// Auto Axes over points and the ends of their error bars: the axes are those
// of the range the bars reach (on a log axis, of the ends above 0).
TEST_F(ErrorBarAxesTest, AutoAxesTakeInTheBarsEnds) {
    using Errors = std::vector<std::pair<ColumnKind, std::string>>;
    struct Case {
        const char* Name;
        ErrorShapes Shapes;
        Errors Cells; // the same in every row
        bool LogX, LogY, ShowBars;
        // The ends of points and bars before a chooser turns them into axis limits. For "lower and
        // upper Y" they are 10 - 15 = -5 and 1000 + 250 = 1250. For "lower X only" 1 - 2 = -1
        // moves the left end, while the right one stays at 100 because no upper error is filled
        // in.
        Bounds Reach; // what the axes are chosen over
    };
    const ErrorShape None = ErrorShape::None, Sym = ErrorShape::Symmetric,
                     Asym = ErrorShape::Asymmetric;
    // Points (1, 10), (4, 40), (100, 1000).
    const std::vector<Case> Cases = {
        {"no errors", {}, {}, false, false, true, {1, 100, 10, 1000}},
        {"symmetric Y",
         {Sym, None},
         {{ColumnKind::YError, "30"}},
         false,
         false,
         true,
         {1, 100, -20, 1030}},
        {"lower and upper Y",
         {Asym, None},
         {{ColumnKind::YErrorLow, "15"}, {ColumnKind::YErrorHigh, "250"}},
         false,
         false,
         true,
         {1, 100, -5, 1250}},
        {"symmetric X",
         {None, Sym},
         {{ColumnKind::XError, "3"}},
         false,
         false,
         true,
         {-2, 103, 10, 1000}},
        {"lower X only",
         {None, Asym},
         {{ColumnKind::XErrorLow, "2"}},
         false,
         false,
         true,
         {-1, 100, 10, 1000}},
        {"bars hidden",
         {Sym, Sym},
         {{ColumnKind::YError, "30"}, {ColumnKind::XError, "3"}},
         false,
         false,
         false,
         {1, 100, 10, 1000}},
        // The ends at or below 0 are left out: 10 - 30 and 40 - 30 = 10, and
        // 1 - 3; 4 - 3 = 1 stays.
        {"log axes",
         {Sym, Sym},
         {{ColumnKind::YError, "30"}, {ColumnKind::XError, "3"}},
         true,
         true,
         true,
         {1, 103, 10, 1030}},
        {"log Y, ends above 0",
         {Asym, None},
         {{ColumnKind::YErrorLow, "9.9"}, {ColumnKind::YErrorHigh, "9000"}},
         false,
         true,
         true,
         {1, 100, 0.1, 10000}},
    };
    for (const Case& C : Cases) {
        Series& S = AddSeries({{"1", "10"}, {"4", "40"}, {"100", "1000"}});
        S.SetErrorShapes(C.Shapes);
        for (int Row = 1; Row <= 3; ++Row)
            for (const auto& [Kind, Text] : C.Cells)
                S.SetCell(S.ColumnOf(Kind), Row, Text);
        S.Look.ShowErrorBars = C.ShowBars;
        TGraphSettings& G = Doc().GraphSettings;
        G.LogX = C.LogX;
        G.LogY = C.LogY;
        AutoAxes(List(), G);
        // Copied after AutoAxes has run, then given the four expected limits. These come from the
        // choosers applied to Reach, so the test checks which range is taken, not how a chooser
        // rounds it.
        TGraphSettings Wanted = G;
        if (C.LogX) {
            const LogAxisChoice X = ChooseLogAxis(C.Reach.MinX, C.Reach.MaxX);
            Wanted.MinX = X.Min;
            Wanted.MaxX = X.Max;
        } else {
            // The linear choice can be empty, so it is tested before it is read. A failed
            // ASSERT_TRUE leaves the whole test, and the later cases do not run.
            const auto X = ChooseLinearAxis(C.Reach.MinX, C.Reach.MaxX, NumberRow::X);
            ASSERT_TRUE(X);
            Wanted.MinX = X->Min;
            Wanted.MaxX = X->Max;
        }
        if (C.LogY) {
            const LogAxisChoice Y = ChooseLogAxis(C.Reach.MinY, C.Reach.MaxY);
            Wanted.MinYL = Y.Min;
            Wanted.MaxYL = Y.Max;
        } else {
            const auto Y = ChooseLinearAxis(C.Reach.MinY, C.Reach.MaxY, NumberRow::Y);
            ASSERT_TRUE(Y);
            Wanted.MinYL = Y->Min;
            Wanted.MaxYL = Y->Max;
        }
        EXPECT_EQ(G.MinX, Wanted.MinX) << C.Name;
        EXPECT_EQ(G.MaxX, Wanted.MaxX) << C.Name;
        EXPECT_EQ(G.MinYL, Wanted.MinYL) << C.Name;
        EXPECT_EQ(G.MaxYL, Wanted.MaxYL) << C.Name;
        CloseAllSeries();
        // G refers to the document's own settings, so this puts them back to their defaults;
        // otherwise the next case would start from the limits of this one.
        G = TGraphSettings{};
    }
}

// Full Range takes the bars of each axis' own series: those on the right
// widen the right axis alone; a series that shows no points widens nothing.
TEST_F(ErrorBarAxesTest, FullRangeTakesTheBarsOfEachAxis) {
    Series& Left = AddSeries({{"0", "0"}, {"10", "10"}});
    Series& Right = AddSeries({{"0", "0"}, {"10", "10"}}, false);
    Series& Curve = AddSeries({{"0", "0"}, {"10", "10"}});
    Right.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
    // With errors of 50 this series would stretch the axes to -50 and 60 if it counted, so taking
    // it in by mistake cannot go unnoticed.
    Curve.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::Symmetric});
    for (int Row = 1; Row <= 2; ++Row) {
        Right.SetCell(Right.ColumnOf(ColumnKind::YError), Row, "5");
        Curve.SetCell(Curve.ColumnOf(ColumnKind::YError), Row, "50");
        Curve.SetCell(Curve.ColumnOf(ColumnKind::XError), Row, "50");
    }
    Curve.Look.Style = StyleFit;
    Curve.Look.ShowPoints = false;
    Curve.FitObj.FitType = FitLinear;
    Curve.FitObj.RunFit();
    TGraphSettings& G = Doc().GraphSettings;
    SetFullRange(G, List());
    EXPECT_EQ(G.MinX, 0);
    EXPECT_EQ(G.MaxX, 10);
    EXPECT_EQ(G.MinYL, 0);
    EXPECT_EQ(G.MaxYL, 10);
    // 0 - 5 and 10 + 5, from the bars of Right alone.
    EXPECT_EQ(G.MinYR, -5);
    EXPECT_EQ(G.MaxYR, 15);
    (void)Left;
}

} // namespace
} // namespace tessel::test
