#include "device/qt_canvas.h"
#include "graph_test_support.h"
#include "render/chart_profile.h"
#include "render/redraw_graph.h"
#include "render/value_mapping.h"
#include "ui/main_window.h"
#include "ui/program_state.h"
#include "ui/screen_facts.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <string>

namespace tessel::ui::test {
namespace {

class HiDpiTest : public GraphTest {
protected:
    // A chart with titles, a legend, markers, a line and a fit.
    TGraphF* DrawChart() {
        TMDIMainF& Frame = MakeGraphFrame();
        Series& S = AddSeries(Frame, {{"1", "1.5"}, {"3", "4"}, {"5", "3.5"}, {"8", "8.5"}});
        S.Look.Title = "Rain";
        S.Look.ShowPoints = true;
        Series& T = AddSeries(Frame, {{"2", "7"}, {"6", "2"}, {"9", "5"}});
        T.Look.Title = "Snow";
        T.Look.ShowPoints = true;
        TGraphSettings& G = Doc().GraphSettings;
        G.TitTop1 = "Weather of the year";
        G.TitX1 = "Month";
        G.TitYL = "mm";
        UseFixedAxes();
        TGraphF* Graph = ShowAndDrawGraph(Frame);
        EXPECT_NE(Graph, nullptr);
        if (Graph) {
            // As large as the screen holds, for letters of some size.
            const QSize Screen = QGuiApplication::primaryScreen()->size();
            Graph->resize(Screen.width(), Screen.height() - 2 * Frame.Screen().MenuBarHeight);
            Graph->RedrawGraph();
        }
        return Graph;
    }

    // The chart the window shows, drawn at a ratio of 1 on a picture of the
    // window's own pixels.
    static QImage SingleDensity(TGraphF& Graph, RedrawResult& Chart) {
        QImage Picture(Graph.Image1->Picture().size() / 2, QImage::Format_RGB32);
        Picture.fill(Qt::black);
        const ScreenSurface Screen =
            ScreenSurfaceFor(Graph.MainF().Screen(), Graph.width(), Graph.height());
        QPainter Painter(&Picture);
        QtCanvas Surface(Painter, 96);
        Chart = RedrawGraph(Surface, Doc(), ChartProfile::ForScreen(Screen));
        return Picture;
    }
};

TEST_F(HiDpiTest, TheGraphPictureHasTheDevicePixelsAndTheLayoutOfTheWindowsOwn) {
    TGraphF* Graph = DrawChart();
    ASSERT_NE(Graph, nullptr);
    ASSERT_EQ(Graph->devicePixelRatioF(), 2);

    const QImage& Picture = Graph->Image1->Picture();
    const QSize Screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(Picture.devicePixelRatio(), 2);
    EXPECT_EQ(Picture.width(), 2 * Screen.width());
    EXPECT_EQ(Picture.height(), 2 * (Screen.height() - 2 * Graph->MainF().Screen().MenuBarHeight));
    const ChartLayout& L = Graph->LastChart().Layout;
    EXPECT_EQ(L.SurfaceWidth, Graph->width());

    // The top edge of the plot frame, one pixel of the window: two device
    // rows of white between black.
    const int Column = 2 * (L.PlotLeft + L.PlotWidth / 3);
    const QImage Shown = Picture.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Shown.pixel(Column, 2 * L.PlotTop() - 1), qRgb(0, 0, 0));
    EXPECT_EQ(Shown.pixel(Column, 2 * L.PlotTop()), qRgb(255, 255, 255));
    EXPECT_EQ(Shown.pixel(Column, 2 * L.PlotTop() + 1), qRgb(255, 255, 255));
    EXPECT_EQ(Shown.pixel(Column, 2 * L.PlotTop() + 2), qRgb(0, 0, 0));

    // What the window shows is that picture, not an enlarged one.
    const QImage Grabbed = Graph->Image1->grab().toImage();
    EXPECT_EQ(Grabbed.devicePixelRatio(), 2);
    EXPECT_EQ(Grabbed.convertToFormat(QImage::Format_RGB32).pixel(Column, 2 * L.PlotTop() + 1),
              qRgb(255, 255, 255));
    EXPECT_EQ(Grabbed.convertToFormat(QImage::Format_RGB32).pixel(Column, 2 * L.PlotTop() + 2),
              qRgb(0, 0, 0));
}

// At a ratio of 2 the window shows the chart it shows at a ratio of 1, each
// pixel two device pixels across and down: the same layout; the straight
// lines, the frame and the fills on the very device pixels of the enlarged
// picture; the text twice as high and as wide, to a pixel or two of its
// own rounding; only the slanted lines and the edges of the letters, drawn
// sharper, differ elsewhere.
TEST_F(HiDpiTest, TheChartIsTheChartOfSingleDensityDrawnSharper) {
    TGraphF* Graph = DrawChart();
    ASSERT_NE(Graph, nullptr);
    RedrawResult Single;
    const QImage Small = SingleDensity(*Graph, Single);
    const ChartLayout& L = Graph->LastChart().Layout;
    EXPECT_EQ(L.SurfaceWidth, Single.Layout.SurfaceWidth);
    EXPECT_EQ(L.PlotLeft, Single.Layout.PlotLeft);
    EXPECT_EQ(L.PlotWidth, Single.Layout.PlotWidth);
    EXPECT_EQ(L.PlotBottom, Single.Layout.PlotBottom);
    EXPECT_EQ(L.PlotHeight, Single.Layout.PlotHeight);
    EXPECT_EQ(L.LabelSize, Single.Layout.LabelSize);
    EXPECT_EQ(L.MarkerSize, Single.Layout.MarkerSize);

    const QImage Large = Graph->Image1->Picture().convertToFormat(QImage::Format_RGB32);
    const QRect Drawn(0, 0, Graph->width(),
                      Graph->height() - 2 * Graph->MainF().Screen().MenuBarHeight);
    const auto BlockIs = [&](int X, int Y, QRgb Colour) {
        for (int DY = 0; DY < 2; ++DY)
            for (int DX = 0; DX < 2; ++DX)
                if (Large.pixel(2 * X + DX, 2 * Y + DY) != Colour) return false;
        return true;
    };
    // The plot frame and what lies a pixel inside and outside it: on the
    // very device pixels.
    std::string Frame;
    for (int X = L.PlotLeft - 1; X <= L.PlotRight() + 1; ++X)
        for (const int Y : {L.PlotTop() - 1, L.PlotTop(), L.PlotTop() + 1, L.PlotBottom - 1,
                            L.PlotBottom, L.PlotBottom + 1})
            if (!BlockIs(X, Y, Small.pixel(X, Y)))
                Frame += " " + std::to_string(X) + "," + std::to_string(Y);
    for (int Y = L.PlotTop() - 1; Y <= L.PlotBottom + 1; ++Y)
        for (const int X : {L.PlotLeft - 1, L.PlotLeft, L.PlotLeft + 1, L.PlotRight() - 1,
                            L.PlotRight(), L.PlotRight() + 1})
            if (!BlockIs(X, Y, Small.pixel(X, Y)))
                Frame += " " + std::to_string(X) + "," + std::to_string(Y);
    EXPECT_EQ(Frame, "");
    // A pixel whose neighbours across and down, or across or down, are its
    // own colour lies in a fill or on a line: its block is that colour but
    // along slanted lines and round edges (measured: 397 of 124 792).
    int Straight = 0, Differing = 0, Other = 0;
    for (int Y = 1; Y < Drawn.height() - 1; ++Y)
        for (int X = 1; X < Drawn.width() - 1; ++X) {
            const QRgb C = Small.pixel(X, Y);
            const bool Across = Small.pixel(X - 1, Y) == C && Small.pixel(X + 1, Y) == C;
            const bool Down = Small.pixel(X, Y - 1) == C && Small.pixel(X, Y + 1) == C;
            if (Across || Down) {
                ++Straight;
                Differing += !BlockIs(X, Y, C);
            } else {
                Other += !BlockIs(X, Y, C);
            }
        }
    EXPECT_LT(Differing, Straight / 200);
    // The rest, the edges of letters and markers, sharper (measured: 1 327 of 128 000).
    EXPECT_LT(Other, Drawn.width() * Drawn.height() / 50);

    // The main title, in yellow, centred above the plot.
    const auto Yellow = [](QRgb C) { return qRed(C) > 128 && qGreen(C) > 128 && qBlue(C) < 64; };
    const auto TitleBox = [&](const QImage& Picture, int Scale) {
        QRect Box;
        for (int Y = 0; Y < Scale * (L.PlotTop() - 2); ++Y)
            for (int X = Scale * Drawn.width() / 4; X < Scale * Drawn.width() * 3 / 4; ++X)
                if (Yellow(Picture.pixel(X, Y))) Box |= QRect(X, Y, 1, 1);
        return Box;
    };
    const QRect Title = TitleBox(Small, 1), Sharp = TitleBox(Large, 2);
    ASSERT_GE(Title.height(), 6);
    EXPECT_NEAR(Sharp.height(), 2 * Title.height(), 2);
    EXPECT_NEAR(Sharp.width(), 2 * Title.width(), 4);
    EXPECT_NEAR(Sharp.center().x(), 2 * Title.center().x(), 2);
    EXPECT_NEAR(Sharp.center().y(), 2 * Title.center().y(), 2);
}

// The chart's pixels are the window's: the pointer over a point of the
// window reads the values drawn under it.
TEST_F(HiDpiTest, ThePointerReadsThePointUnderIt) {
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "1"}, {"8", "9"}});
    UseFixedAxes();
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    const RedrawResult& C = Graph->LastChart();
    const QPoint Point(*PixelX(C.Layout, 8, C.Scales.X), *PixelY(C.Layout, 9, C.Scales.YL));
    QTest::mouseMove(Graph->Image1, Point + QPoint(1, -1));
    EXPECT_EQ(Frame.statusBar()->currentMessage(),
              QStringLiteral("Series 1, row 2    X = 8    Y = 9"));
}

} // namespace
} // namespace tessel::ui::test
