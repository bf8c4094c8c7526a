#pragma once

#include "core/extended.h"
#include "core/graph_settings.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tessel {

class Series;

// Whether the numbers of a linear axis are drawn along X (one budget of
// characters for the whole row) or along a Y axis (a budget per number).
enum class NumberRow { X, Y };

// What a linear axis needs to show round numbers: its bounds, the count of
// scale numbers less one, the major and minor grid divisions and the
// decimals of the numbers.
struct LinearAxisChoice {
    Extended Min = 0;
    Extended Max = 0;
    std::int32_t Ticks = 1;
    std::int32_t Major = 1;
    std::int32_t Minor = 1;
    std::int32_t Decimals = 0;
};

// The bounds of a linear axis over the data range Lo..Hi widened to
// multiples of a step of 1, 2, 2.5 or 5 times a power of ten, with at most
// ten steps (exactly Steps when given: the upper bound moves up to make
// them), each a scale number that the axis' number format rules (which
// may lower decimals or switch to exponent notation) still write as the
// exact value. A range of one value is widened around it. Nothing for
// bounds that are not finite.
std::optional<LinearAxisChoice> ChooseLinearAxis(Extended Lo, Extended Hi, NumberRow Row,
                                                 std::optional<int> Steps = std::nullopt);

// The scale numbers of a linear axis whose bounds Min..Max stay as they are
// (a zoom, the data's own range). Where a step of 1, 2, 2.5 or 5 times a
// power of ten divides Min..Max into at most ten steps (or Ticks, when
// more), starting at a multiple of it, the finest such step as
// ChooseLinearAxis takes it: its
// count of steps, grid and decimals (Round). Otherwise Ticks numbers (the
// axis' count now) with the fewest decimals that write every number
// differently, as the axis' number format rules leave them; fewer numbers
// only when no decimals make them differ.
struct RangeNumbers {
    std::int32_t Ticks = 1;
    std::int32_t Decimals = 0;
    bool Round = false;
    // The grid divisions of round steps.
    std::int32_t Major = 1;
    std::int32_t Minor = 1;
};
RangeNumbers NumbersForRange(Extended Min, Extended Max, NumberRow Row, std::int32_t Ticks);

// The whole decades around Lo..Hi (both above 0): 10^floor and 10^ceil of
// their decimal logarithms, at least one decade apart.
struct LogAxisChoice {
    Extended Min = 1;
    Extended Max = 10;
};
LogAxisChoice ChooseLogAxis(Extended Lo, Extended Hi);

// Auto Axes: every axis that some series uses gets a common range (its
// multi-scale flag off) over the data of all series in SeriesList (each is
// sorted, as the Scale dialog's Find does) and the ends of the error bars
// they draw (those at or below 0 left out on a logarithmic axis): a linear
// axis as
// ChooseLinearAxis gives it, with its grid, tick count and decimals; a
// logarithmic one whole decades over its positive values. Two linear Y axes
// take the same count of steps, so that both number the same grid lines. A
// Y axis with bars on it starts at 0 at most, and bars at the ends of X keep
// half a spacing of room. Axes without data keep their settings.
void AutoAxes(std::span<Series* const> SeriesList, TGraphSettings& Settings);

} // namespace tessel
