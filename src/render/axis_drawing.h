#pragma once

namespace tessel {

struct ChartContext;

// The major grid lines, tick marks and scale numbers of every axis with a
// common scale, in the major pen and the scale-number font. Lowers XDec,
// YLDec and YRDec (and XTicks on small screens) so that the numbers fit.
void DrawAxisNumbers(ChartContext& C);

} // namespace tessel
