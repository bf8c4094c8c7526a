#pragma once

#include "canvas.h"

namespace tessel {

enum class MarkerForm {
    Standard,
    Monochrome, // kind 2 is a shield pointing down instead of a circle
};

// Draws the point marker of Kind (a series number, 1 to 21; any other kind
// is a circle) centred at (X, Y) with half-size S, in the current pen, closed
// shapes filled with the current brush. The lines of a marker move the
// canvas' current position.
void DrawMarker(Canvas& Surface, int X, int Y, int Kind, int S, MarkerForm Form);

} // namespace tessel
