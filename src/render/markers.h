#pragma once

#include "canvas.h"

namespace tessel {

enum class MarkerForm {
    Standard,
    Monochrome, // kind 2 is a shield pointing down instead of a circle
};

// The point marker of Kind (a series number, 1 to 21; any other kind is a
// circle) centred at the origin with half-size S: lines in the pen, closed
// shapes outlined with it and filled with the brush.
CanvasFigure MarkerFigure(int Kind, int S, MarkerForm Form);

// Draws the marker centred at (X, Y) in the current pen and brush. The
// lines of a marker move the canvas' current position.
void DrawMarker(Canvas& Surface, int X, int Y, int Kind, int S, MarkerForm Form);

} // namespace tessel
