#include "device/canvas_scale.h"
#include "device/qt_canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace tessel {
namespace {

constexpr TColor White = RGB(255, 255, 255);
constexpr TColor Red = RGB(255, 0, 0);

// The same drawing on a canvas of scale 1 and on one of scale 2 over a
// picture twice the size: each pixel of the first is the colour of the
// 2 x 2 device pixels of the second.
struct ScaledCase {
    const char* Name;
    std::function<void(Canvas&)> Draw;
};

class ScaledCanvasTest : public ::testing::TestWithParam<ScaledCase> {};

TEST_P(ScaledCanvasTest, EachPixelBecomesTwoByTwoDevicePixels) {
    QImage Single(40, 30, QImage::Format_RGB32), Double(80, 60, QImage::Format_RGB32);
    for (QImage* Picture : {&Single, &Double}) {
        Picture->fill(Qt::black);
        QPainter Painter(Picture);
        QtCanvas Surface(Painter, 40, 30, 96, CanvasScale{Picture == &Single ? 1.0 : 2.0});
        EXPECT_EQ(Surface.Width(), 40);
        EXPECT_EQ(Surface.Height(), 30);
        Surface.SetBrushColor(Red);
        GetParam().Draw(Surface);
    }
    std::string Differing;
    for (int Y = 0; Y < 60; ++Y)
        for (int X = 0; X < 80; ++X)
            if (Double.pixel(X, Y) != Single.pixel(X / 2, Y / 2))
                Differing += " " + std::to_string(X) + "," + std::to_string(Y);
    EXPECT_EQ(Differing, "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScaledCanvasTest,
                         ::testing::Values(
                             // A one-pixel line leaves out its right or lower end at any scale.
                             ScaledCase{"ThinLines",
                                        [](Canvas& C) {
                                            C.SetPen({White, 1, PenStyle::Solid});
                                            C.MoveTo(3, 4);
                                            C.LineTo(20, 4);
                                            C.LineTo(20, 15);
                                            C.MoveTo(30, 25);
                                            C.LineTo(10, 25);
                                            C.LineTo(10, 18);
                                        }},
                             // A wider pen's band, square ends included.
                             ScaledCase{"WideLines",
                                        [](Canvas& C) {
                                            C.SetPen({White, 2, PenStyle::Solid});
                                            C.MoveTo(5, 5);
                                            C.LineTo(25, 5);
                                            C.LineTo(25, 20);
                                            C.SetPen({White, 3, PenStyle::Solid});
                                            C.MoveTo(8, 12);
                                            C.LineTo(8, 26);
                                        }},
                             ScaledCase{"Rectangles",
                                        [](Canvas& C) {
                                            C.FillClip();
                                            C.SetBrushColor(RGB(0, 0, 255));
                                            C.SetPen({White, 1, PenStyle::Solid});
                                            C.Rectangle(2, 3, 15, 12);
                                            C.SetPen({White, 2, PenStyle::Solid});
                                            C.Rectangle(20, 5, 35, 25);
                                        }}),
                         [](const ::testing::TestParamInfo<ScaledCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// Text at scale 2 is set in a face of twice the pixel size, anchored where
// the scale-1 text is, twice as far from the origin.
TEST(ScaledCanvasText, LettersAreTwiceAsHighAndStandWhereTheyDo) {
    QRect Boxes[2];
    for (int K = 0; K < 2; ++K) {
        QImage Picture(200 * (K + 1), 60 * (K + 1), QImage::Format_RGB32);
        Picture.fill(Qt::black);
        QPainter Painter(&Picture);
        QtCanvas Surface(Painter, 200, 60, 96, CanvasScale{K + 1.0});
        Surface.SetBrushColor(RGB(0, 0, 0));
        Surface.SetFont({"Arial", 12, false, false, White});
        Surface.DrawTextAt(100, 30, "Rainfall 12", TextAlign::Center);
        Surface.Flush();
        for (int Y = 0; Y < Picture.height(); ++Y)
            for (int X = 0; X < Picture.width(); ++X)
                if (qGreen(Picture.pixel(X, Y)) > 128) Boxes[K] |= QRect(X, Y, 1, 1);
    }
    ASSERT_GT(Boxes[0].height(), 8);
    EXPECT_NEAR(Boxes[1].height(), 2 * Boxes[0].height(), 2);
    EXPECT_NEAR(Boxes[1].width(), 2 * Boxes[0].width(), 4);
    EXPECT_NEAR(Boxes[1].center().x(), 2 * Boxes[0].center().x(), 2);
    EXPECT_NEAR(Boxes[1].center().y(), 2 * Boxes[0].center().y(), 2);
}

// Where a line of a pen lies at a scale, in device pixels.
TEST(CanvasScaleTest, LinesLieOnTheDevicePixelsOfTheirPixels) {
    const CanvasScale Two{2};
    EXPECT_EQ(Two.Pixels(QRect(3, 4, 2, 1)), QRect(6, 8, 4, 2));
    EXPECT_EQ(Two.PenWidth(1), 2);
    EXPECT_EQ(Two.PenWidth(0), 2);
    EXPECT_EQ(Two.PenWidth(2), 4);
    // A band of 2 covers one pixel before its line: pixel 5 is 10 and 11.
    EXPECT_EQ(Two.LineAt({5, 7}, 1), QPoint(11, 15));
    // A band of 4 covers two: the pixels 4 and 5 are 8 to 11.
    EXPECT_EQ(Two.LineAt({5, 7}, 2), QPoint(10, 14));
    // One step short at the right or lower end, whichever way the line runs.
    EXPECT_EQ(Two.ThinLineEnds({2, 3}, {6, 3}), std::pair(QPoint(5, 7), QPoint(11, 7)));
    EXPECT_EQ(Two.ThinLineEnds({6, 3}, {2, 3}), std::pair(QPoint(11, 7), QPoint(5, 7)));
    EXPECT_EQ(Two.ThinLineEnds({2, 8}, {2, 3}), std::pair(QPoint(5, 15), QPoint(5, 7)));
    const CanvasScale One{1};
    EXPECT_TRUE(One.Identity());
    EXPECT_EQ(One.LineAt({5, 7}, 3), QPoint(5, 7));
    const CanvasScale Half{1.5};
    EXPECT_EQ(Half.Pixels(QRect(1, 1, 1, 1)), QRect(QPoint(2, 2), QPoint(2, 2)));
    EXPECT_EQ(Half.PenWidth(1), 2);
}

} // namespace
} // namespace tessel
