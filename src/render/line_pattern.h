#pragma once

#include "canvas.h"

#include <span>

namespace tessel {

// A broken line: pieces On pixels long with gaps Off pixels long, measured
// along the line.
struct LinePattern {
    int On = 1;
    int Off = 1;
};

// The two patterns of the fit's bands, sized by the surface's resolution so
// that they look alike on screen and on paper: dashes for the confidence
// band, dots for the prediction band.
LinePattern DashedPattern(int DotsPerInch);
LinePattern DottedPattern(int DotsPerInch);

// The polyline through Points, drawn in the current pen as the pieces of
// Pattern, which starts with a piece at the first point. A piece that
// covers a single pixel still shows.
void DrawPatternedLine(Canvas& Surface, std::span<const CanvasPoint> Points, LinePattern Pattern);

} // namespace tessel
