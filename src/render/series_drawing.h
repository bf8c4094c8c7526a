#pragma once

#include <span>

namespace tessel {

struct ChartContext;
class Series;
class TRedrawCache;

// Every series in list order, each in its colour: its legend entry when it
// has a title, then its fit curve, error bars, markers, bars and lines. Sorts each
// series' points (SortedAscending), as every consumer of them does. Pixels
// are taken from Cache, and kept in it, when there is one.
void DrawSeriesList(const ChartContext& C, std::span<Series* const> SeriesList, int LegendTop,
                    TRedrawCache* Cache);

} // namespace tessel
