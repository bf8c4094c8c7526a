// A figure of a physical size laid out at 300 pixels to the inch: whatever
// its titles and legend, no text stands on another or on the plot, and the
// fonts stay at a print size.

#include "render/chart_profile.h"
#include "render_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

constexpr int LayoutDpi = 300;

int PixelsOfMm(double Mm) {
    return int(std::lround(Mm * LayoutDpi / 25.4));
}

// Where a text's letters stand: as high as its font's size and half of it
// wide for each character, vertically centred on its anchor.
struct Box {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::string Text;

    bool Meets(const Box& O) const {
        return Left < O.Right && O.Left < Right && Top < O.Bottom && O.Top < Bottom;
    }
};

Box TextBox(const CanvasOp& Op) {
    const double Em = Op.Font.PointSize * double(LayoutDpi) / 72;
    const double Width = 0.5 * Em * double(Op.Text.size());
    const double X = Op.At().X;
    const double Left = Op.Align == TextAlign::Left     ? X
                        : Op.Align == TextAlign::Center ? X - Width / 2
                                                        : X - Width;
    return {Left, Op.At().Y - Em / 2, Left + Width, Op.At().Y + Em / 2, Op.Text};
}

std::string Describe(const Box& B) {
    return "\"" + B.Text + "\" at (" + std::to_string(int(B.Left)) + ", " +
           std::to_string(int(B.Top)) + ")-(" + std::to_string(int(B.Right)) + ", " +
           std::to_string(int(B.Bottom)) + ")";
}

class FigureLayoutTest : public RenderTest {
protected:
    // Main and X titles of TitleLines lines each, both Y titles and five
    // titled series, three on the left axis and two on the right, with
    // numbers of several characters on every axis.
    void FullChart(const std::string& SeriesTitle, int TitleLines = 3) {
        TGraphSettings& G = Doc().GraphSettings;
        G.TitTop1 = "Monthly climate";
        G.TitTop2 = TitleLines > 1 ? "of a temperate city" : "";
        G.TitTop3 = TitleLines > 2 ? "1991 to 2020" : "";
        G.TitX1 = "Month";
        G.TitX2 = TitleLines > 1 ? "of the year" : "";
        G.TitX3 = TitleLines > 2 ? "mean of thirty years" : "";
        G.TitYL = "Temperature (C)";
        G.TitYR = "Rain (mm)";
        CommonAxes(0, 1200, 0, 2500);
        G.XTicks = 6;
        G.XDec = 0;
        G.YLDec = 0;
        G.YLTicks = 5;
        G.YRTicks = 4;
        G.MinYR = -0.5;
        G.MaxYR = 1.5;
        G.YRDec = 2;
        for (int I = 1; I <= 5; ++I) {
            Series& S = AddSeries({{"100", "300"}, {"600", "1500"}, {"1100", "2000"}}, I <= 3);
            S.Look.Title = SeriesTitle + " " + std::to_string(I);
        }
    }

    RedrawResult DrawFigure(int Width, int Height, bool PaperColours) {
        Surface = RecordingCanvas(Width, Height, LayoutDpi);
        ScreenSurface Screen;
        Screen.WindowWidth = Width;
        Screen.WindowHeight = Height;
        ChartProfile Profile = PaperColours ? ChartProfile::ForPaper({true, Width <= Height})
                                            : ChartProfile::ForScreen(Screen);
        Profile.Figure = true;
        return Draw(Profile);
    }
};

struct FigureCase {
    double WidthMm, HeightMm;
    int TitleLines;
    std::string SeriesTitle;
    bool PaperColours;
    // The first series fitted with its bands, its equation and the key of
    // the bands written under the legend.
    bool Equation = false;
    bool LogY = false; // both Y axes logarithmic over five decades
};

TEST_F(FigureLayoutTest, NoTextStandsOnAnotherOrOnThePlot) {
    const std::vector<FigureCase> Cases{
        {85, 60, 3, "Run", true},
        {120, 80, 3, "Run", true},
        {60, 45, 1, "Run", true},
        {85, 60, 1, "Run", true},
        {85, 60, 1, "Mean temperature at noon", true},
        {120, 80, 3, "Mean temperature at noon", true},
        {60, 45, 1, "Mean temp", true},
        {120, 80, 3, "Mean temperature at noon", false},
        {60, 45, 1, "Run", false},
        {85, 60, 1, "Run", true, true},
        {120, 80, 3, "Run", false, true},
        {85, 60, 1, "Run", true, false, true},
        {60, 45, 1, "Run", false, false, true},
    };
    for (const FigureCase& C : Cases) {
        SCOPED_TRACE(std::to_string(int(C.WidthMm)) + " x " + std::to_string(int(C.HeightMm)) +
                     " mm, " + std::to_string(C.TitleLines) + " title lines, series \"" +
                     C.SeriesTitle + "\"" +
                     (C.PaperColours ? " on paper colours" : " on screen colours") +
                     (C.Equation ? " with an equation" : "") + (C.LogY ? ", log Y" : ""));
        CloseAllSeries();
        FullChart(C.SeriesTitle, C.TitleLines);
        if (C.LogY) {
            TGraphSettings& G = Doc().GraphSettings;
            G.LogY = true;
            G.MinYL = G.MinYR = 1;
            G.MaxYL = G.MaxYR = 100000;
        }
        if (C.Equation) {
            Series& Fitted = *List().front();
            Fitted.Look.Style = StyleLineFit;
            // Coefficients of a few digits: the equation fits the row.
            const char* const Y[] = {"200", "400", "500", "400", "500"};
            for (int I = 0; I < 5; ++I) {
                Fitted.SetCell(Series::ColX, I + 1, std::to_string(100 * (I + 1)));
                Fitted.SetCell(Series::ColY, I + 1, Y[I]);
            }
            Fitted.FitObj.FitType = FitLinear;
            Fitted.FitObj.RunFit();
            Fitted.FitPresent = true;
            Fitted.Look.ShowBands = true;
            Doc().GraphSettings.ShowEquations = true;
        }
        const int W = PixelsOfMm(C.WidthMm), H = PixelsOfMm(C.HeightMm);
        const RedrawResult R = DrawFigure(W, H, C.PaperColours);
        const ChartLayout& L = R.Layout;
        const Box Plot{double(L.PlotLeft), double(L.PlotTop()), double(L.PlotRight()),
                       double(L.PlotBottom), "the plot"};
        // The plot keeps a good share of the figure.
        EXPECT_GE(L.PlotHeight, H / 4);
        EXPECT_GE(L.PlotWidth, W / 2);

        std::vector<Box> Boxes;
        for (const CanvasOp& Op : Surface.OfKind(OpKind::Text)) {
            EXPECT_GE(Op.Font.PointSize, 8) << Op.Text;
            EXPECT_LE(Op.Font.PointSize, 12) << Op.Text;
            Boxes.push_back(TextBox(Op));
        }
        // Every title, all five legend entries and the numbers of three axes.
        ASSERT_GE(Boxes.size(), std::size_t(2 * C.TitleLines + 2 + 5 + 7 + (C.LogY ? 12 : 11) +
                                            (C.Equation ? 2 : 0)));
        for (std::size_t I = 0; I < Boxes.size(); ++I) {
            const Box& B = Boxes[I];
            EXPECT_FALSE(B.Meets(Plot)) << Describe(B);
            EXPECT_TRUE(B.Left >= 0 && B.Right <= W && B.Top >= 0 && B.Bottom <= H)
                << Describe(B) << " leaves the figure";
            for (std::size_t J = I + 1; J < Boxes.size(); ++J)
                EXPECT_FALSE(B.Meets(Boxes[J])) << Describe(B) << " meets " << Describe(Boxes[J]);
        }
    }
}

// The legend keeps three entries to a row while they fit, and takes fewer
// where they would not.
TEST_F(FigureLayoutTest, LongSeriesTitlesTakeFewerLegendEntriesToARow) {
    FullChart("Run");
    const RedrawResult Short = DrawFigure(PixelsOfMm(120), PixelsOfMm(80), true);
    ASSERT_TRUE(Short.Layout.Figure);
    EXPECT_EQ(Short.Layout.Figure->LegendColumns, 3);
    EXPECT_EQ(Short.Layout.Figure->LegendRows, 2);
    CloseAllSeries();
    FullChart("Mean temperature at noon in the city");
    const RedrawResult Long = DrawFigure(PixelsOfMm(120), PixelsOfMm(80), true);
    ASSERT_TRUE(Long.Layout.Figure);
    EXPECT_LT(Long.Layout.Figure->LegendColumns, 3);
    EXPECT_EQ(Long.Layout.Figure->LegendRows,
              (5 + Long.Layout.Figure->LegendColumns - 1) / Long.Layout.Figure->LegendColumns);
}

// Wider scale numbers widen the margin that holds them, and the plot gives
// way.
TEST_F(FigureLayoutTest, TheMarginsHoldTheWidestScaleNumbers) {
    FullChart("Run");
    const RedrawResult Narrow = DrawFigure(PixelsOfMm(85), PixelsOfMm(60), true);
    Doc().GraphSettings.MaxYL = 2500000;
    const RedrawResult Wide = DrawFigure(PixelsOfMm(85), PixelsOfMm(60), true);
    ASSERT_NE(Surface.FindText("2500000"), nullptr);
    EXPECT_GT(Wide.Layout.PlotLeft, Narrow.Layout.PlotLeft);
    EXPECT_LT(Wide.Layout.PlotWidth, Narrow.Layout.PlotWidth);
}

} // namespace
} // namespace tessel::test
