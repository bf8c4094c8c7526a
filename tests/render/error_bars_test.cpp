/*
 * Checks the lines that error bars leave on a recording surface. The first four tests set up
 * series, errors and axes, draw, and compare the lines recorded in Green with places worked out
 * from the layout of that same drawing. The later ones compare whole recordings, count bars in the
 * print colour, or call ErrorBarsOf directly to see which bars thinning keeps. Cells, looks and
 * axes must be set before the drawing, and a test that draws several cases closes its series after
 * each, so that no bar of one case turns up in the next.
 */
#include "core/colors.h"
#include "render/error_bars.h"
#include "render_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

// The colour the bars are looked for in. Where a test compares the full list of lines, nothing but
// bars and caps may be drawn in it.
const TColor Green = ScreenColor(1);

using Segment = std::pair<CanvasPoint, CanvasPoint>;

// XPixel and YPixel work out the mapping from value to pixel on their own, so the expected places
// do not come from the code under test. On a log axis the caller passes the logarithms of the
// value and of both limits.
class ErrorBarsTest : public RenderTest {
protected:
    // A series of one point at (X, Y) with the errors Shapes, its cells
    // given as texts (empty: none); no line to draw, no marker.
    Series& OnePoint(const std::string& X, const std::string& Y, ErrorShapes Shapes,
                     const std::vector<std::pair<ColumnKind, std::string>>& Errors) {
        Series& S = AddSeries({{X, Y}});
        S.SetErrorShapes(Shapes);
        for (const auto& [Kind, Text] : Errors)
            S.SetCell(S.ColumnOf(Kind), 1, Text);
        // Without markers, the lines found in the series' colour are the bar and its caps alone. A
        // test that needs markers turns them on again afterwards.
        S.Look.ShowPoints = false;
        return S;
    }
    // Gives the two ends of each line in the order of drawing, so a comparison with a wanted list
    // also fixes that order.
    std::vector<Segment> LinesDrawn() const {
        std::vector<Segment> Found;
        for (const CanvasOp& Op : Surface.LinesIn(Green))
            Found.push_back({Op.At(0), Op.At(1)});
        return Found;
    }
    static int XPixel(const ChartLayout& L, Extended V, Extended Min, Extended Max) {
        return L.PlotLeft + int(std::trunc(Extended(L.PlotWidth) * (V - Min) / (Max - Min)));
    }
    // Rows grow downwards, hence the subtraction. The distance is cut to a whole number before it
    // is subtracted: with PlotBottom 400 and PlotHeight 333, the value 6 on an axis of 0 to 10
    // gives 199.8, cut to 199, so row 201. Cutting after the subtraction would give 200. Max must
    // differ from Min.
    static int YPixel(const ChartLayout& L, Extended V, Extended Min, Extended Max) {
        return L.PlotBottom - int(std::trunc(Extended(L.PlotHeight) * (V - Min) / (Max - Min)));
    }
};

// Where a bar's ends lie (nothing: cut at the plot's edge, no cap), on
// linear axes of 0 to 10, a one-pixel pen: the lines it is drawn with.
TEST_F(ErrorBarsTest, BarsRunBetweenTheirEndsWithCapsOfTheMarkersWidth) {
    struct Case {
        const char* Name;
        std::string X, Y;
        ErrorShapes Shapes;
        std::vector<std::pair<ColumnKind, std::string>> Errors;
        // Along Y: top and bottom value; along X: left and right.
        std::optional<double> YHigh, YLow, XLow, XHigh;
        // Whether a bar is expected in that direction at all. The empty ends above cannot say so,
        // since an empty end means a bar cut at the plot's edge.
        bool Vertical, Horizontal;
    };
    const ErrorShape None = ErrorShape::None, Sym = ErrorShape::Symmetric,
                     Asym = ErrorShape::Asymmetric;
    // In "cut at the top" 9 + 2 = 11 lies beyond the axis, so only the end at 9 - 2 = 7 is given.
    // "A point above the plot" still has a bar: 12 - 4 = 8 lies inside, and the bar runs from
    // there to the top edge.
    const std::vector<Case> Cases = {
        {"symmetric Y",
         "5",
         "5",
         {Sym, None},
         {{ColumnKind::YError, "1"}},
         6,
         4,
         {},
         {},
         true,
         false},
        {"lower and upper Y",
         "4",
         "5",
         {Asym, None},
         {{ColumnKind::YErrorLow, "1"}, {ColumnKind::YErrorHigh, "3"}},
         8,
         4,
         {},
         {},
         true,
         false},
        {"upper Y only",
         "4",
         "5",
         {Asym, None},
         {{ColumnKind::YErrorHigh, "2"}},
         7,
         5,
         {},
         {},
         true,
         false},
        {"cut at the top",
         "5",
         "9",
         {Sym, None},
         {{ColumnKind::YError, "2"}},
         {},
         7,
         {},
         {},
         true,
         false},
        {"cut at the bottom",
         "5",
         "1",
         {Sym, None},
         {{ColumnKind::YError, "3"}},
         4,
         {},
         {},
         {},
         true,
         false},
        {"a point above the plot",
         "5",
         "12",
         {Sym, None},
         {{ColumnKind::YError, "4"}},
         {},
         8,
         {},
         {},
         true,
         false},
        {"symmetric X",
         "5",
         "5",
         {None, Sym},
         {{ColumnKind::XError, "2"}},
         {},
         {},
         3,
         7,
         false,
         true},
        {"X cut at the left",
         "0.5",
         "5",
         {None, Sym},
         {{ColumnKind::XError, "1"}},
         {},
         {},
         {},
         1.5,
         false,
         true},
        {"both",
         "5",
         "5",
         {Sym, Asym},
         {{ColumnKind::YError, "1"}, {ColumnKind::XErrorLow, "1"}, {ColumnKind::XErrorHigh, "2"}},
         6,
         4,
         4,
         7,
         true,
         true},
    };
    for (const Case& C : Cases) {
        OnePoint(C.X, C.Y, C.Shapes, C.Errors);
        CommonAxes(0, 10, 0, 10);
        const RedrawResult R = DrawScreen();
        const ChartLayout& L = R.Layout;
        // The wanted lines below hold for a pen of one pixel; with another width the comparison
        // would mean nothing.
        ASSERT_EQ(L.SeriesPenWidth, 1);
        const int S = L.MarkerSize;
        const int Column = XPixel(L, std::stold(C.X), 0, 10);
        const int Row = YPixel(L, std::stold(C.Y), 0, 10);
        std::vector<Segment> Wanted;
        if (C.Vertical) {
            const int Top = C.YHigh ? YPixel(L, *C.YHigh, 0, 10) : L.PlotTop();
            const int Bottom = C.YLow ? YPixel(L, *C.YLow, 0, 10) : L.PlotBottom;
            // The bar's second point lies one pixel past its lower end: with Bottom at row 300 it
            // is 301, while the lower cap stays on row 300. The order is bar, upper cap, lower
            // cap.
            Wanted.push_back({{Column, Top}, {Column, Bottom + 1}});
            if (C.YHigh) Wanted.push_back({{Column - S, Top}, {Column + S, Top}});
            if (C.YLow) Wanted.push_back({{Column - S, Bottom}, {Column + S, Bottom}});
        }
        if (C.Horizontal) {
            const int Left = C.XLow ? XPixel(L, *C.XLow, 0, 10) : L.PlotLeft;
            const int Right = C.XHigh ? XPixel(L, *C.XHigh, 0, 10) : L.PlotRight();
            // Follows the vertical bar, so "both" wants all the lines along Y first. Here too the
            // bar ends one pixel further, at Right + 1, and the caps stand at Left and Right
            // themselves.
            Wanted.push_back({{Left, Row}, {Right + 1, Row}});
            if (C.XLow) Wanted.push_back({{Left, Row - S}, {Left, Row + S}});
            if (C.XHigh) Wanted.push_back({{Right, Row - S}, {Right, Row + S}});
        }
        EXPECT_EQ(LinesDrawn(), Wanted) << C.Name;
        CloseAllSeries();
    }
}

// A cap beside the plot's edge is cut at it, as the bar is.
TEST_F(ErrorBarsTest, CapsAreCutAtThePlotsSides) {
    OnePoint("10", "5", {ErrorShape::Symmetric, ErrorShape::None}, {{ColumnKind::YError, "1"}});
    CommonAxes(0, 10, 0, 10);
    const ChartLayout L = DrawScreen().Layout;
    const int Top = YPixel(L, 6, 0, 10), Bottom = YPixel(L, 4, 0, 10);
    const int S = L.MarkerSize, Right = L.PlotRight();
    // The point at X = 10 stands on the plot's right edge, so the caps keep their left half and
    // end at Right + 1 instead of Right + S.
    EXPECT_EQ(LinesDrawn(), (std::vector<Segment>{{{Right, Top}, {Right, Bottom + 1}},
                                                  {{Right - S, Top}, {Right + 1, Top}},
                                                  {{Right - S, Bottom}, {Right + 1, Bottom}}}));
}

// On a logarithmic axis a bar that reaches 0 or below runs to the axis'
// lower end, without a cap there; a point at or below 0 has no bar.
TEST_F(ErrorBarsTest, OnALogAxisABarReachingZeroRunsToTheLowerEnd) {
    for (const bool LogX : {false, true}) {
        Series& S = AddSeries({{"5", "2"}, {"2", "-1"}, {"1", "5"}});
        S.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::Symmetric});
        for (int Row = 1; Row <= 3; ++Row) {
            S.SetCell(S.ColumnOf(ColumnKind::YError), Row, "3");
            // With an error of "0" no bar along X is wanted, so the first pass checks the vertical
            // bars alone.
            S.SetCell(S.ColumnOf(ColumnKind::XError), Row, LogX ? "6" : "0");
        }
        S.Look.ShowPoints = false;
        S.Look.Style = StyleBar;
        CommonAxes(1, 10, 1, 100);
        Doc().GraphSettings.LogY = true;
        Doc().GraphSettings.LogX = LogX;
        const ChartLayout L = DrawScreen().Layout;
        const auto Lines = LinesDrawn();
        // Both axes start at 1, whose logarithm is 0, which is why 0 is passed as the lower limit
        // below. The base of the logarithm does not matter, as it cancels out in the ratio.
        const Extended XTop = std::log(10.0L), YTop = std::log(100.0L);
        const auto Col = [&](Extended X) {
            return LogX ? XPixel(L, std::log(X), 0, XTop) : XPixel(L, X, 1, 10);
        };
        const int Sz = L.MarkerSize;
        std::vector<Segment> Wanted;
        // The point (1, 5), then (5, 2): sorted by X; (2, -1) has no place.
        for (const auto& [X, Y] : {std::pair{1.0L, 5.0L}, std::pair{5.0L, 2.0L}}) {
            const int C = Col(X), Top = YPixel(L, std::log(Y + 3), 0, YTop);
            // For (1, 5) the lower end is 5 - 3 = 2 and gets a cap. For (5, 2) it is 2 - 3 = -1,
            // which has no logarithm, so the bar runs to PlotBottom.
            if (Y - 3 > 0) {
                const int Bottom = YPixel(L, std::log(Y - 3), 0, YTop);
                Wanted.push_back({{C, Top}, {C, Bottom + 1}});
                // X = 1 stands on the left end of the axis, so its cap starts at PlotLeft and not
                // Sz pixels before it.
                Wanted.push_back({{std::max(C - Sz, L.PlotLeft), Top}, {C + Sz, Top}});
                Wanted.push_back({{std::max(C - Sz, L.PlotLeft), Bottom}, {C + Sz, Bottom}});
            } else {
                Wanted.push_back({{C, Top}, {C, L.PlotBottom + 1}});
                Wanted.push_back({{std::max(C - Sz, L.PlotLeft), Top}, {C + Sz, Top}});
            }
            if (LogX) {
                const int Row = YPixel(L, std::log(Y), 0, YTop);
                // X - 6 is below 0: to the left end, no cap; 11 is cut at
                // the right.
                const int Right = X + 6 <= 10 ? Col(X + 6) : L.PlotRight();
                Wanted.push_back({{L.PlotLeft, Row}, {Right + 1, Row}});
                if (X + 6 <= 10) Wanted.push_back({{Right, Row - Sz}, {Right, Row + Sz}});
            }
        }
        EXPECT_EQ(Lines, Wanted) << (LogX ? "log X" : "linear X");
        CloseAllSeries();
        Doc().GraphSettings.LogX = Doc().GraphSettings.LogY = false;
    }
}

// Which series draw bars: those that carry errors, with Error Bars on and a
// style that shows their points; a row without an error has none.
TEST_F(ErrorBarsTest, OnlySeriesShowingTheirPointsDrawBars) {
    struct Case {
        const char* Name;
        std::int32_t Style;
        bool Points, ShowBars, Filled;
        bool Drawn;
    };
    const Case Cases[] = {
        {"line", StyleLine, false, true, true, true},
        {"bars", StyleBar, false, true, true, true},
        {"markers only", StyleNone, true, true, true, true},
        {"fit with markers", StyleFit, true, true, true, true},
        {"fit alone", StyleFit, false, true, true, false},
        {"error bars off", StyleLine, true, false, true, false},
        {"an empty error", StyleLine, false, true, false, false},
    };
    for (const Case& C : Cases) {
        Series& S = OnePoint("5", "5", {ErrorShape::Symmetric, ErrorShape::None},
                             {{ColumnKind::YError, C.Filled ? "1" : ""}});
        // Set after OnePoint, which has turned the markers off.
        S.Look.Style = C.Style;
        S.Look.ShowPoints = C.Points;
        S.Look.ShowErrorBars = C.ShowBars;
        if (C.Style == StyleFit) {
            S.FitObj.FitType = FitLinear;
            S.FitObj.RunFit();
        }
        CommonAxes(0, 10, 0, 10);
        const ChartLayout L = DrawScreen().Layout;
        const CanvasPoint Top{XPixel(L, 5, 0, 10), YPixel(L, 6, 0, 10)};
        bool Found = false;
        // Other lines may share the colour here, so only a line starting at the bar's upper end, 5
        // + 1 = 6, is looked for. A cap starts left of that column and is not mistaken for the
        // bar.
        for (const Segment& Line : LinesDrawn())
            Found = Found || Line.first == Top;
        EXPECT_EQ(Found, C.Drawn) << C.Name;
        CloseAllSeries();
    }
}

// A series whose bars are hidden, or whose error cells are all empty, draws
// exactly what it draws without errors.
TEST_F(ErrorBarsTest, HiddenOrEmptyErrorsDrawAsNoErrors) {
    // Draws the same series in three ways: 0 has no errors, 1 has filled errors but hidden bars, 2
    // has error columns with nothing in them.
    const auto Ops = [&](int Errors) {
        Series& S = AddSeries({{"1", "2"}, {"5", "8"}, {"9", "4"}});
        S.Look.Style = StyleLineBar;
        S.Look.Title = "A";
        if (Errors > 0) {
            S.SetErrorShapes({ErrorShape::Asymmetric, ErrorShape::Symmetric});
            if (Errors == 1) {
                for (int Row = 1; Row <= 3; ++Row)
                    S.SetCell(S.ColumnOf(ColumnKind::YErrorHigh), Row, "1");
                S.Look.ShowErrorBars = false;
            }
        }
        CommonAxes(0, 10, 0, 10);
        DrawScreen();
        // Copied, because the next call draws on the same Surface.
        const std::vector<CanvasOp> Drawn = Surface.Ops;
        CloseAllSeries();
        return Drawn;
    };
    const std::vector<CanvasOp> Plain = Ops(0);
    EXPECT_EQ(Ops(1), Plain) << "hidden";
    EXPECT_EQ(Ops(2), Plain) << "empty";
}

// On paper every bar is drawn, in the paper colour of the series and with
// caps of the paper's markers.
TEST_F(ErrorBarsTest, PaperDrawsEveryBarInThePrintColour) {
    // Three equal points give three bars in the same place, so a bar left out as a repeat would
    // lower the counts.
    Series& S = AddSeries({{"5", "5"}, {"5", "5"}, {"5", "5"}});
    S.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
    for (int Row = 1; Row <= 3; ++Row)
        S.SetCell(S.ColumnOf(ColumnKind::YError), Row, "1");
    S.Look.ShowPoints = false;
    S.Look.PrintColorCode = PrintRed;
    CommonAxes(0, 10, 0, 10);
    const ChartLayout L = DrawPaper(2400, 3300).Layout;
    const TColor Red = PrintColor(PrintRed);
    const int Column = XPixel(L, 5, 0, 10), Top = YPixel(L, 6, 0, 10);
    int Bars = 0, Caps = 0;
    for (const CanvasOp& Op : Surface.LinesIn(Red)) {
        Bars += Op.At(0) == CanvasPoint{Column, Top} && Op.At(1).X == Column;
        // Counts the upper caps only, which reach 10 pixels to each side here; the lower ones
        // stand on another row. That makes three and not six.
        Caps +=
            Op.At(0) == CanvasPoint{Column - 10, Top} && Op.At(1) == CanvasPoint{Column + 10, Top};
    }
    EXPECT_EQ(Bars, 3);
    EXPECT_EQ(Caps, 3);
}

// On a surface that writes its pixels, a bar an earlier one drew is left
// out, but the last one is drawn last again.
TEST_F(ErrorBarsTest, ThinnedBarsKeepTheFirstOfEachAndTheLast) {
    Series& S = AddSeries({{"1", "5"}, {"1", "5"}, {"1", "5"}, {"2", "5"}, {"2", "5"}, {"2", "5"}});
    S.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
    const char* Errors[] = {"1", "1", "2", "1", "2", "1"};
    for (int Row = 1; Row <= 6; ++Row)
        S.SetCell(S.ColumnOf(ColumnKind::YError), Row, Errors[Row - 1]);
    CommonAxes(0, 10, 0, 10);
    const RedrawResult R = DrawScreen();
    // The rows are already in order of X. The indexes used below also need points of equal X to
    // stay in the order of their rows.
    const SortedPoints Sorted = S.SortedAscending();
    const SeriesScales Scales = ScalesOf(Doc().GraphSettings, R.Scales, S);
    const std::vector<ErrorBarPixels> Every =
        ErrorBarsOf(Doc().GraphSettings, R.Layout, S, Sorted, Scales, BarThinning::None);
    const std::vector<ErrorBarPixels> Thinned =
        ErrorBarsOf(Doc().GraphSettings, R.Layout, S, Sorted, Scales, BarThinning::Repeats);
    ASSERT_EQ(Every.size(), 6u);
    EXPECT_EQ(Every[0], Every[1]);
    EXPECT_EQ(Every[3], Every[5]);
    // Every[1] repeats Every[0] and is dropped. Every[2] has the error 2 and differs, so it stays.
    // Every[5] repeats Every[3] but is kept as the last bar, since Every[4], the longer one, was
    // drawn in between.
    EXPECT_EQ(Thinned,
              (std::vector<ErrorBarPixels>{Every[0], Every[2], Every[3], Every[4], Every[5]}));
}

} // namespace
} // namespace tessel::test
