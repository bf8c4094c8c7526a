#pragma once

#include "extended.h"

#include <string>
#include <string_view>

namespace tessel {

// A finite number rounded to Significant decimal digits (1..18), correctly
// rounded as glibc's printf rounds: Digits holds them, the first non-zero
// unless the number is zero; Exponent is the decimal exponent of the first.
struct DecimalDigits {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};
DecimalDigits RoundToDigits(Extended Value, int Significant);

// The cell text of a number, the one rule for every number shown in a cell,
// a scale box, the fit explorer or the graph window. Width is always 14.
std::string FormatCell(Extended Value);
// A value to its last bit as text: 21 significant digits, C's "%.20Le"
// ("1.00000000000000000000e+00"), which the program's readers take back
// exactly.
std::string ExactDigitsText(Extended Value);
// FormatCell without the blanks that fill its width: the number as a line
// of text names it ("R^2 = .985").
std::string CellNumberText(Extended Value);

// The 23-character real of data and graph files: a sign position (blank or
// "-"), one digit, ".", 14 digits, "E", the exponent's sign and four exponent
// digits; the mantissa rounded to 15 significant digits.
std::string FormatRealField(Extended Value);

// FormatRealField(EmptyValue), the field of an empty cell in data and graph
// files, written as it stands: formatting a number of that magnitude costs
// microseconds, and a big chart has millions of empty cells.
inline constexpr std::string_view EmptyRealField = " 1.00000000000000E+4932";

} // namespace tessel
