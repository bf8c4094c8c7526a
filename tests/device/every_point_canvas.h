#pragma once

#include "device/qt_canvas.h"
#include "render/canvas.h"

#include <string>
#include <vector>

namespace tessel {

// The canvas under test, passed through but for one answer: it does not
// write its pixels directly, so the drawing draws every point as it comes,
// and every figure call by call.
class EveryPointCanvas final : public Canvas {
public:
    explicit EveryPointCanvas(QtCanvas& Inner) : Inner_(Inner) {}
    int Width() const override { return Inner_.Width(); }
    int Height() const override { return Inner_.Height(); }
    int DotsPerInch() const override { return Inner_.DotsPerInch(); }
    void SetPen(const CanvasPen& Pen) override { Inner_.SetPen(Pen); }
    void SetBrushColor(TColor Color) override { Inner_.SetBrushColor(Color); }
    void SetFont(const CanvasFont& Font) override { Inner_.SetFont(Font); }
    void MoveTo(int X, int Y) override { Inner_.MoveTo(X, Y); }
    void LineTo(int X, int Y) override { Inner_.LineTo(X, Y); }
    void Rectangle(int X1, int Y1, int X2, int Y2) override { Inner_.Rectangle(X1, Y1, X2, Y2); }
    void Ellipse(int X1, int Y1, int X2, int Y2) override { Inner_.Ellipse(X1, Y1, X2, Y2); }
    void Polygon(const std::vector<CanvasPoint>& Points) override { Inner_.Polygon(Points); }
    void FillClip() override { Inner_.FillClip(); }
    void DrawTextAt(int X, int Y, const std::string& Text, TextAlign Align) override {
        Inner_.DrawTextAt(X, Y, Text, Align);
    }
    bool WritesPixelsDirectly() const override { return false; }
    void DrawFigure(const CanvasFigure& Figure, int X, int Y) override {
        Inner_.DrawFigureByCalls(Figure, X, Y);
    }

private:
    QtCanvas& Inner_;
};

} // namespace tessel
