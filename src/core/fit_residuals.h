#pragma once

#include "extended.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessel {

class Series;

// Whether S has a fit whose residuals can be taken.
bool HasResiduals(const Series& S);

// One point of a fit's residuals: its X, and Y less the fitted value there.
struct ResidualPoint {
    Extended X = 0;
    Extended Residual = 0;
};

// The residuals of S's fit at each of its complete points that has a fitted
// value, in the order of its rows; none without a fit.
std::vector<ResidualPoint> FitResiduals(const Series& S);

// "Residuals of series N".
std::string ResidualsTitle(std::int32_t SeriesNumber);

// Into (a new, empty series) gets one row per residual, X and residual as
// X and Y, titled after From.
void FillResidualSeries(Series& Into, const Series& From, const std::vector<ResidualPoint>& Points);

} // namespace tessel
