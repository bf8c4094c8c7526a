#include "core/colors.h"
#include "core/document.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "device/qt_canvas.h"
#include "render/redraw_graph.h"
#include "test_document.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace tessel {
namespace {

TColor At(const QImage& Image, int X, int Y) {
    const QRgb P = Image.pixel(X, Y);
    return RGB(std::uint8_t(qRed(P)), std::uint8_t(qGreen(P)), std::uint8_t(qBlue(P)));
}

// A chart of three series on common axes 0..10, drawn into a QImage as the
// graph window draws it.
class ChartPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        NewTestDocument();
        TGraphSettings& G = Doc().GraphSettings;
        G.MultiScaleX = G.MultiScaleYL = G.MultiScaleYR = false;
        G.MinX = G.MinYL = G.MinYR = 0;
        G.MaxX = G.MaxYL = G.MaxYR = 10;
    }

    static Series& Add(const std::vector<std::pair<const char*, const char*>>& Points, int Style) {
        Series& S = Doc().NewSeries(int(Points.size()) + 1);
        for (std::size_t I = 0; I < Points.size(); ++I) {
            S.SetCell(Series::ColX, int(I) + 1, Points[I].first);
            S.SetCell(Series::ColY, int(I) + 1, Points[I].second);
        }
        S.Look.Style = Style;
        return S;
    }

    static RedrawResult Draw(QImage& Image) {
        QPainter Painter(&Image);
        QtCanvas Surface(Painter, 96);
        ScreenSurface Screen;
        Screen.WindowWidth = Image.width();
        Screen.WindowHeight = Image.height();
        const RedrawResult R = RedrawGraph(Surface, Doc(), ChartProfile::ForScreen(Screen));
        ApplyRedraw(Doc(), R);
        return R;
    }
};

TEST_F(ChartPixelsTest, BackgroundFrameAndSeriesColoursLandOnTheirPixels) {
    Add({{"5", "5"}}, StyleNone);            // series 1: a diagonal cross
    Add({{"2", "8"}}, StyleNone);            // series 2: a circle
    Add({{"8", "4"}, {"9", "6"}}, StyleBar); // series 3: bars
    QImage Image(640, 480, QImage::Format_RGB32);
    Image.fill(Qt::gray);
    const ChartLayout L = Draw(Image).Layout;
    ASSERT_GT(L.PlotWidth, 100);
    const auto X = [&](int V) { return L.PlotLeft + L.PlotWidth * V / 10; };
    const auto Y = [&](int V) { return L.PlotBottom - L.PlotHeight * V / 10; };

    EXPECT_EQ(At(Image, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(At(Image, 639, 479), RGB(0, 0, 0));
    // The frame in white: the middle of every side.
    const TColor White = RGB(255, 255, 255);
    EXPECT_EQ(At(Image, L.PlotLeft + L.PlotWidth / 2, L.PlotTop()), White);
    EXPECT_EQ(At(Image, L.PlotLeft + L.PlotWidth / 3, L.PlotBottom), White);
    EXPECT_EQ(At(Image, L.PlotLeft, L.PlotBottom - L.PlotHeight / 3), White);
    EXPECT_EQ(At(Image, L.PlotRight(), L.PlotBottom - L.PlotHeight / 3), White);
    // Inside the plot away from the series: background.
    EXPECT_EQ(At(Image, X(4), Y(2)), RGB(0, 0, 0));

    EXPECT_EQ(At(Image, X(5), Y(5)), ScreenColor(1));
    EXPECT_EQ(At(Image, X(5) + 2, Y(5) + 2), ScreenColor(1));
    EXPECT_EQ(At(Image, X(2) - L.MarkerSize, Y(8)), ScreenColor(2));
    EXPECT_EQ(At(Image, X(2), Y(8)), RGB(0, 0, 0)); // circles are filled with the brush
    // A bar from its point down to the axis, filled in the series colour.
    EXPECT_EQ(At(Image, X(8), (Y(4) + L.PlotBottom) / 2), ScreenColor(3));
    EXPECT_EQ(At(Image, X(8) + L.BarHalfWidth + 2, (Y(4) + L.PlotBottom) / 2), RGB(0, 0, 0));
}

TEST_F(ChartPixelsTest, ALineSeriesJoinsItsPointsInItsColour) {
    Add({{"1", "1"}, {"9", "9"}}, StyleLine);
    QImage Image(500, 400, QImage::Format_RGB32);
    const ChartLayout L = Draw(Image).Layout;
    // Halfway along the diagonal, within the pixel the line rounds to.
    const int MidX = L.PlotLeft + L.PlotWidth / 2, MidY = L.PlotBottom - L.PlotHeight / 2;
    bool Found = false;
    for (int DY = -1; DY <= 1; ++DY)
        Found = Found || At(Image, MidX, MidY + DY) == ScreenColor(1);
    EXPECT_TRUE(Found);
}

} // namespace
} // namespace tessel
