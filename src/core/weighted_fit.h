#pragma once

#include "builtin_fit_model.h"
#include "fit_equations.h"
#include "fit_model.h"
#include "fit_statistics.h"
#include "normal_equations.h"
#include "qr_solver.h"
#include "strided_values.h"

#include <vector>

namespace tessel {

class TProgress;

// The weight of each point of a fit of Equation weighted by the errors of
// its Y (YErrors, one a point): 1 / dY^2 where Y is fitted as it is, and
// Y^2 / dY^2 where the equation fits ln Y (whose error is dY / Y). Empty
// when a weight is no finite number above 0 (an error of 0, or one so small
// or so large that its weight leaves the extended range).
std::vector<Extended> FitWeights(const FitEquation& Equation, StridedValues Y,
                                 StridedValues YErrors);
// The weights 1 / e^2 of the errors Errors, none under the same conditions.
std::vector<Extended> InverseSquareWeights(StridedValues Errors);

// The sums of the weighted normal equations over the points: N is the sum of
// the weights, SumX that of w x, ..., SumYY that of w y^2, SumX5Y that of
// w x^5 y, each added up in point order.
NormalSums WeightedNormalSums(StridedValues X, StridedValues Y, StridedValues Weights,
                              TProgress* Progress);

// The weighted residual sum of squares (chi^2) and total sum of squares about
// the weighted mean of Y, in wide arithmetic, of the polynomial Coef of order
// Order, or of the polynomial Fit in centred and scaled X.
SumsOfSquares WeightedSumsOfSquaresOf(StridedValues X, StridedValues Y, StridedValues Weights,
                                      const std::array<Extended, QrMaxTerms>& Coef, int Order);
SumsOfSquares WeightedSumsOfSquaresOf(StridedValues X, StridedValues Y, StridedValues Weights,
                                      const CentredPolynomial& Fit);

// The fit of Equation (its domain and count of points already checked) to
// the points X, Y as the equation takes them (logarithms where it asks),
// weighted by Weights (one above 0 a point, FitWeights): the weighted normal
// equations solved by Cramer's rule as the unweighted ones are, or the
// accurate solver with the rows scaled by sqrt(w), as Solver says.
FitResult SolveWeighted(const FitEquation& Equation, FitSolver Solver, StridedValues X,
                        StridedValues Y, StridedValues Weights, TQuantileMemo* Quantiles,
                        TProgress* Progress);

} // namespace tessel
