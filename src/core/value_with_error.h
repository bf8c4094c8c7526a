#pragma once

#include "extended.h"

#include <optional>
#include <string>

namespace tessel {

// The sign between a value and its error, in UTF-8.
inline constexpr const char* PlusMinus = "\xC2\xB1";

// A value with its standard error as the chart's equation line gives it:
// the error rounded to two significant digits and the value rounded to the
// same decimal place, "3.861 ± 0.052". Where the larger of the two lies
// outside 1E-4 .. 999999, both share one power of ten written after them,
// "(1.234 ± 0.045)E-7", "(-2.50 ± 0.13)E+12"; the mantissa of the larger
// lies in 1 .. 9.99. A value that rounds to zero at that place shows no sign.
// Without an error to round to (zero, or none: no residual degrees of
// freedom, not finite, negative) the value keeps its cell text (FormatCell,
// without blanks): "2.5 ± 0", "2.5 ± undefined"; so does a value that would
// need more than 21 significant digits at the error's place, with the error
// in two digits and a power of ten, "1.50000E+0300 ± 1.0E-10".
std::string ValueWithError(Extended Value, std::optional<Extended> Error);

} // namespace tessel
