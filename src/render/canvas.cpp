/*
 * Replays the parts of a figure, moved to a given place, through the surface's own drawing calls,
 * and supplies the defaults for surfaces that do not work out which figures are painted over.
 */
#include "canvas.h"

namespace tessel {

void Canvas::DrawFigure(const CanvasFigure& Figure, int X, int Y) {
    const auto At = [X, Y](CanvasPoint P) { return CanvasPoint{P.X + X, P.Y + Y}; };
    std::vector<CanvasPoint> Corners;
    for (const CanvasFigure::Part& Part : Figure.Parts) {
        const std::vector<CanvasPoint>& P = Part.Points;
        switch (Part.Kind) {
        case CanvasFigure::PartKind::Line:
            // A Line, Rectangle or Ellipse part must hold at least two points.
            MoveTo(At(P[0]).X, At(P[0]).Y);
            LineTo(At(P[1]).X, At(P[1]).Y);
            break;
        case CanvasFigure::PartKind::Rectangle:
            Rectangle(At(P[0]).X, At(P[0]).Y, At(P[1]).X, At(P[1]).Y);
            break;
        case CanvasFigure::PartKind::Ellipse:
            Ellipse(At(P[0]).X, At(P[0]).Y, At(P[1]).X, At(P[1]).Y);
            break;
        case CanvasFigure::PartKind::Polygon:
            Corners.clear();
            for (const CanvasPoint Corner : P)
                Corners.push_back(At(Corner));
            Polygon(Corners);
            break;
        }
    }
}

std::vector<bool> Canvas::FiguresDrawnOver(const CanvasFigure&, const CanvasPen&,
                                           std::span<const CanvasPoint>) const {
    // There is no entry per point here, so test for empty before indexing.
    return {};
}

void Canvas::PassFigure(const CanvasFigure& Figure, int X, int Y) {
    // Drawing it in full leaves the current position as later calls expect.
    DrawFigure(Figure, X, Y);
}

} // namespace tessel
