#include "core/colors.h"
#include "core/document.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "device/canvas_scale.h"
#include "device/qt_canvas.h"
#include "every_point_canvas.h"
#include "render/redraw_graph.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

namespace tessel {
namespace {

QRgb RgbOf(TColor Colour) {
    return qRgb(RedOf(Colour), GreenOf(Colour), BlueOf(Colour));
}

// The screen picture of Doc, Width x Height, and its layout.
struct Shown {
    QImage Picture;
    ChartLayout Layout;
};
Shown DrawOnScreen(TDocument& Doc, int Width, int Height) {
    ScreenSurface Screen;
    Screen.WindowWidth = Width;
    Screen.WindowHeight = Height;
    Shown Result{QImage(Width, Height, QImage::Format_RGB32), {}};
    Result.Picture.fill(Qt::black);
    QPainter Painter(&Result.Picture);
    QtCanvas Surface(Painter, 96);
    Result.Layout = RedrawGraph(Surface, Doc, ChartProfile::ForScreen(Screen)).Layout;
    return Result;
}

// One point with a symmetric Y error, drawn by a line of no length: the
// bitmap holds its bar and nothing else of the series.
Series& PointWithError(TDocument& Doc, const char* X, const char* Y, const char* Error) {
    Series& S = Doc.NewSeries(3);
    S.SetCell(Series::ColX, 1, X);
    S.SetCell(Series::ColY, 1, Y);
    S.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
    S.SetCell(S.ColumnOf(ColumnKind::YError), 1, Error);
    S.Look.ShowPoints = false;
    return S;
}

int XPixel(const ChartLayout& L, Extended V, Extended Min, Extended Max) {
    return L.PlotLeft + int(std::trunc(Extended(L.PlotWidth) * (V - Min) / (Max - Min)));
}
int YPixel(const ChartLayout& L, Extended V, Extended Min, Extended Max) {
    return L.PlotBottom - int(std::trunc(Extended(L.PlotHeight) * (V - Min) / (Max - Min)));
}

// The pixels of the bitmap in the series' colour along a bar: its column
// from the top end to the bottom end, both included, and its caps of the
// marker's width, nothing beyond. Where a bar is cut (at the plot's top,
// at a log axis' lower end) it reaches the plot's edge and has no cap.
TEST(ErrorBarPixelsTest, ABarCoversItsEndsAndItsCaps) {
    struct Case {
        const char* Name;
        const char* Y;
        const char* Error;
        bool LogY;
        bool TopCut, BottomCut;
    };
    const Case Cases[] = {
        {"inside", "5", "1", false, false, false},
        {"cut at the top", "9", "2", false, true, false},
        {"to a log axis' lower end", "2", "3", true, false, true},
    };
    for (const Case& C : Cases) {
        TDocument Doc;
        TGraphSettings& G = Doc.GraphSettings;
        G.MultiScaleX = G.MultiScaleYL = false;
        G.MinX = 0;
        G.MaxX = 10;
        G.MinYL = C.LogY ? 1 : 0;
        G.MaxYL = C.LogY ? 100 : 10;
        G.LogY = C.LogY;
        PointWithError(Doc, "5", C.Y, C.Error);
        const Shown Chart = DrawOnScreen(Doc, 640, 480);
        const ChartLayout& L = Chart.Layout;
        ASSERT_EQ(L.SeriesPenWidth, 1);
        const auto Row = [&](Extended V) {
            return C.LogY ? YPixel(L, std::log(V), 0, std::log(100.0L)) : YPixel(L, V, 0, 10);
        };
        const Extended Y = std::stold(C.Y), E = std::stold(C.Error);
        const int Column = XPixel(L, 5, 0, 10), S = L.MarkerSize;
        const int Top = C.TopCut ? L.PlotTop() : Row(Y + E);
        const int Bottom = C.BottomCut ? L.PlotBottom : Row(Y - E);
        const QRgb Green = RgbOf(ScreenColor(1));
        const auto Is = [&](int X, int Y) { return Chart.Picture.pixel(X, Y) == Green; };
        SCOPED_TRACE(C.Name);
        for (int K = Top; K <= Bottom; ++K)
            EXPECT_TRUE(Is(Column, K)) << K;
        EXPECT_FALSE(Is(Column, Top - 1));
        EXPECT_FALSE(Is(Column, Bottom + 1));
        for (const auto& [End, Cut] : {std::pair{Top, C.TopCut}, std::pair{Bottom, C.BottomCut}}) {
            for (int K = Column - S; K < Column + S; ++K)
                EXPECT_EQ(Is(K, End), !Cut || K == Column) << K << "," << End;
            EXPECT_FALSE(Is(Column - S - 1, End));
            EXPECT_FALSE(Is(Column + S, End));
        }
    }
}

// Dense series with errors, many bars alike, drawn on a bitmap, where bars
// drawn before are left out, and on a surface that draws every one: the
// pictures are the same pixel for pixel (and the bars are much of them).
TEST(ThinnedDrawingTest, ErrorBarsGiveThePicturesOfEveryBarDrawn) {
    struct Case {
        const char* Name;
        int Width, Height;
        double Ratio;
        int Style;
        bool Markers, LogX, LogY;
    };
    const Case Cases[] = {
        {"thin pen, lines", 640, 480, 1, StyleLine, false, false, false},
        {"wide pen, lines", 1000, 700, 1, StyleLine, false, false, false},
        {"markers and lines", 1000, 700, 1, StyleLine, true, false, false},
        {"markers only, log axes", 640, 480, 1, StyleNone, true, true, true},
        {"bars", 1000, 700, 1, StyleBar, false, false, true},
        {"lines and bars with markers", 640, 480, 1, StyleLineBar, true, false, false},
        {"double density", 800, 550, 2, StyleLine, true, false, false},
        {"one and a half", 800, 550, 1.5, StyleLine, false, true, false},
    };
    std::mt19937 Random(29);
    std::uniform_real_distribution<double> Noise(-0.3, 0.3);
    for (const Case& C : Cases) {
        TDocument Doc;
        TGraphSettings& G = Doc.GraphSettings;
        G.LogX = C.LogX;
        G.LogY = C.LogY;
        G.MultiScaleX = G.MultiScaleYL = G.MultiScaleYR = false;
        G.MinX = 0.5;
        G.MaxX = 9;
        G.MinYL = G.MinYR = 0.4;
        G.MaxYL = G.MaxYR = 2.6;
        const ErrorShapes Shapes[] = {{ErrorShape::Symmetric, ErrorShape::None},
                                      {ErrorShape::Asymmetric, ErrorShape::None},
                                      {ErrorShape::None, ErrorShape::Symmetric},
                                      {ErrorShape::Symmetric, ErrorShape::Asymmetric}};
        for (int N = 0; N < 4; ++N) {
            const int Rows = 3000;
            Series& S = Doc.NewSeries(Rows);
            S.SetErrorShapes(Shapes[N]);
            // Each point and its errors three times over, then again
            // with a point of another size between; bars reaching beyond the
            // plot and below 0, some of one side only, a few rows out of
            // order.
            Extended X = 0, Y = 0, Size = 0;
            for (int R = 1; R <= Rows; ++R) {
                const int K = (R - 1) / 3;
                if ((R - 1) % 3 == 0) {
                    X = 0.3L + Extended(K) * 30 / Rows + N * 0.02L;
                    Y = 1.5L + std::sin(X * (N + 1)) * 1.1L + (K % 4 == 0 ? 0 : Noise(Random));
                    Size = K % 3 == 0 ? 0.05L : 0.08L + (K % 7) * 0.09L;
                }
                const bool Between = R % 3 == 2 && K % 5 == 0;
                S.SetCellValue(Series::ColX, R, N == 1 && R > Rows - 4 ? X / 2 : X);
                S.SetCellValue(Series::ColY, R, Between ? Y + 0.3L : Y);
                for (const ColumnKind Kind : S.Columns()) {
                    if (!IsErrorColumn(Kind)) continue;
                    const bool Upper =
                        Kind == ColumnKind::YErrorHigh || Kind == ColumnKind::XErrorHigh;
                    const bool Along = IsYErrorColumn(Kind);
                    // One side only; bars along one axis alone.
                    if (K % 11 == 0 && Upper) continue;
                    if (N == 3 && K % 13 == (Along ? 1 : 2)) continue;
                    S.SetCellValue(S.ColumnOf(Kind), R,
                                   (Upper ? Size * 2 : Size) * (Between ? 1.5L : 1));
                }
            }
            S.Look.Style = C.Style;
            S.Look.ShowPoints = C.Markers;
            S.Look.LeftAxis = N % 2 == 0;
        }
        ScreenSurface Screen;
        Screen.WindowWidth = C.Width;
        Screen.WindowHeight = C.Height;
        const ChartProfile Profile = ChartProfile::ForScreen(Screen);
        const QSize Size = QSize(C.Width, C.Height) * C.Ratio;
        // Thinned, every bar drawn, and no bars at all.
        QImage Pictures[3];
        for (int K = 0; K < 3; ++K) {
            for (Series* S : Doc.SeriesList())
                S->Look.ShowErrorBars = K < 2;
            QImage& Picture = Pictures[K];
            Picture = QImage(Size, QImage::Format_RGB32);
            Picture.fill(Qt::black);
            QPainter Painter(&Picture);
            QtCanvas Surface(Painter, C.Width, C.Height, 96, CanvasScale{C.Ratio});
            ASSERT_TRUE(Surface.WritesPixelsDirectly());
            EveryPointCanvas Plain(Surface);
            RedrawGraph(K == 0 ? static_cast<Canvas&>(Surface) : Plain, Doc, Profile);
        }
        int Differing = 0, OfBars = 0;
        for (int Y = 0; Y < Size.height(); ++Y)
            for (int X = 0; X < Size.width(); ++X) {
                Differing += Pictures[0].pixel(X, Y) != Pictures[1].pixel(X, Y);
                OfBars += Pictures[1].pixel(X, Y) != Pictures[2].pixel(X, Y);
            }
        EXPECT_EQ(Differing, 0) << C.Name;
        EXPECT_GT(OfBars, 5000) << C.Name;
    }
}

// A bar drawn before comes again last: the line after the bars, which runs
// upwards from a point without a bar, starts as after every bar drawn,
// whose last line ran to the right, not as after the X bar before it,
// whose last line ran down.
TEST(ThinnedDrawingTest, WhatFollowsTheBarsStartsAsAfterEveryBarDrawn) {
    TDocument Doc;
    TGraphSettings& G = Doc.GraphSettings;
    G.MultiScaleX = G.MultiScaleYL = false;
    G.MinX = 0;
    G.MaxX = 10;
    G.MinYL = 0;
    G.MaxYL = 10;
    Series& S = Doc.NewSeries(4);
    S.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::Symmetric});
    const char* Points[][4] = {
        {"5", "1", "", ""}, {"5", "5", "1", ""}, {"5", "7", "", "1"}, {"5", "5", "1", ""}};
    for (int R = 1; R <= 4; ++R) {
        S.SetCell(Series::ColX, R, Points[R - 1][0]);
        S.SetCell(Series::ColY, R, Points[R - 1][1]);
        S.SetCell(S.ColumnOf(ColumnKind::YError), R, Points[R - 1][2]);
        S.SetCell(S.ColumnOf(ColumnKind::XError), R, Points[R - 1][3]);
    }
    S.Look.ShowPoints = false;
    ScreenSurface Screen;
    const ChartProfile Profile = ChartProfile::ForScreen(Screen);
    QImage Thinned(640, 480, QImage::Format_RGB32), Every = Thinned;
    for (QImage* Picture : {&Thinned, &Every}) {
        Picture->fill(Qt::black);
        QPainter Painter(Picture);
        QtCanvas Surface(Painter, 96);
        EveryPointCanvas Plain(Surface);
        RedrawGraph(Picture == &Thinned ? static_cast<Canvas&>(Surface) : Plain, Doc, Profile);
    }
    EXPECT_TRUE(Thinned == Every);
}

} // namespace
} // namespace tessel
