#pragma once

#include <cstdint>

namespace tessel {

// 24-bit RGB packed with red in the low byte, green in the middle and blue in
// the high byte.
using TColor = std::uint32_t;

constexpr TColor RGB(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
    return TColor(R) | (TColor(G) << 8) | (TColor(B) << 16);
}
constexpr std::uint8_t RedOf(TColor C) {
    return C & 0xFF;
}
constexpr std::uint8_t GreenOf(TColor C) {
    return (C >> 8) & 0xFF;
}
constexpr std::uint8_t BlueOf(TColor C) {
    return (C >> 16) & 0xFF;
}

// Colour of a series number on the black screen background; white outside 0..21.
TColor ScreenColor(int Index);
// Colour of a print colour code (or series number) on paper; black outside 0..21.
TColor PrintColor(int Index);

} // namespace tessel
