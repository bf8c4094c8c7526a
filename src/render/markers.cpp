/*
 * Builds each point marker as a list of lines, rectangles, polygons or an ellipse around the
 * origin, and places it by handing the canvas the figure with a position. As the figure holds no
 * position, one built for a series serves all its points.
 */
#include "markers.h"

#include <vector>

namespace tessel {

CanvasFigure MarkerFigure(int Kind, int S, MarkerForm Form) {
    using Kinds = CanvasFigure::PartKind;
    CanvasFigure F;
    const auto Line = [&](int X1, int Y1, int X2, int Y2) {
        F.Parts.push_back({Kinds::Line, {{X1, Y1}, {X2, Y2}}});
    };
    const auto Rectangle = [&](int X1, int Y1, int X2, int Y2) {
        F.Parts.push_back({Kinds::Rectangle, {{X1, Y1}, {X2, Y2}}});
    };
    const auto Polygon = [&](std::vector<CanvasPoint> Corners) {
        F.Parts.push_back({Kinds::Polygon, std::move(Corners)});
    };
    const auto Circle = [&] { F.Parts.push_back({Kinds::Ellipse, {{-S, -S}, {S, S}}}); };
    // Corners lie on a 3 x 3 grid of -S, 0 and S, with T negative because rows grow downwards.
    const int X = 0, Y = 0, L = -S, R = S, T = -S, B = S;
    switch (Kind) {
    case 1:
        Line(L, T, R, B);
        Line(R, T, L, B);
        break;
    case 2:
        if (Form == MarkerForm::Monochrome)
            Polygon({{L, T}, {R, T}, {R, Y}, {X, B}, {L, Y}});
        else
            Circle();
        break;
    case 3:
        Polygon({{L, B}, {R, B}, {X, T}});
        break;
    case 4:
        Rectangle(L, T, R, B);
        break;
    case 5:
        Polygon({{L, Y}, {X, T}, {R, Y}, {X, B}});
        break;
    case 6:
        Line(L, Y, R, Y);
        Line(X, T, X, B);
        break;
    case 7:
        Rectangle(L, T, X, Y);
        Rectangle(X, Y, R, B);
        break;
    case 8:
        Polygon({{L, T}, {R, T}, {X, B}});
        break;
    case 9:
        Polygon({{L, Y}, {X, T}, {R, Y}, {R, B}, {L, B}});
        break;
    case 10:
        Line(L, T, R, T);
        Line(L, B, R, B);
        Line(X, T, X, B);
        break;
    case 11:
        // The corner order makes the outline cross itself at the centre: two triangles, standing
        // on the left and right sides. Sorting the corners would turn it into a plain square.
        Polygon({{L, B}, {L, T}, {R, B}, {R, T}});
        break;
    case 12:
        // The same crossing turned by 90 degrees, with the triangles on the top and bottom sides.
        Polygon({{L, B}, {R, B}, {L, T}, {R, T}});
        break;
    case 13:
        // Crosses at the centre too, filling the upper left and lower right quarters with
        // triangles; kind 14 fills the other two.
        Polygon({{L, Y}, {R, Y}, {X, B}, {X, T}});
        break;
    case 14:
        Polygon({{L, Y}, {R, Y}, {X, T}, {X, B}});
        break;
    case 15:
        Line(L, T, L, B);
        Line(R, T, R, B);
        Line(L, Y, R, Y);
        break;
    case 16:
        Rectangle(X, T, R, Y);
        Rectangle(L, Y, X, B);
        break;
    case 17:
        Line(L, T, L, B);
        Line(R, B, L, B);
        Line(R, B, R, T);
        break;
    case 18:
        Line(L, T, R, T);
        Line(L, B, R, T);
        Line(L, B, R, B);
        break;
    case 19:
        Line(L, T, R, T);
        Line(L, T, R, B);
        Line(L, B, R, B);
        break;
    case 20:
        Line(L, B, L, T);
        Line(R, T, L, T);
        Line(R, T, R, B);
        break;
    case 21:
        Line(L, T, R, T);
        Line(R, B, R, T);
        Line(R, B, L, B);
        break;
    // Zero, negative numbers and those above 21 end here.
    default:
        Circle();
        break;
    }
    return F;
}

// Builds the figure anew at each call, so a loop over many points does better to keep one
// MarkerFigure.
void DrawMarker(Canvas& C, int X, int Y, int Kind, int S, MarkerForm Form) {
    C.DrawFigure(MarkerFigure(Kind, S, Form), X, Y);
}

} // namespace tessel
