#pragma once

#include <cstdint>

namespace tessel {

inline constexpr int MaxSeries = 21;
// Number of a series created when all 21 numbers are taken; it marks no slot.
inline constexpr std::int32_t OverflowSeriesNumber = 7777;

} // namespace tessel
