#pragma once

#include "axis_scale.h"
#include "chart_layout.h"
#include "core/graph_settings.h"

namespace tessel {

// The texts the axes of a redraw will write, as DrawAxisNumbers writes them
// once the scales are resolved (Settings is only read: the number formats
// are worked out on copies), measured in characters. CutXTicks: the style
// allows at most 10 X numbers in exponent notation.
AxisNumberWidths MeasureAxisNumbers(const TGraphSettings& Settings, const ChartScales& Scales,
                                    const ChartCounts& Counts, bool CutXTicks);

} // namespace tessel
