#pragma once

#include "extended.h"

namespace tessel {

// Base raised to Exponent as e^(Exponent * ln Base). A zero Base raises the
// floating-point division-by-zero flag, a negative one the invalid flag;
// callers test the argument first or look at the flags (<cfenv>).
Extended Power(Extended Base, Extended Exponent);

// ln X / ln 10, with the same floating-point flags as Power for X <= 0.
Extended Log10(Extended X);

} // namespace tessel
