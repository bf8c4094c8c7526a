#pragma once

#include "extended.h"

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

    bool Complete() const { return XValid && YValid; }

    friend bool operator==(const Tdata&, const Tdata&) = default;
};

} // namespace tessel
