#pragma once

#include "core/extended.h"

#include <optional>

namespace tessel {

class Series;

// How far the drawn error bars of a series reach: the least and greatest
// bar ends along X and along Y, over its complete points as the drawing
// takes them. On a logarithmic axis a point at or below 0 has no bar and
// an end at or below 0 is left out. Nothing along an axis where no bar is
// drawn (no errors there, Error Bars off, a style that shows no points).
struct ErrorBarReach {
    std::optional<Extended> XLow, XHigh, YLow, YHigh;
};
ErrorBarReach ErrorBarReachOf(Series& S, bool LogX, bool LogY);

} // namespace tessel
