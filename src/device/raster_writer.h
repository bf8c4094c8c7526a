#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <algorithm>
#include <limits>
#include <optional>

class QPainter;

namespace tessel {

// Writes the shapes the chart draws by the hundred thousand straight into the
// pixels of the 32-bit image a QPainter is painting on. Each call gives the
// pixels Qt's raster engine gives for the same call with an aliased, opaque,
// solid pen or brush, without its cost per call (state checks, span buffers,
// blend dispatch, outline conversion), which is most of the time of a redraw.
// The pixels are written at once, so painter calls before and after it keep
// their order on the image. Colours are opaque.
class RasterWriter {
public:
    // A writer for the painter's device when the painter draws on a 32-bit
    // RGB or ARGB image without transform, opacity, blending or a clip other
    // than one rectangle; the painter's clip at this moment holds for the
    // writer's whole life.
    static std::optional<RasterWriter> For(QPainter& Painter);

    // A line as QPainter::drawLines draws it with a one-pixel solid pen (flat
    // cap): the pixel of its right or lower end is left out, so a line to the
    // right or downwards leaves out its end pixel, one to the left or upwards
    // its start pixel; a line of no length is one pixel. The lines drawn
    // since EndLines() are one drawLines call, in which a line that reverses
    // the direction of the line before it along the same axis grows by half
    // a pixel at its start: one to the left or upwards then keeps its start
    // pixel, one to the right or downwards is sampled half a pixel earlier.
    void Line(QPoint From, QPoint To, QRgb Color);
    void EndLines() { LastDirection_ = 0; }
    // The direction of the last line of the run, which decides how the next
    // line starts: 0 after EndLines(), else one of LineDirections.
    int LineDirection() const { return LastDirection_; }
    // Goes on as after a line of Direction (0 or one of LineDirections).
    void ContinueLines(int Direction) { LastDirection_ = Direction; }
    static constexpr int LineDirections[4] = {1, 2, 4, 8};
    // The outline of QPainter::drawPolygon(Points, Count) with a one-pixel
    // solid pen: the edges in turn and the closing one, each joined to the
    // one before without a pixel twice or a gap at the corner. It ends a
    // run of lines.
    void Outline(const QPoint* Points, int Count, QRgb Color);
    // A line of a wide pen as a band: Width of those lines side by side
    // across its minor axis, from -(Width / 2) pixels off to the other side,
    // each drawn in turn, and a square of Width pixels centred likewise on
    // each end. Width is at least 1.
    void Band(QPoint From, QPoint To, int Width, QRgb Color);
    // QPainter::fillRect(Rect, Color) for a rectangle of positive size.
    void Fill(const QRect& Rect, QRgb Color);
    // QPainter::drawPolygon(Points, Count, Qt::OddEvenFill) without a pen.
    // False, drawing nothing, when a corner lies so far out that the engine
    // would cut the polygon first, or for millions of corners.
    bool FillPolygon(const QPoint* Points, int Count, QRgb Color);
    // QPainter::drawEllipse(Rect), filled with Inside and, when Outline is
    // given, outlined with a one-pixel solid pen of that colour. The outline
    // lies a pixel beyond the rectangle's right and bottom edge, the middle
    // rows of a very flat ellipse beyond its ends; the engine does not clip
    // those when the rectangle fits in the clip, the writer keeps to it.
    // False, drawing nothing, for an empty or immense rectangle, which the
    // engine draws as a path.
    bool Ellipse(const QRect& Rect, std::optional<QRgb> Outline, QRgb Inside);
    // Pixels X .. X + Length - 1 of row Y, as far as they lie in the clip.
    void Span(int X, int Length, int Y, QRgb Color);
    // Pixels X .. X + Length - 1 of row Y, all in the clip, set to Colours.
    void CopyInside(int X, int Y, const QRgb* Colours, int Length) {
        QRgb* Row = Bits_ + Stride_ * Y + X;
        // A few pixels at a time: a markers' rows are short.
        int I = 0;
        for (; I + 4 <= Length; I += 4) {
            Row[I] = Colours[I];
            Row[I + 1] = Colours[I + 1];
            Row[I + 2] = Colours[I + 2];
            Row[I + 3] = Colours[I + 3];
        }
        for (; I < Length; ++I)
            Row[I] = Colours[I];
    }
    const QRect& Device() const { return Device_; }
    // The device and the painter's clip.
    const QRect& Clip() const { return Clip_; }

private:
    RasterWriter(QRgb* Bits, qsizetype Stride, QRect Device, QRect Clip);
    bool CutToDevice(QPoint From, QPoint To, int& A1, int& B1, int& A2, int& B2);
    void Stroke(QPoint From, QPoint To, QRgb Color, bool Joined);
    void AimAt(QPoint From, QPoint To);
    void EllipseRows(const QRect& Rect, int X, int Y, int Length, std::optional<QRgb> Outline,
                     QRgb Inside);

    QRgb* Bits_;
    qsizetype Stride_;
    QRect Device_;
    QRect Clip_;  // the device and the painter's clip
    QRect Inner_; // the clip less its border pixels
    // The last line drawn since EndLines(): its direction, and for outlines
    // its last pixel (none while x is NoPixel) and whether it is nearly
    // straight.
    static constexpr int NoPixel = std::numeric_limits<int>::min();
    int LastDirection_ = 0;
    QPoint LastPixel_{NoPixel, NoPixel};
    bool LastAxisAligned_ = false;
};

} // namespace tessel
