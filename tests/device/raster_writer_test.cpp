/*
 * Holds RasterWriter to QPainter pixel for pixel: random shapes are drawn through both, and the
 * two pictures must end up equal. A looping test calls Reset for fresh equal pictures, picks its
 * random shape, then hands Both one callback per side. Both draws and passes on to ExpectSame,
 * which reports the first differing pixel and sets Failed, ending the loop at the first bad trial.
 * The remaining tests cover polygons the writer declines, painter and writer calls taking turns on
 * one picture, and the painters that get no writer at all.
 */
#include "device/raster_writer.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tessel {
namespace {

// ExpectSame relies on 32-bit pixels in these pictures, so a row it compares is 97 * 4 = 388
// bytes.
constexpr int W = 97, H = 61;

// Two copies of one picture: one drawn on by QPainter, the other by the
// writer, each through a painter that may clip to a rectangle.
class RasterWriterTest : public ::testing::Test {
protected:
    // The fixed seed makes a failing trial come back on the next run with the same standard
    // library. Every test starts from it afresh, and an added or dropped random draw changes all
    // the trials after it.
    RasterWriterTest() : Random(20240611) {}

    // Must run before Both, which expects the pictures to be equal at the start. It does not clear
    // Failed.
    void Reset(std::optional<QRect> ClipRect) {
        Reference = QImage(W, H, QImage::Format_RGB32);
        Reference.fill(QColor(20, 40, 60));
        // Every third row gets dots five pixels apart, shifted from row to row: row 3 starts at 21
        // % 5 = 1, row 6 at 42 % 5 = 2. The colours stay within a byte, at most 96 * 2 = 192 and
        // 60 * 4 = 240.
        for (int Y = 0; Y < H; Y += 3)
            for (int X = (Y * 7) % 5; X < W; X += 5)
                Reference.setPixel(X, Y, qRgb(X * 2, Y * 4, 99));
        // Each copy has pixels of its own, so drawing on Reference changes neither Direct nor
        // Background.
        Direct = Reference.copy();
        Background = Reference.copy();
        Clip = ClipRect;
    }

    // Draws on both pictures, then fails at the first pixel they differ in.
    void Both(const std::function<void(QPainter&)>& ByPainter,
              const std::function<void(RasterWriter&)>& ByWriter, const std::string& What,
              bool PainterSpills = false) {
        {
            // The inner block ends the painter before anything reads the picture.
            QPainter P(&Reference);
            P.setRenderHint(QPainter::Antialiasing, false);
            if (Clip) P.setClipRect(*Clip);
            ByPainter(P);
        }
        {
            // The clip is set before the writer is asked for, and the writer, declared after the
            // painter, is destroyed before it.
            QPainter P(&Direct);
            if (Clip) P.setClipRect(*Clip);
            std::optional<RasterWriter> Writer = RasterWriter::For(P);
            ASSERT_TRUE(Writer.has_value());
            ByWriter(*Writer);
        }
        // Only Reference is put back to the background outside the clip. Direct is left alone, so
        // a pixel the writer put out there still fails the comparison.
        if (PainterSpills && Clip) {
            // Past the clip the writer leaves the picture as it was.
            const QRect Inside = *Clip & Reference.rect();
            for (int Y = 0; Y < H; ++Y)
                for (int X = 0; X < W; ++X)
                    if (!Inside.contains(X, Y)) Reference.setPixel(X, Y, Background.pixel(X, Y));
        }
        ExpectSame(What);
    }

    // Rows are compared whole first, and single pixels are looked at only in a row that differs.
    // It stops at the first difference, so one bad shape gives one failure and not thousands.
    void ExpectSame(const std::string& What) {
        for (int Y = 0; Y < H; ++Y) {
            const auto* A = reinterpret_cast<const QRgb*>(Reference.constScanLine(Y));
            const auto* B = reinterpret_cast<const QRgb*>(Direct.constScanLine(Y));
            if (std::memcmp(A, B, W * sizeof(QRgb)) == 0) continue;
            int X = 0;
            // Needs no bound: the row is known to differ, so some X below W ends the loop.
            while (A[X] == B[X])
                ++X;
            std::ostringstream Where;
            Where << What << " clip ";
            if (Clip)
                Where << Clip->x() << ',' << Clip->y() << ' ' << Clip->width() << 'x'
                      << Clip->height();
            else
                Where << "none";
            ADD_FAILURE() << Where.str() << ": pixel " << X << ',' << Y << " is " << std::hex
                          << B[X] << ", QPainter made it " << A[X];
            // Google Test carries on after ADD_FAILURE, so the trial loops need this flag to stop.
            Failed = true;
            return;
        }
    }

    // Both ends are included, and Low must not exceed High.
    int Uniform(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); }
    QRgb Colour() { return qRgb(Uniform(0, 255), Uniform(0, 255), Uniform(0, 255)); }

    // A point near the picture, far beyond it or anywhere an int reaches.
    QPoint AnyPoint(int Range) {
        // Range 0 reaches three or so pixels past each edge. The widest range stops at 2000000000,
        // below the int limit of 2147483647, which leaves room to shift a point by a few pixels.
        switch (Range) {
        case 0:
            return {Uniform(-3, W + 3), Uniform(-3, H + 3)};
        case 1:
            return {Uniform(-400, 400), Uniform(-400, 400)};
        default:
            return {Uniform(-2000000000, 2000000000), Uniform(-2000000000, 2000000000)};
        }
    }

    // One time in four there is no clip. The others start inside the picture and may run past its
    // right and bottom edges, or may start left of or above it, or are one to three pixels a side.
    // The second kind can miss the picture altogether: x -20 with width 5 ends at -16, and then
    // nothing may be drawn.
    std::optional<QRect> AnyClip() {
        switch (Uniform(0, 3)) {
        case 0:
            return std::nullopt;
        case 1:
            return QRect(Uniform(0, W / 2), Uniform(0, H / 2), Uniform(1, W), Uniform(1, H));
        case 2:
            return QRect(Uniform(-20, 20), Uniform(-20, 20), Uniform(1, 2 * W), Uniform(1, 2 * H));
        default:
            return QRect(Uniform(0, W - 1), Uniform(0, H - 1), Uniform(1, 3), Uniform(1, 3));
        }
    }

    // Cap and join are set because a QPen starts out with a square cap and a bevel join. The
    // expected pixels of lines, bands and outlines all come from this pen.
    static QPen OnePixel(QRgb Colour) {
        QPen Pen{QColor(Colour)};
        Pen.setWidth(1);
        Pen.setCapStyle(Qt::FlatCap);
        Pen.setJoinStyle(Qt::MiterJoin);
        return Pen;
    }

    std::string Describe(const std::vector<QPoint>& Points) {
        std::ostringstream S;
        for (const QPoint& P : Points)
            S << '(' << P.x() << ',' << P.y() << ')';
        return S.str();
    }

    std::mt19937 Random;
    // Reference is what QPainter made, Direct what the writer made, and Background the picture as
    // Reset left it.
    QImage Reference, Direct, Background;
    std::optional<QRect> Clip;
    bool Failed = false;
};

TEST_F(RasterWriterTest, OnePixelLinesHaveThePaintersPixels) {
    for (int Trial = 0; Trial < 6000 && !Failed; ++Trial) {
        Reset(Trial % 3 == 0 ? std::nullopt : AnyClip());
        QPoint From = AnyPoint(Trial % 4 == 3 ? 1 : 0);
        // Only this end can be about 2000000000 away. The other stays within 400, so the
        // difference between the two still fits an int.
        QPoint To = AnyPoint(Trial % 5 == 4 ? 2 : Trial % 4 == 2 ? 1 : 0);
        // Very short lines, among them the line from a point to itself.
        if (Trial % 7 == 0) To = From + QPoint(Uniform(-2, 2), Uniform(-2, 2));
        // Swapping lets the far point be the start too, as a line drawn backwards need not be
        // assumed to cover the same pixels.
        if (Trial % 2) std::swap(From, To);
        // Drawn once outside the callbacks, since a draw inside each would give the two sides
        // different colours.
        const QRgb C = Colour();
        Both(
            [&](QPainter& P) {
                P.setPen(OnePixel(C));
                P.drawLine(From, To);
            },
            [&](RasterWriter& R) { R.Line(From, To, C); }, "line " + Describe({From, To}));
    }
}

TEST_F(RasterWriterTest, LinesUntilEndLinesAreOneDrawLinesCall) {
    // Runs of lines in one colour each, over the runs before: polylines that
    // turn back and forth, and loose lines.
    for (int Trial = 0; Trial < 400 && !Failed; ++Trial) {
        Reset(Trial % 2 ? AnyClip() : std::nullopt);
        std::vector<std::vector<QLine>> Runs(3);
        std::vector<QRgb> Colours;
        for (std::vector<QLine>& Run : Runs) {
            QPoint At = AnyPoint(0);
            for (int I = 0; I < 30; ++I) {
                // Two of the thirty lines, at I = 10 and 21, head far outside the picture, unless
                // the short steps below replace them.
                QPoint Next = I % 11 == 10 ? AnyPoint(1) : AnyPoint(0);
                if (Trial % 3 == 0) Next = At + QPoint(Uniform(-6, 6), Uniform(-6, 6));
                Run.emplace_back(At, Next);
                // Normally the next line starts where this one ended. Every fourth trial starts it
                // anywhere, which gives the loose lines.
                At = Trial % 4 == 1 ? AnyPoint(0) : Next;
            }
            Colours.push_back(Colour());
        }
        std::vector<QPoint> Ends;
        for (const QLine& L : Runs[0])
            Ends.push_back(L.p1());
        Both(
            [&](QPainter& P) {
                for (std::size_t R = 0; R < Runs.size(); ++R) {
                    P.setPen(OnePixel(Colours[R]));
                    P.drawLines(Runs[R].data(), int(Runs[R].size()));
                }
            },
            [&](RasterWriter& W) {
                for (std::size_t R = 0; R < Runs.size(); ++R) {
                    // Called before the first run as well, so it must also work with no line
                    // before it. Within a run it is not called, as the run stands for a single
                    // drawLines.
                    W.EndLines();
                    for (const QLine& L : Runs[R])
                        W.Line(L.p1(), L.p2(), Colours[R]);
                }
            },
            "runs starting " + Describe(Ends));
    }
}

TEST_F(RasterWriterTest, BandsAreTheirLinesAndEndSquares) {
    // Polylines of wide pens, near and across the edges, turning back and forth.
    for (int Trial = 0; Trial < 1500 && !Failed; ++Trial) {
        Reset(Trial % 2 ? AnyClip() : std::nullopt);
        // An even pen has its extra pixel on the upper or left side: width 4 covers offsets -2 to
        // 1, width 5 covers -2 to 2.
        const int Width = Uniform(2, 5), Low = -(Width / 2);
        std::vector<QPoint> Points{AnyPoint(0)};
        // Far points come only at I = 5 and 11, never next to each other, so the coordinate
        // differences taken below fit an int.
        for (int I = 0; I < 12; ++I)
            Points.push_back(Trial % 3 ? Points.back() + QPoint(Uniform(-5, 5), Uniform(-5, 5))
                                       : AnyPoint(I % 6 == 5 ? 1 + Trial % 2 : 0));
        const QRgb C = Colour();
        Both(
            [&](QPainter& P) {
                std::vector<QLine> Lines;
                for (std::size_t I = 1; I < Points.size(); ++I) {
                    const QPoint From = Points[I - 1], To = Points[I];
                    // A line at exactly 45 degrees counts as flat, so its copies are stacked
                    // vertically.
                    const bool Flat = std::abs(To.x() - From.x()) >= std::abs(To.y() - From.y());
                    for (int K = Low; K < Low + Width; ++K) {
                        const QPoint Shift = Flat ? QPoint(0, K) : QPoint(K, 0);
                        Lines.emplace_back(From + Shift, To + Shift);
                    }
                    // Both ends of every segment get a square: with width 4, the one at (10,10)
                    // covers 8 to 11 each way. All is one opaque colour, so squares and lines may
                    // be drawn in either order.
                    for (const QPoint End : {From, To})
                        P.fillRect(QRect(End + QPoint(Low, Low), QSize(Width, Width)), QColor(C));
                }
                P.setPen(OnePixel(C));
                P.drawLines(Lines.data(), int(Lines.size()));
            },
            [&](RasterWriter& R) {
                for (std::size_t I = 1; I < Points.size(); ++I)
                    R.Band(Points[I - 1], Points[I], Width, C);
            },
            "bands of " + std::to_string(Width) + " " + Describe(Points));
    }
}

TEST_F(RasterWriterTest, FilledRectanglesHaveThePaintersPixels) {
    for (int Trial = 0; Trial < 3000 && !Failed; ++Trial) {
        Reset(Trial % 2 ? AnyClip() : std::nullopt);
        const QPoint Corner = AnyPoint(Trial % 5 == 4 ? 1 : 0);
        // Every third trial allows widths up to 300, about three times the picture. Sizes start at
        // 1, so the rectangle is never empty.
        const QRect Rect(Corner, QSize(Uniform(1, Trial % 3 ? 12 : 300), Uniform(1, 40)));
        const QRgb C = Colour();
        Both([&](QPainter& P) { P.fillRect(Rect, QColor(C)); },
             [&](RasterWriter& R) { R.Fill(Rect, C); },
             "rectangle " + Describe({Rect.topLeft(), Rect.bottomRight()}));
    }
}

TEST_F(RasterWriterTest, EvenOddPolygonsHaveThePaintersPixels) {
    for (int Trial = 0; Trial < 6000 && !Failed; ++Trial) {
        Reset(Trial % 3 ? AnyClip() : std::nullopt);
        // Markers a few pixels across, and large shapes crossing the picture.
        const bool Marker = Trial % 4 != 0;
        const QPoint Centre = AnyPoint(0);
        // Corners lie up to Size away on either side, so a marker spans at most 25 pixels.
        const int Size = Uniform(1, 12);
        std::vector<QPoint> Points;
        const int Count = Uniform(3, Marker ? 5 : 9);
        for (int I = 0; I < Count; ++I)
            Points.push_back(Marker ? Centre + QPoint(Uniform(-Size, Size), Uniform(-Size, Size))
                                    : AnyPoint(Trial % 8 == 4 ? 1 : 0));
        const QRgb C = Colour();
        Both(
            [&](QPainter& P) {
                P.setPen(Qt::NoPen);
                P.setBrush(QColor(C));
                // Random corners often make the sides cross, and areas enclosed an even number of
                // times must stay unfilled.
                P.drawPolygon(Points.data(), int(Points.size()), Qt::OddEvenFill);
            },
            [&](RasterWriter& R) {
                // Corners here stay within 400 of the origin, and for these the writer has to
                // accept the polygon, not decline it.
                EXPECT_TRUE(R.FillPolygon(Points.data(), int(Points.size()), C));
            },
            "polygon " + Describe(Points));
    }
}

TEST_F(RasterWriterTest, OutlinedPolygonsHaveThePaintersPixels) {
    for (int Trial = 0; Trial < 6000 && !Failed; ++Trial) {
        Reset(Trial % 3 ? AnyClip() : std::nullopt);
        const bool Marker = Trial % 4 != 0;
        const QPoint Centre = AnyPoint(0);
        const int Size = Uniform(1, 12);
        std::vector<QPoint> Points;
        // Starts at two corners, so an outline that goes out and back along one line is covered,
        // filled or not.
        const int Count = Uniform(2, Marker ? 5 : 9);
        for (int I = 0; I < Count; ++I)
            Points.push_back(Marker ? Centre + QPoint(Uniform(-Size, Size), Uniform(-Size, Size))
                                    : AnyPoint(Trial % 8 == 4 ? 1 : 0));
        // Corners repeated, as markers of no size have them.
        if (Trial % 9 == 0) Points.insert(Points.begin() + 1, Points[0]);
        // Large shapes come on multiples of 4, which are even, so only markers are ever filled
        // here.
        const bool Filled = Trial % 2;
        const QRgb Pen = Colour(), Brush = Colour();
        Both(
            [&](QPainter& P) {
                P.setPen(OnePixel(Pen));
                if (Filled)
                    P.setBrush(QColor(Brush));
                else
                    P.setBrush(Qt::NoBrush);
                P.drawPolygon(Points.data(), int(Points.size()), Qt::OddEvenFill);
            },
            [&](RasterWriter& R) {
                // The fill comes first because drawPolygon lays its outline over the fill. The
                // other order would paint over the inner half of the outline.
                if (Filled) {
                    EXPECT_TRUE(R.FillPolygon(Points.data(), int(Points.size()), Brush));
                }
                // The points do not repeat the first corner at the end. drawPolygon joins last to
                // first, so Outline has to do so as well.
                R.Outline(Points.data(), int(Points.size()), Pen);
            },
            std::string(Filled ? "filled " : "") + "outline " + Describe(Points));
    }
}

// Declining must also leave the picture untouched: Reference is not drawn on here, so any pixel
// written before the refusal shows up.
TEST_F(RasterWriterTest, PolygonsFarOutAreLeftToThePainter) {
    Reset(std::nullopt);
    const std::vector<QPoint> Far{{10, 10}, {40, 10}, {30, 40000000}};
    QPainter P(&Direct);
    std::optional<RasterWriter> Writer = RasterWriter::For(P);
    ASSERT_TRUE(Writer);
    EXPECT_FALSE(Writer->FillPolygon(Far.data(), 3, qRgb(1, 2, 3)));
    P.end();
    ExpectSame("far polygon");
}

TEST_F(RasterWriterTest, EllipsesHaveThePaintersPixels) {
    for (int Trial = 0; Trial < 4000 && !Failed; ++Trial) {
        Reset(Trial % 3 ? AnyClip() : std::nullopt);
        // Moved up and left by 6, so that small ellipses often cross the top and left edges too.
        const QPoint Corner = AnyPoint(0) - QPoint(6, 6);
        // Every fifth trial may give up to 140 by 90, larger than the picture. Sizes down to 1
        // cover ellipses that shrink to a line or a dot.
        const QRect Rect(Corner,
                         QSize(Uniform(1, Trial % 5 ? 24 : 140), Uniform(1, Trial % 5 ? 24 : 90)));
        const bool Outlined = Trial % 2;
        const QRgb Outline = Colour(), Inside = Colour();
        Both(
            [&](QPainter& P) {
                if (Outlined)
                    P.setPen(OnePixel(Outline));
                else
                    P.setPen(Qt::NoPen);
                P.setBrush(QColor(Inside));
                P.drawEllipse(Rect);
            },
            [&](RasterWriter& R) {
                EXPECT_TRUE(R.Ellipse(Rect, Outlined ? std::optional<QRgb>(Outline) : std::nullopt,
                                      Inside));
            },
            "ellipse " + Describe({Rect.topLeft(), Rect.bottomRight()}) +
                (Outlined ? " outlined" : ""),
            // The engine clips an ellipse only when its rectangle reaches past
            // the clip, and the outline lies a pixel beyond it, a flat one's
            // middle rows further.
            true);
    }
}

TEST_F(RasterWriterTest, PainterCallsAfterwardsSeeTheWrittenPixels) {
    // A translucent fill blends with what lies below it, so it shows whether
    // the painter reads the pixels the writer has just written.
    Reset(std::nullopt);
    const QRect Under(10, 10, 40, 30), Over(20, 5, 40, 40);
    const QColor Glass(200, 10, 10, 128);
    {
        QPainter P(&Reference);
        P.fillRect(Under, QColor(qRgb(0, 200, 0)));
        P.fillRect(Over, Glass);
        P.fillRect(QRect(30, 20, 5, 5), QColor(qRgb(0, 0, 255)));
    }
    {
        QPainter P(&Direct);
        // The writer stays in use across the painter's own call, so the test covers the change
        // from writer to painter and back.
        std::optional<RasterWriter> Writer = RasterWriter::For(P);
        ASSERT_TRUE(Writer);
        Writer->Fill(Under, qRgb(0, 200, 0));
        P.fillRect(Over, Glass);
        Writer->Fill(QRect(30, 20, 5, 5), qRgb(0, 0, 255));
    }
    ExpectSame("translucent fill over written pixels");
    // Pixel (25,15) lies in both Under and Over. Half-transparent red over green gives about
    // (100,105,5), so plain green would mean the glass is missing and the glass colour itself that
    // it did not blend.
    EXPECT_NE(Direct.pixel(25, 15), qRgb(0, 200, 0));
    EXPECT_NE(Direct.pixel(25, 15), Glass.rgb());
}

// Only the answer of For matters, so the images are never filled. Each painter has its own block
// because an image takes one active painter at a time, and Rgb is used repeatedly.
TEST_F(RasterWriterTest, OnlyPlainThirtyTwoBitImagesGetAWriter) {
    QImage Rgb(8, 8, QImage::Format_RGB32), Argb(8, 8, QImage::Format_ARGB32),
        Packed(8, 8, QImage::Format_RGB888);
    {
        QPainter P(&Rgb);
        EXPECT_TRUE(RasterWriter::For(P));
    }
    {
        QPainter P(&Argb);
        EXPECT_TRUE(RasterWriter::For(P));
    }
    {
        QPainter P(&Packed);
        EXPECT_FALSE(RasterWriter::For(P));
    }
    {
        QPainter P(&Rgb);
        // A shift by one whole pixel is already enough to be refused.
        P.translate(1, 0);
        EXPECT_FALSE(RasterWriter::For(P));
    }
    {
        QPainter P(&Rgb);
        P.setOpacity(0.5);
        EXPECT_FALSE(RasterWriter::For(P));
    }
    {
        QPainter P(&Rgb);
        // Two squares with a gap between them cannot be given as one clip rectangle.
        P.setClipRegion(QRegion(0, 0, 2, 2) + QRegion(4, 4, 2, 2));
        EXPECT_FALSE(RasterWriter::For(P));
    }
}

} // namespace
} // namespace tessel
