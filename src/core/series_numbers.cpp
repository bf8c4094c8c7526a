/*
 * Hands out the lowest free series number from 1 to MaxSeries and holds its slot until it is
 * released; with all slots taken it beeps and returns OverflowSeriesNumber instead.
 */
#include "series_numbers.h"

#include "beep.h"

namespace tessel {

std::array<bool, 23> SeriesSlotUsed{};
bool UseRequestedNumber = false;
std::int32_t RequestedNumber = 0;
std::int32_t NewSeriesMaxIndex = 0;

std::int32_t AllocateSeriesNumber() {
    int I = 1;
    while (I <= MaxSeries && SeriesSlotUsed[I])
        ++I;
    if (I > MaxSeries) {
        Beep();
        return OverflowSeriesNumber;
    }
    SeriesSlotUsed[I] = true;
    return I;
}

void ReleaseSeriesNumber(std::int32_t Number) {
    // OverflowSeriesNumber lies outside the range, so releasing it changes nothing.
    if (Number >= 1 && Number <= MaxSeries) SeriesSlotUsed[Number] = false;
}

void ResetSeriesNumbers() {
    SeriesSlotUsed.fill(false);
    UseRequestedNumber = false;
    RequestedNumber = 0;
    NewSeriesMaxIndex = 0;
}

} // namespace tessel
