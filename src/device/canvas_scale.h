#pragma once

#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessel {

// Device pixels to a pixel of the drawing: the chart is laid out and drawn
// in the pixels of its own measure (a window's, a picture's) and each of
// them becomes Factor device pixels across and down, so that a chart on a
// screen of double density, or a picture made at a higher resolution, is
// the chart of its own measure drawn sharper. Pixel A of the drawing covers
// the device pixels Edge(A) to Edge(A + 1) - 1.
struct CanvasScale {
    double Factor = 1;

    bool Identity() const { return Factor == 1; }
    // A whole number of device pixels to each: the drawing moved by a pixel
    // moves by that many device pixels, its pixels the same.
    bool Whole() const { return Factor >= 1 && Factor == std::floor(Factor); }
    int Edge(int A) const { return int(std::lround(A * Factor)); }
    QPoint Edge(QPoint P) const { return {Edge(P.x()), Edge(P.y())}; }
    // The device pixels of the drawing's pixels Rect.
    QRect Pixels(const QRect& Rect) const {
        return QRect(QPoint(Edge(Rect.left()), Edge(Rect.top())),
                     QPoint(Edge(Rect.right() + 1) - 1, Edge(Rect.bottom() + 1) - 1));
    }
    // The width in device pixels of a pen Width of the drawing's pixels wide.
    int PenWidth(int Width) const {
        return std::max(1, int(std::lround(std::max(Width, 1) * Factor)));
    }
    // Where a line of a pen Width wide (in the drawing's pixels) runs in
    // device pixels: a pen of W pixels covers W / 2 of them before its line
    // and the rest after, so its line sits where its band of device pixels
    // covers those of the drawing's band.
    QPoint LineAt(QPoint P, int Width) const {
        const int W = std::max(Width, 1), Device = PenWidth(Width);
        const int Shift = Device / 2 - Edge(W / 2);
        return {Edge(P.x()) + Shift, Edge(P.y()) + Shift};
    }
    // The end of a one-pixel line from From to To at which it leaves out
    // its last pixel (its right or lower end), moved one step of its major
    // axis towards the other end, in device pixels, and the other end.
    // Lines of one pixel or none keep both ends.
    std::pair<QPoint, QPoint> ThinLineEnds(QPoint From, QPoint To) const {
        const int DX = To.x() - From.x(), DY = To.y() - From.y();
        const bool Steep = std::abs(DX) < std::abs(DY);
        const int Steps = Steep ? std::abs(DY) : std::abs(DX);
        const QPoint A = LineAt(From, 1), B = LineAt(To, 1);
        if (Steps == 0) return {A, B};
        const bool ToIsLast = Steep ? DY > 0 : DX > 0;
        const QPoint Near = ToIsLast ? A : B, Far = ToIsLast ? B : A;
        const double Part = 1.0 / Steps;
        // Halves round up, the same wherever the line lies.
        const QPoint Short(int(std::floor(Far.x() + (Near.x() - Far.x()) * Part + 0.5)),
                           int(std::floor(Far.y() + (Near.y() - Far.y()) * Part + 0.5)));
        return ToIsLast ? std::pair{A, Short} : std::pair{Short, B};
    }
};

} // namespace tessel
