/*
 * Works out powers and decimal logarithms through std::log, so even Power(-2, 2) gives NaN.
 */
#include "numeric.h"

#include <cmath>

namespace tessel {

Extended Power(Extended Base, Extended Exponent) {
    return std::exp(Exponent * std::log(Base));
}

Extended Log10(Extended X) {
    static const Extended Ln10 = std::log(10.0L);
    return std::log(X) / Ln10;
}

} // namespace tessel
