#include "core/colors.h"
#include "core/fit_report_text.h"
#include "render/chart_context.h"
#include "render/chart_style.h"
#include "render/titles_legend.h"
#include "render_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace tessel::test {
namespace {

const TColor Green = ScreenColor(1);

class FitBandsTest : public RenderTest {
protected:
    // A linear fit of five scattered points, drawn as Fit without markers.
    Series& FittedLine() {
        Series& S = AddSeries({{"1", "2"}, {"2", "4"}, {"3", "5"}, {"4", "4"}, {"5", "5"}});
        S.ShowPoints = false;
        S.FitObj.FitType = FitLinear;
        S.Style = StyleFit;
        S.FitObj.RunFit();
        CommonAxes(0, 6, -4, 12);
        return S;
    }
    // The end rows of the series' segments drawn in each pixel column.
    std::map<int, std::vector<int>> RowsByColumn() const {
        std::map<int, std::vector<int>> Rows;
        for (const CanvasOp& Op : Surface.LinesIn(Green))
            if (Op.At(0).X == Op.At(1).X - 1 || Op.At(0).X == Op.At(1).X)
                Rows[Op.At(1).X].push_back(Op.At(1).Y);
        return Rows;
    }
};

// The bands lie around the fitted line, the prediction band outside the
// confidence band, both narrowest at the mean of X; they are dotted.
TEST_F(FitBandsTest, BandsAroundTheFitDottedAndNarrowestAtTheMean) {
    Series& S = FittedLine();
    DrawScreen();
    const std::size_t Plain = Surface.LinesIn(Green).size();
    S.ShowBands = true;
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    ASSERT_GT(Surface.LinesIn(Green).size(), Plain);

    // Columns with all four band curves and the fit: rows in order.
    int Full = 0, Gaps = 0, Narrowest = 1 << 30;
    std::vector<int> NarrowestColumns;
    for (const auto& [Column, Rows] : RowsByColumn()) {
        if (Rows.size() < 5) {
            ++Gaps;
            continue;
        }
        ++Full;
        std::vector<int> Sorted = Rows;
        std::sort(Sorted.begin(), Sorted.end());
        const int Width = Sorted.back() - Sorted.front();
        if (Width < Narrowest) {
            Narrowest = Width;
            NarrowestColumns.clear();
        }
        if (Width == Narrowest) NarrowestColumns.push_back(Column);
    }
    EXPECT_GT(Full, 20);
    EXPECT_GT(Gaps, 20);                                 // dotted: columns between the dots
    const int MeanColumn = L.PlotLeft + L.PlotWidth / 2; // X = 3 of 0..6
    ASSERT_FALSE(NarrowestColumns.empty());
    EXPECT_NEAR((NarrowestColumns.front() + NarrowestColumns.back()) / 2, MeanColumn, 4);

    // The fit, the bands: at X = 3 the half widths are t s sqrt(1/5) and
    // t s sqrt(1 + 1/5), t = 3.18245, s = 0.894427, in pixels of 16 units.
    const FitStatistics& Stats = S.FitObj.Result().Report.Statistics;
    const double PerUnit = double(L.PlotHeight) / 16;
    EXPECT_NEAR(double(ConfidenceHalfWidth(Stats, 3)), 3.18245 * 0.894427 * std::sqrt(0.2), 1e-5);
    EXPECT_GT(PredictionHalfWidth(Stats, 3) * PerUnit, 5);
}

TEST_F(FitBandsTest, NoBandsWithoutDegreesOfFreedomOrWithoutAFit) {
    Series& S = AddSeries({{"1", "2"}, {"2", "4"}});
    S.ShowPoints = false;
    S.Style = StyleFit;
    S.FitObj.FitType = FitLinear;
    S.FitObj.RunFit();
    CommonAxes(0, 3, 0, 5);
    DrawScreen();
    const std::size_t Plain = Surface.LinesIn(Green).size();
    S.ShowBands = true;
    DrawScreen();
    EXPECT_EQ(Surface.LinesIn(Green).size(), Plain);
    S.Style = StyleLine;
    DrawScreen();
    const std::size_t Line = Surface.LinesIn(Green).size();
    S.ShowBands = false;
    DrawScreen();
    EXPECT_EQ(Surface.LinesIn(Green).size(), Line);
}

// Each fitted series' equation in its colour on a line of its own under
// the legend; the plot gives up the height of those lines.
TEST_F(FitBandsTest, EquationsUnderTheLegend) {
    Series& S = FittedLine();
    S.Title = "scatter";
    Series& Plain = AddSeries({{"1", "1"}, {"2", "3"}});
    Plain.Title = "plain";
    const int BottomWithout = DrawScreen().Layout.PlotBottom;
    const int PaperWithout = DrawPaper(2400, 3300).Layout.PlotBottom;
    Doc().GraphSettings.ShowEquations = true;
    const RedrawResult R = DrawScreen();
    const std::string Text = LegendEquationLine(S.FitObj);
    EXPECT_EQ(Text, "Y = A + B*X   A = 2.2   B = .6   R^2 = .6");
    const CanvasOp* Equation = Surface.FindText(Text);
    ASSERT_NE(Equation, nullptr);
    EXPECT_EQ(Equation->Font.Color, Green);
    const CanvasOp* Legend = Surface.FindText("scatter");
    ASSERT_NE(Legend, nullptr);
    EXPECT_EQ(Equation->At().X, Legend->At().X);
    EXPECT_GT(Equation->At().Y, Legend->At().Y);
    EXPECT_LT(R.Layout.PlotBottom, BottomWithout);
    EXPECT_EQ(Surface.FindText(LegendEquationLine(Plain.FitObj)), nullptr); // no fit, no line

    // On paper the legend, anchored to the page's bottom, moves up a row.
    const RedrawResult P = DrawPaper(2400, 3300);
    const CanvasOp* OnPaper = Surface.FindText(Text);
    ASSERT_NE(OnPaper, nullptr);
    EXPECT_GT(OnPaper->At().Y, Surface.FindText("scatter")->At().Y);
    EXPECT_LT(OnPaper->At().Y, 3300);
    EXPECT_LT(P.Layout.PlotBottom, PaperWithout);
    EXPECT_EQ(OnPaper->At().Y - Surface.FindText("scatter")->At().Y, 4 * P.Layout.LineUnit);
}

} // namespace
} // namespace tessel::test
