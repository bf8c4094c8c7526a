/*
 * Maps a small colour index to a packed colour through two fixed tables, one for the screen and
 * one for paper. Both lookups check the index against their own table first, so an out-of-range
 * number gives a fallback colour instead of a read past the end.
 */
#include "colors.h"

#include <array>

namespace tessel {

namespace {

constexpr std::array<TColor, 22> ScreenColors = {
    RGB(0, 0, 0),       RGB(0, 255, 0),   RGB(0, 255, 255),   RGB(255, 0, 0),
    RGB(255, 255, 255), RGB(255, 0, 255), RGB(127, 0, 127),   RGB(127, 0, 255),
    RGB(0, 127, 0),     RGB(255, 255, 0), RGB(127, 0, 0),     RGB(255, 0, 127),
    RGB(127, 127, 0),   RGB(0, 127, 127), RGB(127, 127, 255), RGB(0, 255, 127),
    RGB(127, 127, 127), RGB(0, 0, 255),   RGB(255, 127, 255), RGB(255, 127, 0),
    RGB(255, 127, 127), RGB(0, 127, 255),
};

// Not a copy of the screen table: index 4 is white there but black here, and other entries differ
// too, so each table is edited separately.
constexpr std::array<TColor, 22> PrintColors = {
    RGB(0, 0, 0),       RGB(0, 255, 0),     RGB(0, 255, 255), RGB(255, 0, 0),     RGB(0, 0, 0),
    RGB(255, 0, 255),   RGB(127, 0, 255),   RGB(0, 127, 255), RGB(0, 127, 0),     RGB(127, 127, 0),
    RGB(127, 0, 0),     RGB(255, 0, 255),   RGB(127, 0, 127), RGB(0, 255, 127),   RGB(0, 0, 255),
    RGB(127, 127, 255), RGB(127, 127, 127), RGB(0, 0, 127),   RGB(255, 127, 255), RGB(255, 127, 0),
    RGB(255, 127, 127), RGB(0, 127, 127),
};

} // namespace

TColor ScreenColor(int Index) {
    if (Index < 0 || Index >= int(ScreenColors.size())) return RGB(255, 255, 255);
    return ScreenColors[Index];
}

TColor PrintColor(int Index) {
    if (Index < 0 || Index >= int(PrintColors.size())) return RGB(0, 0, 0);
    return PrintColors[Index];
}

} // namespace tessel
