#pragma once

#include "axis_scale.h"
#include "canvas.h"
#include "chart_layout.h"
#include "chart_profile.h"
#include "core/graph_settings.h"

#include <span>

namespace tessel {

class Series;
class TDocument;
class TRedrawCache;

struct RedrawResult {
    // The window size the chart was drawn for: the window's own, enlarged to
    // at least 160 x 120 on screen (the window adopts it); the page on paper.
    int WindowWidth = 0;
    int WindowHeight = 0;
    ChartLayout Layout;
    ChartScales Scales;
    // The chart's settings with what the drawing changes in them: logarithmic
    // ranges widened to whole decades, the multi-scale flags of logarithmic
    // axes, minor counts, decimals, the X tick count on small screens. The
    // caller puts them into the document (ApplyRedraw), so a redraw changes
    // no setting behind its back.
    TGraphSettings Settings;
};

// Draws the whole chart of Doc on Surface from its settings and its series
// (in list order): background, grid, scale numbers, titles, frame, then
// every series with its legend entry. The settings are only read; what the
// drawing would change in them comes back in the result. The series' points
// are sorted on the way, as every consumer of them does. A window that draws
// its chart again and again passes its Cache (one per document), so that
// unchanged series are not worked out again; printing and export pass none.
RedrawResult RedrawGraph(Canvas& Surface, const TDocument& Doc, const ChartProfile& Profile,
                         TRedrawCache* Cache = nullptr);

// The settings a redraw gave back, put into its document (and into the undo
// step just recorded, whose result they are).
void ApplyRedraw(TDocument& Doc, const RedrawResult& Result);

} // namespace tessel
