#pragma once

#include <cmath>
#include <cstring>
#include <limits>

namespace tessel {

// Every data value, coefficient, sum and range of the program is an 80-bit
// extended-precision number. The empty-value marker lies far beyond the range
// of a double, so nothing narrower will do.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must have a 64-bit significand (x87 80-bit format)");
static_assert(std::numeric_limits<Extended>::max_exponent10 >= 4932, "Extended must reach 1E4932");

// An empty value as it is written to data and graph files.
inline constexpr Extended EmptyValue = 1.0E4932L;
// Every number read at or above this is taken as empty.
inline constexpr Extended EmptyThreshold = 9.999999999999999999E4930L;

// Whether a data cell can hold Value. At this size a cell's text has six
// significant digits: the largest text below EmptyThreshold is 9.99999E+4930.
// Every larger value would show as 1.00000E+4931 or more, which a file, or a
// copy pasted back, gives back as an empty cell.
inline bool CellCanHold(Extended Value) {
    return std::isfinite(Value) && Value < 9.999995E4930L;
}

// Whether two values have the same 80 bits (the rest of their storage is
// padding): a value equal to another in a different form (-0 for 0) differs.
inline bool SameValueBits(Extended A, Extended B) {
    return std::memcmp(&A, &B, 10) == 0;
}

} // namespace tessel
