#pragma once

#include "core/extended.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tessel {

// The chart's integer quantities come from window and page sizes and from
// counts a graph file may hold unchecked. Products are formed in 64 bits and
// brought back into the int range, so no arithmetic on them can overflow.
constexpr int ClampToInt(std::int64_t Value) {
    return int(std::clamp<std::int64_t>(Value, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

// A x B div C, rounding toward zero. C must not be 0.
constexpr int MulDiv(std::int64_t A, std::int64_t B, std::int64_t C) {
    return ClampToInt(A * B / C);
}

// trunc of an extended value as an int: toward zero, saturated at the ends of
// the int range, 0 for a NaN. Used where a value is bounded in practice
// (decimal logarithms, exponents) but must never be undefined behaviour.
constexpr int TruncToInt(Extended Value) {
    if (!(Value == Value)) return 0;
    if (Value >= Extended(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (Value <= Extended(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(Value);
}

} // namespace tessel
