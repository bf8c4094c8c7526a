#include "graph_test_support.h"

#include <QGuiApplication>
#include <QScreen>

namespace tessel::ui::test {
namespace {

class HiDpiTest : public GraphTest {};

TEST_F(HiDpiTest, TheGraphPictureHasTheDevicePixelsAndLinesOneOfThemWide) {
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "1"}, {"9", "9"}});
    UseFixedAxes();
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    ASSERT_EQ(Graph->devicePixelRatioF(), 2);

    const QImage& Picture = Graph->Image1->Picture();
    const QSize Screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(Picture.devicePixelRatio(), 2);
    EXPECT_EQ(Picture.width(), 2 * Screen.width());
    EXPECT_EQ(Picture.height(), 2 * (Screen.height() - 2 * MenuBarHeight));
    const ChartLayout& L = Graph->LastChart().Layout;
    EXPECT_EQ(L.SurfaceWidth, 2 * Graph->width());

    // The top edge of the plot frame: one device row of white between black.
    const int Column = L.PlotLeft + L.PlotWidth / 3;
    const QImage Shown = Picture.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Shown.pixel(Column, L.PlotTop()), qRgb(255, 255, 255));
    EXPECT_EQ(Shown.pixel(Column, L.PlotTop() - 1), qRgb(0, 0, 0));
    EXPECT_EQ(Shown.pixel(Column, L.PlotTop() + 1), qRgb(0, 0, 0));

    // What the window shows is that picture, not an enlarged one.
    const QImage Grabbed = Graph->Image1->grab().toImage();
    EXPECT_EQ(Grabbed.devicePixelRatio(), 2);
    EXPECT_EQ(Grabbed.convertToFormat(QImage::Format_RGB32).pixel(Column, L.PlotTop() + 1),
              qRgb(0, 0, 0));
}

} // namespace
} // namespace tessel::ui::test
