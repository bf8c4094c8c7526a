#pragma once

#include "axis_scale.h"
#include "canvas.h"
#include "chart_layout.h"
#include "chart_profile.h"
#include "chart_style.h"
#include "core/graph_settings.h"

namespace tessel {

// Everything the drawing steps of one redraw share.
struct ChartContext {
    Canvas& Surface;
    TGraphSettings& Settings;
    ChartProfile Profile;
    ChartCounts Counts;
    ChartLayout Layout;
    ChartStyle Style;
    ChartScales Scales;

    bool OnPaper() const { return Profile.Medium == ChartMedium::Paper; }
};

} // namespace tessel
