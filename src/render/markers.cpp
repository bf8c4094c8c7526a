#include "markers.h"

#include <vector>

namespace tessel {

namespace {

void Line(Canvas& C, int X1, int Y1, int X2, int Y2) {
    C.MoveTo(X1, Y1);
    C.LineTo(X2, Y2);
}

void Circle(Canvas& C, int X, int Y, int S) {
    C.Ellipse(X - S, Y - S, X + S, Y + S);
}

} // namespace

void DrawMarker(Canvas& C, int X, int Y, int Kind, int S, MarkerForm Form) {
    const int L = X - S, R = X + S, T = Y - S, B = Y + S;
    switch (Kind) {
    case 1:
        Line(C, L, T, R, B);
        Line(C, R, T, L, B);
        break;
    case 2:
        if (Form == MarkerForm::Monochrome)
            C.Polygon({{L, T}, {R, T}, {R, Y}, {X, B}, {L, Y}});
        else
            Circle(C, X, Y, S);
        break;
    case 3:
        C.Polygon({{L, B}, {R, B}, {X, T}});
        break;
    case 4:
        C.Rectangle(L, T, R, B);
        break;
    case 5:
        C.Polygon({{L, Y}, {X, T}, {R, Y}, {X, B}});
        break;
    case 6:
        Line(C, L, Y, R, Y);
        Line(C, X, T, X, B);
        break;
    case 7:
        C.Rectangle(L, T, X, Y);
        C.Rectangle(X, Y, R, B);
        break;
    case 8:
        C.Polygon({{L, T}, {R, T}, {X, B}});
        break;
    case 9:
        C.Polygon({{L, Y}, {X, T}, {R, Y}, {R, B}, {L, B}});
        break;
    case 10:
        Line(C, L, T, R, T);
        Line(C, L, B, R, B);
        Line(C, X, T, X, B);
        break;
    case 11:
        C.Polygon({{L, B}, {L, T}, {R, B}, {R, T}});
        break;
    case 12:
        C.Polygon({{L, B}, {R, B}, {L, T}, {R, T}});
        break;
    case 13:
        C.Polygon({{L, Y}, {R, Y}, {X, B}, {X, T}});
        break;
    case 14:
        C.Polygon({{L, Y}, {R, Y}, {X, T}, {X, B}});
        break;
    case 15:
        Line(C, L, T, L, B);
        Line(C, R, T, R, B);
        Line(C, L, Y, R, Y);
        break;
    case 16:
        C.Rectangle(X, T, R, Y);
        C.Rectangle(L, Y, X, B);
        break;
    case 17:
        Line(C, L, T, L, B);
        Line(C, R, B, L, B);
        Line(C, R, B, R, T);
        break;
    case 18:
        Line(C, L, T, R, T);
        Line(C, L, B, R, T);
        Line(C, L, B, R, B);
        break;
    case 19:
        Line(C, L, T, R, T);
        Line(C, L, T, R, B);
        Line(C, L, B, R, B);
        break;
    case 20:
        Line(C, L, B, L, T);
        Line(C, R, T, L, T);
        Line(C, R, T, R, B);
        break;
    case 21:
        Line(C, L, T, R, T);
        Line(C, R, B, R, T);
        Line(C, R, B, L, B);
        break;
    default:
        Circle(C, X, Y, S);
        break;
    }
}

} // namespace tessel
