#pragma once

namespace tessel {

struct ChartContext;

// The minor grid lines inside the plot, in the grid pen; the major lines are
// drawn with the scale numbers. Lowers XMinor or YMinor to 5 when the grid
// would have more than 100 cells along its axis.
void DrawGrid(ChartContext& C);

// The outline of the plot area in the major pen.
void DrawFrame(const ChartContext& C);

} // namespace tessel
