#pragma once

#include <array>
#include <cstdint>

namespace tessel {

inline constexpr int MaxSeries = 21;
// Number of a series created when all 21 numbers are taken; it marks no slot.
inline constexpr std::int32_t OverflowSeriesNumber = 7777;

// Series numbers in use, indexed 1..22; slot 22 is never handed out.
extern std::array<bool, 23> SeriesSlotUsed;
// The next series takes RequestedNumber instead of allocating one.
extern bool UseRequestedNumber;
extern std::int32_t RequestedNumber;
// MaxIndex of the next series; set by its creator just before creation.
extern std::int32_t NewSeriesMaxIndex;

// The lowest free number, marked used; with none free a beep and 7777.
std::int32_t AllocateSeriesNumber();
void ReleaseSeriesNumber(std::int32_t Number);

// All of the above as at program start.
void ResetSeriesNumbers();

} // namespace tessel
