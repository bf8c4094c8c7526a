#include "core/colors.h"
#include "core/equation_fit_model.h"
#include "core/fit_report_text.h"
#include "render/chart_context.h"
#include "render/chart_style.h"
#include "render/fit_bands.h"
#include "render/line_pattern.h"
#include "render/titles_legend.h"
#include "render_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace tessel::test {
namespace {

const TColor Green = ScreenColor(1);

// A piece of a broken line: where it starts and how long it is along the line.
struct Piece {
    CanvasPoint Start;
    double Length = 0;
    int Lines = 0;
};

// The pieces drawn in Color: each MoveTo followed by lines begins one.
std::vector<Piece> PiecesIn(const RecordingCanvas& Surface, TColor Color) {
    std::vector<Piece> Pieces;
    bool Open = false;
    for (const CanvasOp& Op : Surface.Ops) {
        if (Op.Kind == OpKind::MoveTo) {
            Open = false;
        } else if (Op.Kind == OpKind::LineTo && Op.Pen.Color == Color) {
            if (!Open) Pieces.push_back({Op.At(0), 0, 0});
            Open = true;
            Pieces.back().Length += std::hypot(Op.At(1).X - Op.At(0).X, Op.At(1).Y - Op.At(0).Y);
            ++Pieces.back().Lines;
        }
    }
    return Pieces;
}

class FitBandsTest : public RenderTest {
protected:
    // A linear fit of five scattered points, drawn as Fit without markers.
    Series& FittedLine() {
        Series& S = AddSeries({{"1", "2"}, {"2", "4"}, {"3", "5"}, {"4", "4"}, {"5", "5"}});
        S.Look.ShowPoints = false;
        S.FitObj.FitType = FitLinear;
        S.Look.Style = StyleFit;
        S.FitObj.RunFit();
        CommonAxes(0, 6, -4, 12);
        return S;
    }
    // The rows of the series' curves in the order they are drawn (the fit,
    // then the low and the high curve of the confidence band and of the
    // prediction band), each by pixel column: the ends of its lines. A curve
    // begins where the lines go back to the left.
    std::vector<std::map<int, int>> CurveRows() const {
        std::vector<std::map<int, int>> Curves;
        int Last = 1 << 30;
        for (const CanvasOp& Op : Surface.LinesIn(Green)) {
            if (Curves.empty() || Op.At(0).X < Last - 50) Curves.emplace_back();
            for (const CanvasPoint P : Op.Points)
                Curves.back()[P.X] = P.Y;
            Last = Op.At(1).X;
        }
        return Curves;
    }
};

// The bands lie around the fitted line, the prediction band outside the
// confidence band, both narrowest at the mean of X; they are broken lines.
TEST_F(FitBandsTest, BandsAroundTheFitDottedAndNarrowestAtTheMean) {
    Series& S = FittedLine();
    DrawScreen();
    const std::size_t Plain = Surface.LinesIn(Green).size();
    S.Look.ShowBands = true;
    const RedrawResult R = DrawScreen();
    const ChartLayout& L = R.Layout;
    ASSERT_GT(Surface.LinesIn(Green).size(), Plain);

    const std::vector<std::map<int, int>> Curves = CurveRows();
    ASSERT_EQ(Curves.size(), 5u);
    const std::map<int, int>&Fit = Curves[0], &ConfidenceLow = Curves[1],
                        &ConfidenceHigh = Curves[2], &PredictionLow = Curves[3],
                        &PredictionHigh = Curves[4];
    // Columns with all four band curves and the fit: rows in order. The
    // narrowest column of each band.
    int Full = 0, Gaps = 0;
    struct Narrowest {
        int Width = 1 << 30;
        std::vector<int> Columns;
        void Take(int Column, int W) {
            if (W < Width) {
                Width = W;
                Columns.clear();
            }
            if (W == Width) Columns.push_back(Column);
        }
        int Middle() const { return (Columns.front() + Columns.back()) / 2; }
    } Confidence, Prediction;
    for (int Column = L.PlotLeft; Column <= L.PlotRight(); ++Column) {
        const bool Conf = ConfidenceLow.count(Column) && ConfidenceHigh.count(Column);
        const bool Pred = PredictionLow.count(Column) && PredictionHigh.count(Column);
        if (Conf) Confidence.Take(Column, ConfidenceLow.at(Column) - ConfidenceHigh.at(Column));
        if (Pred) Prediction.Take(Column, PredictionLow.at(Column) - PredictionHigh.at(Column));
        if (!Conf || !Pred || !Fit.count(Column)) {
            ++Gaps;
            continue;
        }
        ++Full;
        // Rows grow downwards: the low curves below the fit, the high above.
        EXPECT_GE(PredictionLow.at(Column), ConfidenceLow.at(Column)) << Column;
        EXPECT_GT(ConfidenceLow.at(Column), Fit.at(Column)) << Column;
        EXPECT_GT(Fit.at(Column), ConfidenceHigh.at(Column)) << Column;
        EXPECT_GE(ConfidenceHigh.at(Column), PredictionHigh.at(Column)) << Column;
    }
    EXPECT_GT(Full, 20);
    EXPECT_GT(Gaps, 20);                                 // broken: columns between the pieces
    const int MeanColumn = L.PlotLeft + L.PlotWidth / 2; // X = 3 of 0..6
    ASSERT_FALSE(Confidence.Columns.empty());
    ASSERT_FALSE(Prediction.Columns.empty());
    EXPECT_NEAR(Confidence.Middle(), MeanColumn, 4);
    EXPECT_NEAR(Prediction.Middle(), MeanColumn, 4);

    // The fit, the bands: at X = 3 the half widths are t s sqrt(1/5) and
    // t s sqrt(1 + 1/5), t = 3.18245, s = 0.894427, in pixels of 16 units.
    const FitStatistics& Stats = S.FitObj.Result().Report.Statistics;
    const double PerUnit = double(L.PlotHeight) / 16;
    EXPECT_NEAR(double(ConfidenceHalfWidth(Stats, 3)), 3.18245 * 0.894427 * std::sqrt(0.2), 1e-5);
    EXPECT_GT(PredictionHalfWidth(Stats, 3) * PerUnit, 5);
}

// A straight line typed as an equation has the bands of the built-in line:
// the variance of its fitted value from its covariance is the same.
TEST_F(FitBandsTest, ATypedEquationDrawsTheBandsOfItsCovariance) {
    Series& S = FittedLine();
    S.Look.ShowBands = true;
    DrawScreen();
    const std::vector<std::map<int, int>> BuiltIn = CurveRows();
    ASSERT_EQ(BuiltIn.size(), 5u);
    Surface.Ops.clear();
    S.FitObj.FitType = FitUserEquation;
    S.FitObj.SetModel(EquationFitModel::FromText("a + b*x", {}));
    S.FitObj.RunFit();
    ASSERT_TRUE(S.FitObj.FitOk);
    ASSERT_TRUE(ShowsFitBands(S));
    DrawScreen();
    const std::vector<std::map<int, int>> Typed = CurveRows();
    ASSERT_EQ(Typed.size(), 5u);
    for (std::size_t K = 0; K < 5; ++K) {
        ASSERT_EQ(Typed[K].size(), BuiltIn[K].size()) << K;
        for (const auto& [Column, Row] : BuiltIn[K]) {
            ASSERT_TRUE(Typed[K].count(Column)) << K << " " << Column;
            EXPECT_NEAR(Typed[K].at(Column), Row, 1) << K << " " << Column;
        }
    }
    // Without degrees of freedom there are none.
    Series& Two = AddSeries({{"1", "2"}, {"2", "4"}});
    Two.FitObj.FitType = FitUserEquation;
    Two.FitObj.SetModel(EquationFitModel::FromText("a + b*x", {}));
    Two.Look.Style = StyleFit;
    Two.Look.ShowBands = true;
    Two.FitObj.RunFit();
    ASSERT_TRUE(Two.FitPresent);
    EXPECT_FALSE(ShowsFitBands(Two));
}

// A fit weighted by Y errors draws its confidence band from the weighted
// covariance, scaled by the reduced chi^2 or, when the errors are absolute,
// as they give it; it has no prediction band. The built-in equation and the
// same typed one draw the same band.
TEST_F(FitBandsTest, AWeightedFitHasAConfidenceBandOnly) {
    Series& S = FittedLine();
    S.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
    const int DY = S.ColumnOf(ColumnKind::YError);
    for (int Row = 1; Row <= 5; ++Row)
        S.SetCellValue(DY, Row, Extended(Row) / 4);
    S.FitObj.Weighted = true;
    S.FitObj.RunFit();
    ASSERT_TRUE(S.FitObj.Result().Weighted);
    S.Look.ShowBands = true;
    DrawScreen();
    const std::vector<std::map<int, int>> Scaled = CurveRows();
    ASSERT_EQ(Scaled.size(), 3u);
    ScreenSurface Screen;
    Screen.WindowWidth = 640;
    Screen.WindowHeight = 480;
    ChartProfile Absolute = ChartProfile::ForScreen(Screen);
    Absolute.FitErrors = ErrorScaling::Absolute;
    Surface = RecordingCanvas(640, 480);
    Draw(Absolute);
    const std::vector<std::map<int, int>> Unscaled = CurveRows();
    ASSERT_EQ(Unscaled.size(), 3u);
    EXPECT_EQ(Unscaled[0], Scaled[0]);
    EXPECT_NE(Unscaled[1], Scaled[1]);
    // The key under the equations names the confidence band alone.
    Doc().GraphSettings.ShowEquations = true;
    DrawScreen();
    EXPECT_EQ(Surface.FindText(BandKeyText()), nullptr);
    ASSERT_NE(Surface.FindText(BandKeyText(PredictionBand::None)), nullptr);
    EXPECT_EQ(BandKeyText(PredictionBand::None), "- - 95 % confidence band");
    Doc().GraphSettings.ShowEquations = false;

    S.FitObj.FitType = FitUserEquation;
    S.FitObj.SetModel(EquationFitModel::FromText("a + b*x", {}));
    S.FitObj.RunFit();
    ASSERT_TRUE(S.FitObj.Result().Weighted);
    DrawScreen();
    const std::vector<std::map<int, int>> Typed = CurveRows();
    ASSERT_EQ(Typed.size(), 3u);
    for (std::size_t K = 1; K < 3; ++K)
        for (const auto& [Column, Row] : Scaled[K])
            if (Typed[K].count(Column)) {
                EXPECT_NEAR(Typed[K].at(Column), Row, 1) << K;
            }
}

struct PatternCase {
    const char* Name;
    int Dpi;
    bool Dashed;
    std::vector<CanvasPoint> Points;
    int On, Off; // the pattern's lengths at Dpi
};

// Pieces and gaps of their lengths measured along the line, whichever way
// it runs; a steep stretch is broken as a flat one is.
TEST(LinePatternTest, PiecesAndGapsAlongTheLine) {
    const PatternCase Cases[] = {
        {"dashes across the screen", 96, true, {{10, 10}, {130, 10}}, 9, 6},
        {"dots across the screen", 96, false, {{10, 10}, {130, 10}}, 1, 3},
        {"dashes down the paper", 300, true, {{10, 10}, {10, 400}}, 27, 18},
        {"dots down the paper", 300, false, {{10, 10}, {10, 400}}, 3, 9},
        {"dots on a steep curve",
         96,
         false,
         {{10, 10}, {11, 30}, {12, 50}, {13, 70}, {14, 90}},
         1,
         3},
    };
    for (const PatternCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const LinePattern Pattern = C.Dashed ? DashedPattern(C.Dpi) : DottedPattern(C.Dpi);
        EXPECT_EQ(Pattern.On, C.On);
        EXPECT_EQ(Pattern.Off, C.Off);
        RecordingCanvas Surface(640, 480, C.Dpi);
        Surface.SetPen({Green, 1, PenStyle::Solid});
        DrawPatternedLine(Surface, C.Points, Pattern);
        const std::vector<Piece> Pieces = PiecesIn(Surface, Green);
        double Total = 0;
        for (std::size_t I = 1; I < C.Points.size(); ++I)
            Total +=
                std::hypot(C.Points[I].X - C.Points[I - 1].X, C.Points[I].Y - C.Points[I - 1].Y);
        const int Periods = int(Total) / (C.On + C.Off);
        ASSERT_GE(int(Pieces.size()), Periods);
        ASSERT_LE(int(Pieces.size()), Periods + 1);
        EXPECT_EQ(Pieces.front().Start, C.Points.front());
        for (std::size_t I = 0; I + 1 < Pieces.size(); ++I) {
            EXPECT_NEAR(Pieces[I].Length, C.On, 1.5) << "piece " << I;
            const Piece& Next = Pieces[I + 1];
            const double Apart =
                std::hypot(Next.Start.X - Pieces[I].Start.X, Next.Start.Y - Pieces[I].Start.Y);
            EXPECT_NEAR(Apart, C.On + C.Off, 1.5) << "piece " << I;
        }
    }
}

// A piece of one pixel is a line of one pixel, as a dot must show.
TEST(LinePatternTest, APieceOfOnePixelShows) {
    RecordingCanvas Surface;
    Surface.SetPen({Green, 1, PenStyle::Solid});
    DrawPatternedLine(Surface, std::vector<CanvasPoint>{{5, 5}, {25, 5}}, LinePattern{1, 4});
    const std::vector<CanvasOp> Lines = Surface.LinesIn(Green);
    ASSERT_EQ(Lines.size(), 5u); // at 5, 10, 15, 20 and the end, 25
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        EXPECT_EQ(Lines[I].At(1).X - Lines[I].At(0).X, 1);
        EXPECT_EQ(Lines[I].At(0).X, 5 + 5 * int(I));
    }
    // A single point is one dot.
    Surface.Clear();
    DrawPatternedLine(Surface, std::vector<CanvasPoint>{{7, 9}}, DashedPattern(96));
    ASSERT_EQ(Surface.LinesIn(Green).size(), 1u);
    EXPECT_EQ(Surface.LinesIn(Green)[0].At(1), (CanvasPoint{8, 9}));
}

// The confidence band is drawn in dashes, the prediction band in dots, on
// screen and on paper; a line after the equations says which is which.
TEST_F(FitBandsTest, DashedConfidenceDottedPredictionAndTheirKey) {
    Series& S = FittedLine();
    Series& Plain = AddSeries({{"1", "1"}, {"2", "3"}, {"4", "4"}});
    Plain.FitObj.FitType = FitLinear;
    Plain.Look.Style = StyleLineFit;
    Plain.FitObj.RunFit();
    Plain.FitPresent = true;
    S.FitPresent = true;
    Doc().GraphSettings.ShowEquations = true;
    const int ScreenBottom = DrawScreen().Layout.PlotBottom;
    const int PaperBottom = DrawPaper(2400, 3300).Layout.PlotBottom;
    EXPECT_EQ(Surface.FindText(BandKeyText()), nullptr);
    S.Look.ShowBands = true;
    struct Kind {
        const char* Name;
        bool Paper;
        int Dpi;
    };
    for (const Kind& On : {Kind{"screen", false, 96}, Kind{"paper", true, 300}}) {
        SCOPED_TRACE(On.Name);
        const RedrawResult R = On.Paper ? DrawPaper(2400, 3300) : DrawScreen();
        const TColor Colour = On.Paper ? PrintColor(1) : Green;
        const LinePattern Dash = DashedPattern(On.Dpi), Dot = DottedPattern(On.Dpi);
        int Dashes = 0, Dots = 0, Other = 0;
        for (const Piece& P : PiecesIn(Surface, Colour)) {
            if (std::abs(P.Length - Dash.On) <= 1.5)
                ++Dashes;
            else if (std::abs(P.Length - Dot.On) <= 1.5)
                ++Dots;
            else
                ++Other; // the fit curve, the ends of stretches
        }
        EXPECT_GT(Dashes, 10);
        EXPECT_GT(Dots, 2 * Dashes); // shorter pieces, more of them
        EXPECT_LT(Other, 8);
        // The key on the row after the last equation, in the banded series'
        // colour; the plot gives up that row.
        const CanvasOp* Last = Surface.FindText(LegendEquationLine(Plain.FitObj));
        const CanvasOp* Key = Surface.FindText(BandKeyText());
        ASSERT_NE(Surface.FindText(LegendEquationLine(S.FitObj)), nullptr);
        ASSERT_TRUE(Last && Key);
        EXPECT_EQ(Key->At().X, Last->At().X);
        EXPECT_GT(Key->At().Y, Last->At().Y);
        EXPECT_EQ(Key->Font.Color, Colour);
        EXPECT_LT(R.Layout.PlotBottom, On.Paper ? PaperBottom : ScreenBottom);
        if (On.Paper) {
            EXPECT_EQ(Key->At().Y - Last->At().Y, 4 * R.Layout.LineUnit);
        }
    }
    EXPECT_EQ(BandKeyText(), "- - 95 % confidence band, . . . 95 % prediction band");
    // Without the equations there is no key.
    Doc().GraphSettings.ShowEquations = false;
    DrawScreen();
    EXPECT_EQ(Surface.FindText(BandKeyText()), nullptr);
}

TEST_F(FitBandsTest, NoBandsWithoutDegreesOfFreedomOrWithoutAFit) {
    Series& S = AddSeries({{"1", "2"}, {"2", "4"}});
    S.Look.ShowPoints = false;
    S.Look.Style = StyleFit;
    S.FitObj.FitType = FitLinear;
    S.FitObj.RunFit();
    CommonAxes(0, 3, 0, 5);
    DrawScreen();
    const std::size_t Plain = Surface.LinesIn(Green).size();
    S.Look.ShowBands = true;
    DrawScreen();
    EXPECT_EQ(Surface.LinesIn(Green).size(), Plain);
    S.Look.Style = StyleLine;
    DrawScreen();
    const std::size_t Line = Surface.LinesIn(Green).size();
    S.Look.ShowBands = false;
    DrawScreen();
    EXPECT_EQ(Surface.LinesIn(Green).size(), Line);
}

// Each fitted series' equation in its colour on a line of its own under
// the legend; the plot gives up the height of those lines.
TEST_F(FitBandsTest, EquationsUnderTheLegend) {
    Series& S = FittedLine();
    S.Look.Title = "scatter";
    Series& Plain = AddSeries({{"1", "1"}, {"2", "3"}});
    Plain.Look.Title = "plain";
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

// With the fit statistics shown, the same line gives each coefficient with
// its standard error, at the same place, on screen and on paper.
TEST_F(FitBandsTest, EquationsWithStandardErrors) {
    FittedLine();
    Doc().GraphSettings.ShowEquations = true;
    const std::string Plain = "Y = A + B*X   A = 2.2   B = .6   R^2 = .6";
    const std::string WithErrors =
        "Y = A + B*X   A = 2.20 \xC2\xB1 0.94   B = 0.60 \xC2\xB1 0.28   R^2 = .6";
    for (const bool Paper : {false, true}) {
        SCOPED_TRACE(Paper ? "paper" : "screen");
        ScreenSurface Screen;
        Screen.WindowWidth = 640;
        Screen.WindowHeight = 480;
        Surface.Clear();
        ChartProfile Profile =
            Paper ? ChartProfile::ForPaper({true, true}) : ChartProfile::ForScreen(Screen);
        Draw(Profile);
        const CanvasOp* Before = Surface.FindText(Plain);
        ASSERT_NE(Before, nullptr);
        const CanvasPoint At = Before->At();
        Profile.Equations = EquationValues::WithErrors;
        Surface.Clear();
        Draw(Profile);
        EXPECT_EQ(Surface.FindText(Plain), nullptr);
        const CanvasOp* After = Surface.FindText(WithErrors);
        ASSERT_NE(After, nullptr);
        EXPECT_EQ(After->At(), At);
    }
}

// A typed equation has its line under the legend as the described equations
// have: its formula, then each parameter in the formula's order, with its
// standard error when the statistics are shown.
TEST_F(FitBandsTest, ATypedEquationIsWrittenUnderTheLegend) {
    Series& S = FittedLine();
    S.FitObj.FitType = FitUserEquation;
    S.FitObj.SetModel(EquationFitModel::FromText("y = b*x + a", {}));
    S.FitObj.RunFit();
    ASSERT_TRUE(S.FitObj.FitOk);
    S.FitPresent = true;
    Doc().GraphSettings.ShowEquations = true;
    const std::string Plain = "Y = b*x + a   b = .6   a = 2.2   R^2 = .6";
    EXPECT_EQ(LegendEquationLine(S.FitObj), Plain);
    ScreenSurface Screen;
    Screen.WindowWidth = 640;
    Screen.WindowHeight = 480;
    ChartProfile Profile = ChartProfile::ForScreen(Screen);
    Surface.Clear();
    Draw(Profile);
    EXPECT_NE(Surface.FindText(Plain), nullptr);
    Profile.Equations = EquationValues::WithErrors;
    Surface.Clear();
    Draw(Profile);
    EXPECT_NE(Surface.FindText(
                  "Y = b*x + a   b = 0.60 \xC2\xB1 0.28   a = 2.20 \xC2\xB1 0.94   R^2 = .6"),
              nullptr);
}

} // namespace
} // namespace tessel::test
