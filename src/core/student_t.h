#pragma once

#include "extended.h"

namespace tessel {

// P(T <= T0) of Student's t distribution with Df degrees of freedom (Df > 0).
Extended StudentTDistribution(Extended T0, Extended Df);

// The t with P(T <= t) = P for 0 < P < 1: the quantile of Student's t
// distribution with Df degrees of freedom (Df > 0).
Extended StudentTQuantile(Extended P, Extended Df);

} // namespace tessel
