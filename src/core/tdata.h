#pragma once

#include "extended.h"

#include <cstdint>

namespace tessel {

// One data point. A value is 0 when its flag is false. A point with both X
// and Y present is complete; only complete points are drawn, fitted or ranged.
class Tdata {
public:
    Extended X = 0;
    Extended Y = 0;
    Extended YFit = 0;
    bool XValid = false;
    bool YValid = false;
    bool YFitValid = false;
    // The grid row (1-based) the point was read from, 0 for one made
    // elsewhere: a point moved by a sort takes that row's errors with it.
    std::int32_t Row = 0;

    bool Complete() const { return XValid && YValid; }

    friend bool operator==(const Tdata&, const Tdata&) = default;
};

} // namespace tessel
