#pragma once

#include <span>

namespace tessel {

class Series;
struct TGraphSettings;

// The automatic ranges of the Scale dialog's Find buttons, also used by the
// renderer when a logarithmic axis has no usable range. Each sorts every
// series of SeriesList (in series-number order, none null) with SortByX
// ascending, as every consumer of the points does, and writes the raw
// extremes of the data into the settings Into at once (whose LogY decides
// the rule for Y minima); an axis without data gets 0 and 0. The multi-scale
// flags are left alone. The dialog shows the new values afterwards.

// MaxX and MinX from every series.
void FindRangeX(std::span<Series* const> SeriesList, TGraphSettings& Into);
// MaxYL and MinYL from the series on the left axis.
void FindRangeYL(std::span<Series* const> SeriesList, TGraphSettings& Into);
// MaxYR and MinYR from the series on the right axis.
void FindRangeYR(std::span<Series* const> SeriesList, TGraphSettings& Into);
// All six in one pass, each series sorted once.
void FindAllRanges(std::span<Series* const> SeriesList, TGraphSettings& Into);

} // namespace tessel
