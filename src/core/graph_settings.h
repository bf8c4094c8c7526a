#pragma once

#include "extended.h"

#include <cstdint>
#include <string>

namespace tessel {

// The settings of the one chart every window draws.
struct TGraphSettings {
    Extended MaxX = 0;
    Extended MinX = 0;
    Extended MaxYL = 0;
    Extended MinYL = 0;
    Extended MaxYR = 0;
    Extended MinYR = 0;
    bool MultiScaleX = true;
    bool MultiScaleYL = true;
    bool MultiScaleYR = true;
    bool LogX = false;
    bool LogY = false;
    std::int32_t XMajor = 1;
    std::int32_t XMinor = 1;
    std::int32_t YMajor = 1;
    std::int32_t YMinor = 1;
    std::int32_t XTicks = 1;
    std::int32_t YLTicks = 1;
    std::int32_t YRTicks = 1;
    std::int32_t XDec = 2;
    std::int32_t YLDec = 2;
    std::int32_t YRDec = 2;
    std::string TitTop1, TitTop2, TitTop3;
    std::string TitX1, TitX2, TitX3;
    std::string TitYL;
    std::string TitYR;
    bool LogFormatExp = true;
    // Each fitted series' equation with its coefficients and R^2 is written
    // under the legend.
    bool ShowEquations = false;
    // The chart is drawn on screen, and its pictures made, in the paper
    // colours and layout of Print Graph (Graph > Paper Colours).
    bool PaperColours = false;

    friend bool operator==(const TGraphSettings&, const TGraphSettings&) = default;
};

// Ranges the dialogs accept.
inline constexpr std::int32_t MajorMin = 1, MajorMax = 20;
inline constexpr std::int32_t MinorMin = 1, MinorMax = 10;
inline constexpr std::int32_t TicksMin = 1, TicksMax = 20;
inline constexpr std::int32_t DecMin = 0, DecMax = 8;

inline constexpr std::int32_t MaxDataIndexLimit = 10000;
inline constexpr std::int32_t BarWidthLimit = 10;

inline constexpr const char* NoNameGraph = "NoName.gra";

} // namespace tessel
