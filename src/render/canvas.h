#pragma once

#include "core/colors.h"

#include <span>
#include <string>
#include <vector>

namespace tessel {

struct CanvasPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

enum class PenStyle { Solid, Dotted };
enum class TextAlign { Left, Center, Right };

struct CanvasPen {
    TColor Color = 0;
    int Width = 1;
    PenStyle Style = PenStyle::Solid;
    friend bool operator==(const CanvasPen&, const CanvasPen&) = default;
};

struct CanvasFont {
    std::string Name;
    int PointSize = 10;
    bool Bold = false;
    bool Underline = false;
    TColor Color = 0;
    friend bool operator==(const CanvasFont&, const CanvasFont&) = default;
};

// A shape of a few drawing calls around an origin, drawn at many places as
// a point marker is: what it draws at a place is its calls moved there.
struct CanvasFigure {
    enum class PartKind {
        Line,      // MoveTo the first point, LineTo the second
        Rectangle, // Rectangle with the two corners
        Ellipse,   // Ellipse in the rectangle of the two corners
        Polygon,   // Polygon of the points
    };
    struct Part {
        PartKind Kind = PartKind::Line;
        std::vector<CanvasPoint> Points;
        friend bool operator==(const Part&, const Part&) = default;
    };
    std::vector<Part> Parts;
    friend bool operator==(const CanvasFigure&, const CanvasFigure&) = default;
};

// The drawing surface of the chart and the printed tables: the screen
// bitmap, a printer page, a bitmap file or, in tests, a recording. Pixel y
// grows downwards. Closed shapes are outlined with the pen and filled with
// the brush colour.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Pixels per inch of the surface (96 for the screen, the printer's own on paper).
    virtual int DotsPerInch() const = 0;

    virtual void SetPen(const CanvasPen& Pen) = 0;
    virtual void SetBrushColor(TColor Color) = 0;
    virtual void SetFont(const CanvasFont& Font) = 0;

    virtual void MoveTo(int X, int Y) = 0;
    // A line from the current position to (X, Y), which becomes the current
    // position; like the platform's LineTo, the end pixel itself is not drawn.
    virtual void LineTo(int X, int Y) = 0;
    // Outline and fill of the rectangle with corners (X1, Y1) and (X2, Y2),
    // right and bottom edges excluded, as the platform's Rectangle.
    virtual void Rectangle(int X1, int Y1, int X2, int Y2) = 0;
    // The ellipse inscribed in that rectangle.
    virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;
    // A closed polygon, filled by the even-odd rule.
    virtual void Polygon(const std::vector<CanvasPoint>& Points) = 0;
    // Fills the whole clip rectangle (the surface) with the brush colour.
    virtual void FillClip() = 0;
    // Text as a single line, vertically centred on Y, with its left end,
    // centre or right end at X, not clipped, in the current font on an opaque
    // background of the brush colour.
    virtual void DrawTextAt(int X, int Y, const std::string& Text, TextAlign Align) = 0;

    // True when the surface writes each shape's pixels straight into a bitmap
    // with opaque colours, as the screen bitmap and the bitmap files do, so
    // that a shape painted again over itself changes nothing; drawings may
    // then leave out what would only paint pixels again.
    virtual bool WritesPixelsDirectly() const { return false; }

    // The calls of Figure moved to (X, Y), in order; its lines move the
    // current position as MoveTo and LineTo do.
    virtual void DrawFigure(const CanvasFigure& Figure, int X, int Y);
    // For Figure drawn with a pen of Pen's width and style at each of At in
    // turn, whatever is drawn in between: true for each figure whose pixels
    // the figures after it all paint again, so that it changes nothing on
    // the picture. Empty when the surface cannot tell, as on paper and in
    // vector files, where every figure is drawn. May be asked from several
    // threads at once.
    virtual std::vector<bool> FiguresDrawnOver(const CanvasFigure& Figure, const CanvasPen& Pen,
                                               std::span<const CanvasPoint> At) const;
    // In place of Figure at (X, Y) when FiguresDrawnOver found it painted
    // over: what is drawn after it (the current position, how the next line
    // starts) is as if it had been drawn.
    virtual void PassFigure(const CanvasFigure& Figure, int X, int Y);
};

} // namespace tessel
