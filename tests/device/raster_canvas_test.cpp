#include "core/document.h"
#include "core/graph_settings.h"
#include "core/number_text.h"
#include "core/series.h"
#include "device/qt_canvas.h"
#include "device/raster_writer.h"
#include "every_point_canvas.h"
#include "render/markers.h"
#include "render/redraw_graph.h"
#include "render/series_scales.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tessel {
namespace {

// The same drawing through QtCanvas twice: once under a clip of one
// rectangle (or none), where the canvas writes the pixels itself, and once
// under the same clip less its bottom right pixel, which as a clip of more
// than one rectangle keeps the canvas on QPainter. Every pixel in the clip
// but that one must agree, and none outside it may change. (QPainter lets
// an ellipse that fits in the clip reach a pixel past it.)
class RasterCanvasTest : public ::testing::Test {
protected:
    // Width x Height pixels of the drawing, Scale device pixels to each.
    void DrawBoth(int Width, int Height, std::optional<QRect> Clip,
                  const std::function<void(Canvas&)>& Draw, double Scale = 1) {
        const CanvasScale To{Scale};
        Direct = QImage(To.Edge(Width), To.Edge(Height), Format);
        Direct.fill(QColor(90, 60, 30));
        Reference = Direct.copy();
        Background = Direct.copy();
        Area = Clip ? *Clip & Direct.rect() : Direct.rect();
        Left = Area.bottomRight();
        {
            QPainter Painter(&Direct);
            if (Clip) Painter.setClipRect(*Clip);
            EXPECT_TRUE(RasterWriter::For(Painter).has_value());
            QtCanvas Surface(Painter, Width, Height, 96, To);
            Draw(Surface);
        }
        {
            QPainter Painter(&Reference);
            Painter.setClipRegion(QRegion(Area) - QRegion(QRect(Left, QSize(1, 1))));
            EXPECT_FALSE(RasterWriter::For(Painter).has_value());
            QtCanvas Surface(Painter, Width, Height, 96, To);
            Draw(Surface);
        }
    }

    // The first pixel in which the two pictures differ, as text; empty when none.
    std::string FirstDifference() const {
        for (int Y = 0; Y < Direct.height(); ++Y)
            for (int X = 0; X < Direct.width(); ++X)
                if (QPoint(X, Y) != Left &&
                    Direct.pixel(X, Y) !=
                        (Area.contains(X, Y) ? Reference : Background).pixel(X, Y))
                    return "pixel " + std::to_string(X) + "," + std::to_string(Y) + ": " +
                           QColor(Direct.pixel(X, Y)).name().toStdString() + " instead of " +
                           QColor(Reference.pixel(X, Y)).name().toStdString();
        return {};
    }

    QImage::Format Format = QImage::Format_RGB32;
    QImage Direct, Reference, Background;
    QRect Area;  // the clip
    QPoint Left; // out of the reference's clip
};

struct ChartOf {
    TDocument Document;

    // Series 1..21, so every marker kind, in every style of line, bar and fit.
    ChartOf() {
        TGraphSettings& G = Document.GraphSettings;
        G.MultiScaleX = G.MultiScaleYL = false;
        G.MinX = 0;
        G.MaxX = 10;
        G.MinYL = -2;
        G.MaxYL = 2;
        G.TitTop1 = "Pixels";
        G.TitX1 = "X";
        const int Styles[] = {StyleLine,    StyleBar,     StyleFit,   StyleNone,
                              StyleLineBar, StyleLineFit, StyleBarFit};
        for (int N = 0; N < 21; ++N) {
            Series& S = Document.NewSeries(40);
            for (int R = 0; R < 37; ++R) {
                const Extended X = Extended(R) * 10 / 36;
                const Extended Y = std::sin(X + N) * (1 + Extended(N) / 21);
                S.SetCell(Series::ColX, R + 1, FormatCell(X));
                S.SetCell(Series::ColY, R + 1, FormatCell(Y));
            }
            S.Look.LeftAxis = N % 3 != 2;
            S.Look.Style = Styles[N % 7];
            S.Look.ShowPoints = true;
            S.Look.Title = "Series " + std::to_string(N + 1);
            S.FitObj.FitType = FitQuad;
            S.FitObj.RunFit();
        }
    }
};

TEST_F(RasterCanvasTest, TheChartHasThePaintersPixelsWithThinAndWidePens) {
    ChartOf Chart;
    // Below 701 pixels across the series are drawn with one-pixel pens,
    // above with two; both at twice the density and at one and a half.
    for (const double Scale : {1.0, 2.0, 1.5})
        for (const QSize Size : {QSize(640, 480), QSize(1000, 700)}) {
            ScreenSurface Screen;
            Screen.WindowWidth = Size.width();
            Screen.WindowHeight = Size.height();
            const ChartProfile Profile = ChartProfile::ForScreen(Screen);
            DrawBoth(
                Size.width(), Size.height(), std::nullopt,
                [&](Canvas& C) { RedrawGraph(C, Chart.Document, Profile); }, Scale);
            EXPECT_EQ(FirstDifference(), "")
                << Size.width() << " x " << Size.height() << " at a scale of " << Scale;
        }
}

// The same chart with errors of every shape on its series, bars cut at the
// plot's edges: the bars the canvas writes itself are the painter's.
TEST_F(RasterCanvasTest, ErrorBarsHaveThePaintersPixels) {
    ChartOf Chart;
    const ErrorShape Shapes[] = {ErrorShape::Symmetric, ErrorShape::Asymmetric, ErrorShape::None};
    int N = 0;
    for (Series* S : Chart.Document.SeriesList()) {
        S->SetErrorShapes({Shapes[N % 3], Shapes[(N / 3) % 3]});
        for (int R = 1; R <= 37; ++R)
            for (const ColumnKind Kind : S->Columns())
                if (IsErrorColumn(Kind))
                    S->SetCellValue(S->ColumnOf(Kind), R, 0.05L + (R % 5) * 0.3L);
        ++N;
    }
    for (const double Scale : {1.0, 2.0, 1.5})
        for (const QSize Size : {QSize(640, 480), QSize(1000, 700)}) {
            ScreenSurface Screen;
            Screen.WindowWidth = Size.width();
            Screen.WindowHeight = Size.height();
            const ChartProfile Profile = ChartProfile::ForScreen(Screen);
            DrawBoth(
                Size.width(), Size.height(), std::nullopt,
                [&](Canvas& C) { RedrawGraph(C, Chart.Document, Profile); }, Scale);
            EXPECT_EQ(FirstDifference(), "")
                << Size.width() << " x " << Size.height() << " at a scale of " << Scale;
        }
}

TEST_F(RasterCanvasTest, RandomDrawingHasThePaintersPixelsInsideAClip) {
    std::mt19937 Random(7);
    const auto Uniform = [&](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(Random);
    };
    const auto Colour = [&] { return RGB(Uniform(0, 255), Uniform(0, 255), Uniform(0, 255)); };
    // Then all again at twice the density.
    for (int Trial = 0; Trial < 80; ++Trial) {
        const int Scale = 1 + Trial / 40;
        std::vector<std::function<void(Canvas&)>> Steps;
        for (int I = 0; I < 60; ++I) {
            const int X1 = Uniform(-30, 230), Y1 = Uniform(-30, 170), X2 = X1 + Uniform(-40, 40),
                      Y2 = Y1 + Uniform(-40, 40);
            const CanvasPen Pen{Colour(), Uniform(1, 3),
                                Uniform(0, 3) == 0 ? PenStyle::Dotted : PenStyle::Solid};
            const TColor Brush = Colour();
            const int Kind = Uniform(0, 6);
            const CanvasFigure Marker =
                MarkerFigure(Uniform(1, 22), Uniform(1, 9),
                             Uniform(0, 1) ? MarkerForm::Standard : MarkerForm::Monochrome);
            Steps.push_back([=](Canvas& C) {
                C.SetPen(Pen);
                C.SetBrushColor(Brush);
                switch (Kind) {
                case 0:
                    C.MoveTo(X1, Y1);
                    C.LineTo(X2, Y2);
                    C.LineTo(X2 + 7, Y1);
                    break;
                case 1:
                    C.Rectangle(X1, Y1, X2, Y2);
                    break;
                case 2:
                    C.Ellipse(X1, Y1, X2, Y2);
                    break;
                case 3:
                    C.Polygon({{X1, Y1}, {X2, Y1}, {X1, Y2}, {X2, Y2}});
                    break;
                case 4:
                    C.Polygon({{X1, Y2}, {X2, Y2}, {(X1 + X2) / 2, Y1}});
                    break;
                case 5:
                    // A marker after a line, which its first line may join.
                    C.MoveTo(X1, Y1);
                    C.LineTo(X2, Y2);
                    C.DrawFigure(Marker, X2, Y2);
                    C.LineTo(X1, Y2);
                    break;
                default:
                    C.SetFont({"Arial", 9, false, false, RGB(250, 250, 250)});
                    C.DrawTextAt(X1, Y1, "Ty 1.5", TextAlign::Center);
                    break;
                }
            });
        }
        const std::optional<QRect> Clip =
            Trial % 2 ? std::optional<QRect>(QRect(Uniform(0, 60), Uniform(0, 40), Uniform(20, 160),
                                                   Uniform(20, 120)))
                      : std::nullopt;
        // Every 32-bit format the canvas writes itself.
        Format = Trial % 3 == 0   ? QImage::Format_RGB32
                 : Trial % 3 == 1 ? QImage::Format_ARGB32
                                  : QImage::Format_ARGB32_Premultiplied;
        DrawBoth(
            200, 140, Clip ? std::optional<QRect>(CanvasScale{double(Scale)}.Pixels(*Clip)) : Clip,
            [&](Canvas& C) {
                for (const auto& Step : Steps)
                    Step(C);
            },
            Scale);
        ASSERT_EQ(FirstDifference(), "") << "trial " << Trial;
    }
}

// Dense series, many points to a pixel column, that leave out what paints
// pixels again: the picture must be the one of every point drawn.
TEST(ThinnedDrawingTest, GivesThePicturesOfEveryPointDrawn) {
    struct Case {
        const char* Name;
        int Style;
        bool Markers, LogX, LogY, Clipped;
        int Width, Height;
    };
    const Case Cases[] = {
        {"lines, wide pen", StyleLine, false, false, false, false, 1000, 700},
        {"lines, thin pen", StyleLine, false, false, false, false, 640, 480},
        {"lines clipped by the range", StyleLine, false, false, false, true, 1000, 700},
        {"lines on log axes", StyleLine, false, true, true, false, 1000, 700},
        {"markers and lines", StyleLine, true, false, false, false, 1000, 700},
        {"bars", StyleBar, false, false, false, true, 1000, 700},
        {"lines and bars with markers", StyleLineBar, true, false, true, false, 640, 480},
        {"lines and fits", StyleLineFit, false, false, false, false, 1000, 700},
        {"markers only", StyleNone, true, true, false, true, 1000, 700},
    };
    std::mt19937 Random(11);
    std::uniform_real_distribution<double> Noise(-0.4, 0.4);
    for (const Case& C : Cases) {
        TDocument Doc;
        TGraphSettings& G = Doc.GraphSettings;
        G.LogX = C.LogX;
        G.LogY = C.LogY;
        G.MultiScaleX = G.MultiScaleYL = G.MultiScaleYR = !C.Clipped;
        G.MinX = 0.5;
        G.MaxX = 8;
        G.MinYL = G.MinYR = 0.5;
        G.MaxYL = G.MaxYR = 2.5;
        for (int N = 0; N < 4; ++N) {
            // Rows in X order, points repeated, steps up and down within a
            // column; a few rows out of order after them.
            const int Rows = 6000;
            Series& S = Doc.NewSeries(Rows);
            for (int R = 1; R <= Rows; ++R) {
                const Extended X = 0.01L + Extended(R / 3) * 10 / Rows;
                const Extended Y = 1.5L + std::sin(X * (N + 1)) + (R % 7 == 0 ? 0 : Noise(Random));
                S.SetCellValue(Series::ColX, R, N == 3 && R > Rows - 5 ? X / 2 : X);
                S.SetCellValue(Series::ColY, R, Y);
            }
            S.Look.Style = C.Style;
            S.Look.ShowPoints = C.Markers;
            S.Look.LeftAxis = N % 2 == 0;
            if (C.Style == StyleLineFit) {
                S.FitObj.FitType = FitCubic;
                S.FitObj.RunFit();
            }
        }
        ScreenSurface Screen;
        Screen.WindowWidth = C.Width;
        Screen.WindowHeight = C.Height;
        const ChartProfile Profile = ChartProfile::ForScreen(Screen);
        QImage Thinned(C.Width, C.Height, QImage::Format_RGB32), Every = Thinned;
        for (QImage* Picture : {&Thinned, &Every}) {
            Picture->fill(Qt::black);
            QPainter Painter(Picture);
            QtCanvas Surface(Painter, 96);
            ASSERT_TRUE(Surface.WritesPixelsDirectly());
            EveryPointCanvas Plain(Surface);
            RedrawGraph(Picture == &Thinned ? static_cast<Canvas&>(Surface) : Plain, Doc, Profile);
        }
        int Differing = 0;
        for (int Y = 0; Y < C.Height; ++Y)
            for (int X = 0; X < C.Width; ++X)
                Differing += Thinned.pixel(X, Y) != Every.pixel(X, Y);
        EXPECT_EQ(Differing, 0) << C.Name;
    }
}

// A large series alone is worked out in ranges on several threads; beside a
// second series, which draws nothing here, it is worked out as a whole.
TEST(ThinnedDrawingTest, ALargeSeriesAloneDrawsAsBesideAnother) {
    for (const bool Markers : {false, true}) {
        QImage Pictures[2];
        for (int Twice = 0; Twice < 2; ++Twice) {
            TDocument Doc;
            TGraphSettings& G = Doc.GraphSettings;
            G.MultiScaleX = G.MultiScaleYL = false;
            G.MinX = 0;
            G.MaxX = 10;
            G.MinYL = -2;
            G.MaxYL = 2;
            const int Rows = 250000;
            Series& S = Doc.NewSeries(Rows);
            for (int R = 1; R <= Rows; ++R) {
                const Extended X = Extended(R) * 10 / Rows;
                S.SetCellValue(Series::ColX, R, X);
                S.SetCellValue(Series::ColY, R, std::sin(X * 7) * 1.5L + (R % 5) * 0.01L);
            }
            S.Look.ShowPoints = Markers;
            if (Twice == 1) {
                Series& Beside = Doc.NewSeries(1);
                Beside.SetCellValue(Series::ColX, 1, 50);
                Beside.SetCellValue(Series::ColY, 1, 50);
            }
            ScreenSurface Screen;
            Screen.WindowWidth = 1000;
            Screen.WindowHeight = 700;
            QImage& Picture = Pictures[Twice];
            Picture = QImage(1000, 700, QImage::Format_RGB32);
            Picture.fill(Qt::black);
            QPainter Painter(&Picture);
            QtCanvas Surface(Painter, 96);
            RedrawGraph(Surface, Doc, ChartProfile::ForScreen(Screen));
        }
        EXPECT_TRUE(Pictures[0] == Pictures[1]) << (Markers ? "markers" : "lines");
    }
}

} // namespace
} // namespace tessel

namespace tessel {
namespace {

// Dense, overlapping series of every marker kind, whose markers are copied
// and, where the later ones paint them over, passed over: the picture must
// be the one of every point's marker drawn call by call.
TEST(ThinnedDrawingTest, MarkersGiveThePicturesOfEveryMarkerDrawn) {
    struct Case {
        const char* Name;
        int Width, Height; // the window's own pixels
        double Ratio;      // device pixels to each
        bool LogX, LogY;
        bool Narrow;   // axes narrower than the data: markers on the frame
        QSize Picture; // the bitmap when it is not the window's size
        std::optional<QRect> Clip;
    };
    const Case Cases[] = {
        {"thin pen", 640, 480, 1, false, false, false, {}, {}},
        {"wide pen", 1000, 700, 1, false, false, false, {}, {}},
        {"double density", 800, 550, 2, false, false, false, {}, {}},
        {"log axes", 1000, 700, 1, true, true, false, {}, {}},
        {"points beyond the frame", 900, 640, 1, false, false, true, {}, {}},
        {"a bitmap smaller than the window", 1000, 700, 1, false, false, false, {700, 500}, {}},
        {"a clip within the plot", 1000, 700, 1, false, true, true, {}, QRect(230, 170, 401, 263)},
    };
    std::mt19937 Random(23);
    std::uniform_real_distribution<double> Noise(-0.15, 0.15);
    const int Styles[] = {StyleNone, StyleLine, StyleLineBar, StyleLineFit, StyleBar};
    for (const Case& C : Cases) {
        TDocument Doc;
        TGraphSettings& G = Doc.GraphSettings;
        G.LogX = C.LogX;
        G.LogY = C.LogY;
        G.MultiScaleX = G.MultiScaleYL = G.MultiScaleYR = false;
        G.MinX = C.Narrow ? 2 : 0.1;
        G.MaxX = C.Narrow ? 7 : 10;
        G.MinYL = G.MinYR = C.Narrow ? 0.9 : 0.2;
        G.MaxYL = G.MaxYR = C.Narrow ? 2.1 : 3;
        // Kinds 1 to 21 and a circle for the rest, in their colours.
        for (int N = 0; N < 23; ++N) {
            const int Rows = 1500;
            Series& S = Doc.NewSeries(Rows);
            for (int R = 1; R <= Rows; ++R) {
                // Runs of repeated points, steps up and down, some not positive.
                const Extended X = 0.05L + Extended(R / 2) * 10 / Rows + N * 0.01L;
                const Extended Y =
                    1.5L + std::sin(X * (1 + N % 4) + N) * 1.2L + (R % 5 == 0 ? 0 : Noise(Random));
                S.SetCellValue(Series::ColX, R, R % 97 == 0 ? -X : X);
                S.SetCellValue(Series::ColY, R, Y);
            }
            S.Look.Style = Styles[N % 5];
            S.Look.ShowPoints = true;
            S.Look.LeftAxis = N % 3 != 1;
            if (S.Look.Style == StyleLineFit) {
                S.FitObj.FitType = FitQuad;
                S.FitObj.RunFit();
            }
        }
        ScreenSurface Screen;
        Screen.WindowWidth = C.Width;
        Screen.WindowHeight = C.Height;
        const ChartProfile Profile = ChartProfile::ForScreen(Screen);
        const QSize Own = C.Picture.isEmpty() ? QSize(C.Width, C.Height) : C.Picture;
        const QSize Size = Own * C.Ratio;
        QImage Copied(Size, QImage::Format_RGB32), Every = Copied;
        for (QImage* Picture : {&Copied, &Every}) {
            Picture->fill(Qt::black);
            QPainter Painter(Picture);
            if (C.Clip) Painter.setClipRect(*C.Clip);
            QtCanvas Surface(Painter, Own.width(), Own.height(), 96, CanvasScale{C.Ratio});
            ASSERT_TRUE(Surface.WritesPixelsDirectly());
            EveryPointCanvas Plain(Surface);
            RedrawGraph(Picture == &Copied ? static_cast<Canvas&>(Surface) : Plain, Doc, Profile);
        }
        int Differing = 0;
        for (int Y = 0; Y < Size.height(); ++Y)
            for (int X = 0; X < Size.width(); ++X)
                Differing += Copied.pixel(X, Y) != Every.pixel(X, Y);
        EXPECT_EQ(Differing, 0) << C.Name;
    }
}

// Runs of one figure along a random walk across the edges of the clip and
// beyond the image, lines in between: the figures
// copied, those painted over passed over, give the pixels of every figure
// drawn call by call.
TEST(FigureCopyTest, CopiedAndPassedFiguresGiveThePixelsOfTheirCalls) {
    std::mt19937 Random(31);
    const auto Uniform = [&](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(Random);
    };
    const auto Colour = [&] { return RGB(Uniform(0, 255), Uniform(0, 255), Uniform(0, 255)); };
    // Every kind (a circle after 21) in pens of one, two and three pixels,
    // twice; then all again at twice the density.
    for (int Trial = 0; Trial < 2 * 6 * 23; ++Trial) {
        const int Scale = 1 + Trial / (6 * 23);
        const CanvasFigure Figure =
            MarkerFigure(1 + Trial % 23, Uniform(1, 12),
                         Trial % 2 ? MarkerForm::Standard : MarkerForm::Monochrome);
        const int Width = 1 + Trial / 23 % 3;
        const CanvasPen Pen{0, Width,
                            Width == 1 && Uniform(0, 4) == 0 ? PenStyle::Dotted : PenStyle::Solid};
        // Runs of places close together or the same, and jumps.
        std::vector<CanvasPoint> At;
        CanvasPoint P{Uniform(-30, 190), Uniform(-30, 150)};
        for (int I = 0; I < 300; ++I) {
            At.push_back(P);
            if (Uniform(0, 3) != 0) P = {P.X + Uniform(-1, 2), P.Y + Uniform(-2, 2)};
            if (P.X > 200 || Uniform(0, 15) == 0) P = {Uniform(-30, 190), Uniform(-30, 150)};
        }
        // Each figure filled in a colour of its own, and after it a line
        // that starts as the figure's last line leaves it (a change of pen
        // would end the run of lines).
        const TColor PenColour = Colour();
        std::vector<TColor> Colours;
        std::vector<std::pair<CanvasPoint, CanvasPoint>> Lines;
        for (std::size_t I = 0; I < At.size(); ++I) {
            Colours.push_back(Colour());
            const CanvasPoint From{Uniform(-10, 180), Uniform(-10, 130)};
            Lines.push_back({From, {From.X + Uniform(-6, 6), From.Y + Uniform(-6, 6)}});
        }
        const std::optional<QRect> Clip =
            Trial % 3 ? std::optional<QRect>(QRect(Uniform(0, 50), Uniform(0, 40), Uniform(60, 150),
                                                   Uniform(50, 110)))
                      : std::nullopt;
        QImage Copied(170 * Scale, 120 * Scale, QImage::Format_RGB32), Every = Copied;
        std::size_t Passed = 0;
        for (QImage* Picture : {&Copied, &Every}) {
            Picture->fill(QColor(20, 30, 40));
            QPainter Painter(Picture);
            if (Clip) Painter.setClipRect(CanvasScale{double(Scale)}.Pixels(*Clip));
            QtCanvas Surface(Painter, 170, 120, 96, CanvasScale{double(Scale)});
            EveryPointCanvas Plain(Surface);
            Canvas& C = Picture == &Copied ? static_cast<Canvas&>(Surface) : Plain;
            const std::vector<bool> Over = C.FiguresDrawnOver(Figure, Pen, At);
            for (std::size_t I = 0; I < At.size(); ++I) {
                C.SetPen({PenColour, Pen.Width, Pen.Style});
                C.SetBrushColor(Colours[I]);
                if (I < Over.size() && Over[I]) {
                    C.PassFigure(Figure, At[I].X, At[I].Y);
                    ++Passed;
                } else {
                    C.DrawFigure(Figure, At[I].X, At[I].Y);
                }
                // From the figure, or from elsewhere as a series' line from
                // its last point.
                if (I % 2)
                    C.LineTo(Lines[I].first.X, Lines[I].first.Y);
                else
                    C.MoveTo(Lines[I].first.X, Lines[I].first.Y);
                C.LineTo(Lines[I].second.X, Lines[I].second.Y);
            }
        }
        int Differing = 0;
        for (int Y = 0; Y < Copied.height(); ++Y)
            for (int X = 0; X < Copied.width(); ++X)
                Differing += Copied.pixel(X, Y) != Every.pixel(X, Y);
        EXPECT_EQ(Differing, 0) << "trial " << Trial << ", " << Passed << " passed over";
    }
}

// After a line downwards the first line of kind 20, upwards, keeps its start
// pixel: a figure drawn so is not painted over by one at the same place
// drawn after a line across, which leaves that pixel out.
TEST(FigureCopyTest, AFigureIsPaintedOverOnlyByThePixelsTheLaterOneSurelyPaints) {
    const CanvasFigure Figure = MarkerFigure(20, 4, MarkerForm::Standard);
    const std::vector<CanvasPoint> Twice{{40, 40}, {40, 40}};
    const CanvasPen Pen{RGB(250, 250, 250), 1, PenStyle::Solid};
    QImage Copied(80, 80, QImage::Format_RGB32), Every = Copied;
    for (QImage* Picture : {&Copied, &Every}) {
        Picture->fill(Qt::black);
        QPainter Painter(Picture);
        QtCanvas Surface(Painter, 96);
        EveryPointCanvas Plain(Surface);
        Canvas& C = Picture == &Copied ? static_cast<Canvas&>(Surface) : Plain;
        C.SetPen(Pen);
        const std::vector<bool> Over = C.FiguresDrawnOver(Figure, Pen, Twice);
        EXPECT_TRUE(Over.empty() || !Over[0]);
        C.MoveTo(10, 5);
        C.LineTo(10, 15);
        if (!Over.empty() && Over[0])
            C.PassFigure(Figure, 40, 40);
        else
            C.DrawFigure(Figure, 40, 40);
        C.MoveTo(5, 70);
        C.LineTo(15, 70);
        C.DrawFigure(Figure, 40, 40);
    }
    EXPECT_EQ(Copied.pixel(36, 44), qRgb(250, 250, 250));
    EXPECT_TRUE(Copied == Every);
}

// Paper and vector files draw every marker: nothing is passed over.
TEST(FigureCopyTest, OnlyADirectSurfaceTellsWhatIsPaintedOver) {
    const CanvasFigure Figure = MarkerFigure(4, 5, MarkerForm::Standard);
    const std::vector<CanvasPoint> Twice{{60, 60}, {60, 60}};
    const CanvasPen Pen{0, 2, PenStyle::Solid};
    QImage Picture(120, 120, QImage::Format_RGB32);
    QPainter Painter(&Picture);
    QtCanvas Surface(Painter, 96);
    EXPECT_EQ(Surface.FiguresDrawnOver(Figure, Pen, Twice), std::vector<bool>({true, false}));
    EveryPointCanvas Plain(Surface);
    EXPECT_TRUE(Plain.FiguresDrawnOver(Figure, Pen, Twice).empty());
    Painter.setClipRegion(QRegion(0, 0, 50, 50) + QRegion(60, 60, 50, 50));
    QtCanvas Painted(Painter, 96);
    EXPECT_TRUE(Painted.FiguresDrawnOver(Figure, Pen, Twice).empty());
}

} // namespace
} // namespace tessel

namespace tessel {
namespace {

// A series of markers alone, of every kind and in both pens: its first
// marker has the pixels of the later ones, copied or drawn call by call.
TEST(FigureCopyTest, TheFirstMarkerOfASeriesHasThePixelsOfTheLaterOnes) {
    constexpr int Kinds = 23; // 21 and two circles
    TDocument Doc;
    TGraphSettings& G = Doc.GraphSettings;
    G.MultiScaleX = G.MultiScaleYL = false;
    G.MinX = 0;
    G.MaxX = 10;
    G.MinYL = 0;
    G.MaxYL = Kinds + 1;
    for (int N = 1; N <= Kinds; ++N) {
        Series& S = Doc.NewSeries(3);
        for (int R = 1; R <= 3; ++R) {
            S.SetCellValue(Series::ColX, R, 3 * R - 1);
            S.SetCellValue(Series::ColY, R, N);
        }
        S.Look.Style = StyleNone;
        S.Look.ShowPoints = true;
    }
    // Below 701 pixels across the pen is one pixel wide, above two; and
    // the one-pixel pen at twice the density.
    const std::pair<QSize, int> Sizes[] = {{{640, 560}, 1}, {{1000, 760}, 1}, {{500, 420}, 2}};
    for (const auto& [Size, Scale] : Sizes) {
        ScreenSurface Screen;
        Screen.WindowWidth = Size.width();
        Screen.WindowHeight = Size.height();
        const ChartProfile Profile = ChartProfile::ForScreen(Screen);
        QImage Copied(Size * Scale, QImage::Format_RGB32), Every = Copied;
        RedrawResult Chart;
        for (QImage* Picture : {&Copied, &Every}) {
            Picture->fill(Qt::black);
            QPainter Painter(Picture);
            QtCanvas Surface(Painter, Size.width(), Size.height(), 96, CanvasScale{double(Scale)});
            EveryPointCanvas Plain(Surface);
            Chart = RedrawGraph(Picture == &Copied ? static_cast<Canvas&>(Surface) : Plain, Doc,
                                Profile);
        }
        EXPECT_TRUE(Copied == Every) << Size.width() << " at a scale of " << Scale;
        const int Reach = Scale * (Chart.Layout.MarkerSize + Chart.Layout.SeriesPenWidth);
        for (const Series* S : Doc.SeriesList()) {
            const SeriesScales Scales = ScalesOf(Chart.Settings, Chart.Scales, *S);
            const auto At = [&](int Row) {
                return *PointPixel<true>(Chart.Settings, Chart.Layout, 3 * Row - 1, S->SeriesNumber,
                                         Scales);
            };
            const CanvasPoint First = At(1), Later = At(2);
            const auto Pixel = [&](CanvasPoint P, int DX, int DY) {
                return Copied.pixel(Scale * P.X + DX, Scale * P.Y + DY);
            };
            std::string Missing;
            for (int DY = -Reach; DY <= Reach; ++DY)
                for (int DX = -Reach; DX <= Reach; ++DX)
                    if (Pixel(First, DX, DY) != Pixel(Later, DX, DY))
                        Missing += " (" + std::to_string(DX) + "," + std::to_string(DY) + ")";
            EXPECT_EQ(Missing, "") << "kind " << S->SeriesNumber << ", pen "
                                   << Chart.Layout.SeriesPenWidth << ", scale " << Scale;
        }
    }
}

} // namespace
} // namespace tessel
