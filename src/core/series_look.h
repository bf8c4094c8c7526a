#pragma once

#include <cstdint>
#include <string>

namespace tessel {

// Drawing types of a series, with the captions of the Type menu.
enum SeriesStyles : std::int32_t {
    StyleLine = 1,    // "&Line"
    StyleBar = 2,     // "&Bar"
    StyleFit = 3,     // "&Fit"
    StyleNone = 4,    // "&None"
    StyleLineBar = 5, // "L&ine && Bar"
    StyleLineFit = 6, // "Lin&e && Fit"
    StyleBarFit = 7,  // "B&ar && Fit"
};

// Print colour codes of a series; Default means the series number's colour.
inline constexpr std::int32_t PrintBlack = 0, PrintGreen = 1, PrintDefault = 2, PrintRed = 3,
                              PrintBlue = 14;

// How a series is drawn and named: what the Type and Options menus set,
// kept, restored and compared as one value.
struct SeriesLook {
    std::string Title;
    std::int32_t Style = StyleLine;
    bool ShowPoints = true;
    // The 95 % confidence and prediction bands of the fit are drawn with it.
    bool ShowBands = false;
    bool LeftAxis = true;
    // The error bars of a series that carries errors are drawn (Type >
    // Error Bars).
    bool ShowErrorBars = true;
    std::int32_t PrintColorCode = PrintDefault;
    friend bool operator==(const SeriesLook&, const SeriesLook&) = default;
};

} // namespace tessel
