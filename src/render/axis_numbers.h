#pragma once

#include "core/extended.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessel {

// Drops the leading zeros of the four exponent digits that end Text, and the
// whole exponent ("E", sign and "0000") when it is zero.
std::string ShortenExponent(const std::string& Text);

// Value in fixed notation with exactly Decimals decimals (none below 0),
// rounded half away from zero, with a minus sign when the text is not all
// zeros.
std::string FixedNumberText(Extended Value, int Decimals);

// Value with two significant digits: a blank or "-", one digit, ".", one
// digit, "E", the exponent's sign and four exponent digits (" 1.2E+0003").
std::string ExponentNumberText(Extended Value);

// The value of tick I of Ticks from Min to Max: I x (Max - Min) / Ticks +
// Min, in extended precision.
Extended TickValue(int I, Extended Min, Extended Max, int Ticks);

// A scale number of a linear axis; nothing for a value that is not finite
// (a range beyond the extended type's reach).
std::optional<std::string> LinearNumberText(Extended Value, int Decimals, bool ExponentMode);

// The left Y axis writes its exponents without the blank after "1E".
enum class LogNumberSide { XOrRight, Left };

// The scale number of the power of ten Power on a logarithmic axis.
std::string LogNumberText(int Power, bool LogFormatExp, LogNumberSide Side);

// trunc(Log10(|Value|)), with 0 counted as 1.
int NumberDigits(Extended Value);

// The X number format rule: fits the numbers into a budget of 80 characters
// along the axis by lowering XDec, or asks for exponent notation (the result).
// CutTicks: a small screen, where exponent notation allows at most 10 ticks.
bool XNumberFormat(Extended MaxX, Extended MinX, std::int32_t& XDec, std::int32_t& XTicks,
                   bool CutTicks);

// The Y number format rule: at most 9 digits and decimals per number.
bool YNumberFormat(Extended Max, Extended Min, std::int32_t& Decimals);

} // namespace tessel
