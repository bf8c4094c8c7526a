#include "device/qt_canvas.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>

namespace tessel {
namespace {

constexpr TColor Blue = RGB(0, 0, 255), Red = RGB(255, 0, 0), White = RGB(255, 255, 255),
                 Green = RGB(0, 255, 0);

TColor At(const QImage& Image, int X, int Y) {
    const QRgb P = Image.pixel(X, Y);
    return RGB(std::uint8_t(qRed(P)), std::uint8_t(qGreen(P)), std::uint8_t(qBlue(P)));
}

// A picture filled with blue, drawn on through a QtCanvas at 96 dpi.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() : Image(80, 60, QImage::Format_RGB32) { Image.fill(ToQColor(Blue)); }

    template <class Draw> void Paint(Draw&& F) {
        QPainter Painter(&Image);
        QtCanvas C(Painter, 96);
        C.SetPen({Red, 1, PenStyle::Solid});
        C.SetBrushColor(Green);
        F(C);
    }
    // The pixels of row Y from 0 to N - 1: '#' red, 'o' green, '.' blue.
    std::string Row(int Y, int N) const {
        std::string S;
        for (int X = 0; X < N; ++X) {
            const TColor C = At(Image, X, Y);
            S += C == Red ? '#' : C == Green ? 'o' : C == Blue ? '.' : '?';
        }
        return S;
    }
    std::string Column(int X, int N) const {
        std::string S;
        for (int Y = 0; Y < N; ++Y) {
            const TColor C = At(Image, X, Y);
            S += C == Red ? '#' : C == Green ? 'o' : C == Blue ? '.' : '?';
        }
        return S;
    }
    // The bounding box of every pixel that is not blue.
    QRect Painted() const {
        QRect Box;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                if (At(Image, X, Y) != Blue) Box |= QRect(X, Y, 1, 1);
        return Box;
    }

    QImage Image;
};

TEST_F(CanvasTest, SizeIsTheDeviceOrTheGivenPart) {
    QPainter Painter(&Image);
    QtCanvas Whole(Painter, 96);
    EXPECT_EQ(Whole.Width(), 80);
    EXPECT_EQ(Whole.Height(), 60);
    QtCanvas Part(Painter, 30, 20, 300);
    EXPECT_EQ(Part.Width(), 30);
    EXPECT_EQ(Part.Height(), 20);
    EXPECT_EQ(Part.DotsPerInch(), 300);
}

TEST_F(CanvasTest, LineToLeavesOutItsEndPixelAndMovesOn) {
    Paint([](Canvas& C) {
        C.MoveTo(2, 1);
        C.LineTo(8, 1); // row 1: x 2..7
        C.LineTo(8, 6); // column 8: y 1..5
        C.MoveTo(20, 3);
        C.LineTo(20, 3); // nothing
    });
    EXPECT_EQ(Row(1, 11), "..#######..");
    EXPECT_EQ(Column(8, 8), ".#####..");
    EXPECT_EQ(At(Image, 20, 3), Blue);
}

TEST_F(CanvasTest, DottedPenIsThreeOnThreeOffAndWidePensAreSolid) {
    Paint([](Canvas& C) {
        C.SetPen({Red, 1, PenStyle::Dotted});
        C.MoveTo(0, 1);
        C.LineTo(20, 1);
        C.SetPen({Red, 3, PenStyle::Dotted});
        C.MoveTo(2, 10);
        C.LineTo(18, 10);
    });
    EXPECT_EQ(Row(1, 21), "###...###...###...##.");
    EXPECT_EQ(Row(10, 20).substr(2, 16), std::string(16, '#'));
}

TEST_F(CanvasTest, WidePensDrawBandsOfTheirWidthWithSquareEnds) {
    Paint([](Canvas& C) {
        C.SetPen({Red, 2, PenStyle::Solid});
        C.MoveTo(4, 5);
        C.LineTo(12, 5);
        C.LineTo(12, 9);
        C.SetPen({Red, 3, PenStyle::Solid});
        C.MoveTo(20, 20);
        C.LineTo(30, 24);
    });
    EXPECT_EQ(Column(8, 8), "....##..");
    EXPECT_EQ(Row(5, 16), "...##########...");
    EXPECT_EQ(Row(7, 16), "...........##...");
    EXPECT_EQ(Column(12, 11), "....######.");
    // Three pixels across a flat line, everywhere along it.
    for (int X = 20; X <= 30; ++X) {
        int Across = 0;
        for (int Y = 16; Y < 28; ++Y)
            Across += At(Image, X, Y) == Red ? 1 : 0;
        EXPECT_GE(Across, 3) << X;
        EXPECT_LE(Across, 4) << X;
    }
}

TEST_F(CanvasTest, RectangleExcludesItsRightAndBottomEdge) {
    Paint([](Canvas& C) {
        C.Rectangle(2, 2, 8, 6);
        C.Rectangle(20, 6, 14, 2); // corners in either order
        C.Rectangle(30, 2, 30, 9); // no width: nothing
        C.Rectangle(40, 2, 41, 5); // one pixel wide: outline only
    });
    EXPECT_EQ(Row(1, 10), "..........");
    EXPECT_EQ(Row(2, 10), "..######..");
    EXPECT_EQ(Row(3, 10), "..#oooo#..");
    EXPECT_EQ(Row(5, 10), "..######..");
    EXPECT_EQ(Row(6, 10), "..........");
    EXPECT_EQ(Row(3, 22).substr(12), "..#oooo#..");
    EXPECT_EQ(Column(30, 12), std::string(12, '.'));
    EXPECT_EQ(Column(40, 7), "..###..");
    EXPECT_EQ(At(Image, 41, 3), Blue);
}

TEST_F(CanvasTest, WidePenRectangleIsOutlinedAndFilled) {
    Paint([](Canvas& C) {
        C.SetPen({Red, 2, PenStyle::Solid});
        C.Rectangle(10, 10, 30, 30);
    });
    EXPECT_EQ(At(Image, 20, 20), Green);
    EXPECT_EQ(At(Image, 10, 20), Red);
    EXPECT_EQ(At(Image, 20, 10), Red);
    const QRect Box = Painted();
    EXPECT_LE(std::abs(Box.left() - 10), 1);
    EXPECT_LE(std::abs(Box.right() - 29), 1);
}

TEST_F(CanvasTest, EllipseStaysInsideItsBoundingRectangle) {
    Paint([](Canvas& C) { C.Ellipse(10, 10, 31, 21); });
    EXPECT_EQ(Painted(), QRect(QPoint(10, 10), QPoint(30, 20)));
    EXPECT_EQ(At(Image, 20, 15), Green);
    EXPECT_EQ(At(Image, 10, 15), Red);
    EXPECT_EQ(At(Image, 11, 11), Blue); // the corner is outside the ellipse
}

TEST_F(CanvasTest, PolygonsFillByTheEvenOddRule) {
    Paint([](Canvas& C) {
        // A five-pointed star drawn in one stroke: its centre is wound twice.
        C.Polygon({{40, 2}, {52, 40}, {20, 16}, {60, 16}, {28, 40}});
        // Hourglass marker (kind 12): two triangles meeting at the centre.
        C.Polygon({{2, 50}, {16, 50}, {2, 36}, {16, 36}});
    });
    EXPECT_EQ(At(Image, 40, 24), Blue); // centre of the star: even
    EXPECT_EQ(At(Image, 40, 8), Green); // a point of the star: odd
    EXPECT_EQ(At(Image, 9, 39), Green); // upper triangle of the hourglass
    EXPECT_EQ(At(Image, 9, 47), Green); // lower triangle
    EXPECT_EQ(At(Image, 3, 43), Blue);  // beside the waist
    EXPECT_EQ(At(Image, 40, 2), Red);   // the outline in the pen
}

TEST_F(CanvasTest, FillClipCoversTheWholeSurface) {
    Paint([](Canvas& C) {
        C.SetBrushColor(White);
        C.FillClip();
    });
    EXPECT_EQ(Painted(), QRect(0, 0, 80, 60));
    EXPECT_EQ(At(Image, 0, 0), White);
    EXPECT_EQ(At(Image, 79, 59), White);
}

struct FontCase {
    int PointSize, Dpi, PixelSize;
};

TEST(QtFontTest, PointsBecomePixelsAtTheSurfaceResolution) {
    // Rounded to the nearest pixel, halves upwards: 10 pt at 300 dpi is 41.67.
    for (const FontCase& C : {FontCase{12, 96, 16}, FontCase{12, 300, 50}, FontCase{10, 300, 42},
                              FontCase{9, 96, 12}, FontCase{3, 60, 3}, FontCase{0, 96, 1}}) {
        const QFont F = QtCanvas::QtFont({"Arial", C.PointSize, false, false, 0}, C.Dpi);
        EXPECT_EQ(F.pixelSize(), C.PixelSize) << C.PointSize << " pt at " << C.Dpi;
    }
}

TEST(QtFontTest, TheFullNameOfABoldFaceMeansItsFamilyInBold) {
    const QFont Bold = QtCanvas::QtFont({"Times New Roman Bold", 12, false, false, 0}, 96);
    EXPECT_TRUE(Bold.bold());
    EXPECT_EQ(Bold.family(), "Times New Roman");
    // fontconfig stands Liberation Serif in for it (fonts-liberation).
    EXPECT_EQ(QFontInfo(Bold).family(), "Liberation Serif");
    const QFont Narrow = QtCanvas::QtFont({"Arial Narrow", 10, false, true, 0}, 300);
    EXPECT_FALSE(Narrow.bold());
    EXPECT_TRUE(Narrow.underline());
    EXPECT_EQ(QFontInfo(Narrow).family(), "Liberation Sans Narrow");
}

struct AnchorCase {
    TextAlign Align;
    int Left; // of the background, relative to the anchor, in text widths
};

TEST_F(CanvasTest, TextIsCentredOnYAndAnchoredAtXOnTheBrushColour) {
    const CanvasFont Font{"Arial", 12, false, false, White};
    const QFontMetrics M(QtCanvas::QtFont(Font, 96), &Image);
    const int W = M.horizontalAdvance("Tg"), H = M.height();
    ASSERT_GT(W, 4);
    for (TextAlign Align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        Image.fill(ToQColor(Blue));
        Paint([&](Canvas& C) {
            C.SetFont(Font);
            C.DrawTextAt(40, 30, "Tg", Align);
        });
        const int Left = Align == TextAlign::Left     ? 40
                         : Align == TextAlign::Center ? 40 - W / 2
                                                      : 40 - W;
        EXPECT_EQ(Painted(), QRect(Left, 30 - H / 2, W, H)) << int(Align);
        // Corners of the cell show the brush colour, the glyphs the font colour.
        EXPECT_EQ(At(Image, Left, 30 - H / 2), Green);
        EXPECT_EQ(At(Image, Left + W - 1, 30 - H / 2 + H - 1), Green);
        // The stem of the T crosses the middle row in (antialiased) white.
        int Glyph = 0;
        for (int X = Left; X < Left + W; ++X)
            Glyph += GreenOf(At(Image, X, 30)) == 255 && RedOf(At(Image, X, 30)) > 128 ? 1 : 0;
        EXPECT_GE(Glyph, 1);
    }
}

TEST_F(CanvasTest, TextRunsPastTheSurfaceUnclippedAndEmptyTextDrawsNothing) {
    const CanvasFont Font{"Arial", 12, false, false, White};
    const int H = QFontMetrics(QtCanvas::QtFont(Font, 96), &Image).height();
    Paint([&](Canvas& C) {
        C.SetFont(Font);
        C.DrawTextAt(70, 30, "A long title", TextAlign::Left);
        C.DrawTextAt(20, 10, "", TextAlign::Center);
    });
    EXPECT_EQ(Painted(), QRect(70, 30 - H / 2, 10, H));
}

// A font that differs in its colour alone keeps the face, and draws in the
// new colour; one that differs in size is a new face.
TEST_F(CanvasTest, TextTakesEachNewFontsColourAndSize) {
    const CanvasFont Font{"Arial", 12, false, false, White};
    CanvasFont InRed = Font;
    CanvasFont Larger = Font;
    InRed.Color = Red;
    Larger.PointSize = 20;
    const auto Reds = [&] {
        int N = 0;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                N += RedOf(At(Image, X, Y)) > 128 && GreenOf(At(Image, X, Y)) < 128;
        return N;
    };
    Paint([&](Canvas& C) {
        C.SetFont(Font);
        C.SetFont(InRed);
        C.DrawTextAt(5, 30, "HH", TextAlign::Left);
    });
    EXPECT_GT(Reds(), 4);
    for (const CanvasFont* Last : {&Font, static_cast<const CanvasFont*>(&Larger)}) {
        Image.fill(ToQColor(Blue));
        Paint([&](Canvas& C) {
            C.SetFont(Font);
            C.SetFont(*Last);
            C.DrawTextAt(5, 30, "HH", TextAlign::Left);
        });
        const int H = QFontMetrics(QtCanvas::QtFont(*Last, 96), &Image).height();
        EXPECT_EQ(Painted().height(), H) << Last->PointSize;
    }
}

TEST_F(CanvasTest, UnderlinedTextDrawsItsUnderlineAcrossTheCell) {
    const CanvasFont Font{"Arial", 14, false, true, White};
    const QFontMetrics M(QtCanvas::QtFont(Font, 96), &Image);
    const int W = M.horizontalAdvance("oooo"), Top = 30 - M.height() / 2;
    Paint([&](Canvas& C) {
        C.SetFont(Font);
        C.DrawTextAt(10, 30, "oooo", TextAlign::Left);
    });
    // Below the baseline only the underline is white, in one run.
    int Longest = 0;
    for (int Y = Top + M.ascent() + 1; Y < Top + M.height(); ++Y) {
        int Run = 0;
        for (int X = 10; X < 10 + W; ++X)
            Run += At(Image, X, Y) == White ? 1 : 0;
        Longest = std::max(Longest, Run);
    }
    EXPECT_GE(Longest, W - 3);
}

TEST(TextTest, ValidUtf8IsDecodedAndOtherBytesAreLatin1) {
    EXPECT_EQ(ToQString("Temp \xC2\xB0"
                        "C"),
              QString::fromUtf8("Temp \xC2\xB0"
                                "C"));
    EXPECT_EQ(ToQString("Temp \xB0"
                        "C"),
              QString("Temp ") + QChar(0xB0) + "C");
    EXPECT_EQ(ToQColor(RGB(1, 2, 3)), QColor(1, 2, 3));
}

} // namespace
} // namespace tessel
