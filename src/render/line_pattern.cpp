#include "line_pattern.h"

#include <algorithm>
#include <cmath>

namespace tessel {

namespace {

// A dot and the gap after it: a 32nd of an inch, at least three pixels.
int DotUnit(int DotsPerInch) {
    return std::max(3, DotsPerInch / 32);
}

} // namespace

LinePattern DashedPattern(int DotsPerInch) {
    const int Unit = DotUnit(DotsPerInch);
    return {3 * Unit, 2 * Unit};
}

LinePattern DottedPattern(int DotsPerInch) {
    const int Unit = DotUnit(DotsPerInch);
    return {std::max(1, Unit / 3), Unit};
}

void DrawPatternedLine(Canvas& Surface, std::span<const CanvasPoint> Points, LinePattern Pattern) {
    if (Points.empty()) return;
    const double On = std::max(1, Pattern.On), Off = std::max(1, Pattern.Off);
    bool Drawing = true; // in a piece rather than in a gap
    double Left = On;    // of the piece or gap, along the line
    CanvasPoint PieceStart = Points[0];
    bool Moved = false; // the piece has gone beyond its first pixel
    const auto EndPiece = [&Surface, &PieceStart, &Moved] {
        // A piece of one pixel is drawn as a line of one pixel.
        if (!Moved) Surface.LineTo(PieceStart.X + 1, PieceStart.Y);
    };
    Surface.MoveTo(Points[0].X, Points[0].Y);
    for (std::size_t I = 1; I < Points.size(); ++I) {
        const CanvasPoint A = Points[I - 1], B = Points[I];
        const double Dx = B.X - A.X, Dy = B.Y - A.Y;
        const double Length = std::hypot(Dx, Dy);
        double Done = 0;
        while (Done < Length) {
            const double Step = std::min(Left, Length - Done);
            Done += Step;
            Left -= Step;
            const CanvasPoint At{A.X + int(std::lround(Dx * Done / Length)),
                                 A.Y + int(std::lround(Dy * Done / Length))};
            if (Drawing && !(At == PieceStart && !Moved)) {
                Surface.LineTo(At.X, At.Y);
                Moved = true;
            }
            if (Left > 0) break;
            // The piece or the gap is complete: the other one begins here.
            if (Drawing) EndPiece();
            Drawing = !Drawing;
            Left = Drawing ? On : Off;
            if (Drawing) {
                Surface.MoveTo(At.X, At.Y);
                PieceStart = At;
                Moved = false;
            }
        }
    }
    if (Drawing) EndPiece();
}

} // namespace tessel
