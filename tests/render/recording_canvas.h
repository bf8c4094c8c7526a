#pragma once

#include "render/canvas.h"

#include <string>
#include <vector>

namespace tessel::test {

enum class OpKind {
    SetPen,
    SetBrush,
    SetFont,
    MoveTo,
    LineTo,
    Rectangle,
    Ellipse,
    Polygon,
    FillClip,
    Text
};

// One call on the canvas with the drawing state it ran in (after the call,
// for the Set calls).
struct CanvasOp {
    OpKind Kind = OpKind::MoveTo;
    // MoveTo: the point. LineTo: from the current position to the end.
    // Rectangle, Ellipse: the two corners. Polygon: its points. Text: anchor.
    std::vector<CanvasPoint> Points;
    std::string Text;
    TextAlign Align = TextAlign::Left;
    CanvasPen Pen;
    TColor Brush = 0;
    CanvasFont Font;

    CanvasPoint At(std::size_t I = 0) const { return Points.at(I); }
    friend bool operator==(const CanvasOp&, const CanvasOp&) = default;
};

// A canvas that draws nothing and remembers every call, for tests of
// anything drawn on a Canvas.
class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(int Width = 640, int Height = 480, int Dpi = 96);

    int Width() const override { return Width_; }
    int Height() const override { return Height_; }
    int DotsPerInch() const override { return Dpi_; }

    void SetPen(const CanvasPen& Pen) override;
    void SetBrushColor(TColor Color) override;
    void SetFont(const CanvasFont& Font) override;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    void Polygon(const std::vector<CanvasPoint>& Points) override;
    void FillClip() override;
    void DrawTextAt(int X, int Y, const std::string& Text, TextAlign Align) override;

    std::vector<CanvasOp> Ops;

    std::vector<CanvasOp> OfKind(OpKind Kind) const;
    // Every drawing call (no Set calls, no MoveTo).
    std::vector<CanvasOp> Drawn() const;
    std::vector<std::string> Texts() const;
    // The first text op with exactly this text, or null.
    const CanvasOp* FindText(const std::string& Text) const;
    // Line segments as (from, to) pairs, optionally only those in Color.
    std::vector<CanvasOp> Lines() const { return OfKind(OpKind::LineTo); }
    std::vector<CanvasOp> LinesIn(TColor Color) const;
    void Clear() { Ops.clear(); }

private:
    CanvasOp& Record(OpKind Kind);

    int Width_, Height_, Dpi_;
    CanvasPen Pen_;
    TColor Brush_ = 0xFFFFFF;
    CanvasFont Font_;
    CanvasPoint Position_;
};

} // namespace tessel::test
