#pragma once

#include "extended.h"

#include <string_view>

namespace tessel {

// The program's decimal reader, the same in cells, dialogs and files and
// independent of the user's locale: optional leading blanks, an optional sign,
// digits with at most one ".", then an optional exponent ("E" or "e", an
// optional sign and at least one digit); nothing may follow. Something must
// follow the sign and the point, so "", "-", "." and "5." are refused while
// ".5" and "5.e3" are numbers. A missing digit part counts as 0 ("e5" is 0).
// A value beyond the extended range is refused; one below its smallest
// magnitude reads as the nearest representable value (0 or subnormal).
// Returns false, leaving Value alone, when Text is not a number.
bool ParseNumber(std::string_view Text, Extended& Value);

// The usual short decimal at P, without the blanks ParseNumber passes over:
// an optional sign, digits with at most one point, an optional exponent of
// at most six digits; at most 19 significant digits and, with zeros moved
// between the digits and the power, a power of ten up to 10^27 either way, so that
// one multiplication or division gives the correctly rounded value. A zero
// with any exponent and the empty-value marker (1 followed by 4932 zeros)
// are short decimals too. Returns the end of the number, which may be
// followed by anything: where that is the end of the text or a blank, the
// text up to it reads as ParseNumber reads it. Null, leaving Value alone, for
// anything else (a point that ends the number, a longer or larger number),
// which ParseNumber then takes. Never looks at End or past it.
const char* ParseShortDecimalAt(const char* P, const char* End, Extended& Value);

} // namespace tessel
