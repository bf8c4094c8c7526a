#pragma once

#include <span>

namespace tessel {

struct ChartContext;
class Series;

// Every series in list order, each in its colour: its legend entry when it
// has a title, then its fit curve, markers, bars and lines. Sorts each
// series' points (SortedAscending), as every consumer of them does.
void DrawSeriesList(const ChartContext& C, std::span<Series* const> SeriesList, int LegendTop);

} // namespace tessel
