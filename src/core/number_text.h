#pragma once

#include <string>

#include "extended.h"

namespace tessel {

// The cell text of a number, the one rule for every number shown in a cell,
// a scale box, the fit explorer or the graph window. Width is always 14.
std::string FormatCell(Extended Value);

// The 23-character real of data and graph files: a sign position (blank or
// "-"), one digit, ".", 14 digits, "E", the exponent's sign and four exponent
// digits; the mantissa rounded to 15 significant digits.
std::string FormatRealField(Extended Value);

} // namespace tessel
