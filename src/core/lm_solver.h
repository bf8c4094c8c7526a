#pragma once

#include "extended.h"
#include "formula.h"
#include "progress.h"
#include "strided_values.h"

#include <cstddef>
#include <vector>

namespace tessel {

// What a least-squares fit of a formula is given: the points, their
// weights, where the parameters start and which of them stay fixed.
struct LmFitInput {
    StridedValues X, Y;
    // One weight (>= 0) per point, or none for an unweighted fit. A point of
    // weight 0 takes no part (it is not counted in the degrees of freedom).
    StridedValues Weights;
    // One start value per parameter of the formula, in its order, or none:
    // every parameter then starts at 1.
    std::vector<Extended> Start;
    // Per parameter, whether it stays at its start value; none: all free.
    std::vector<bool> Fixed;
    // The most evaluations of the formula over the points (each with its
    // derivatives) before the fit is refused; 0 for 200 (p + 1) with p free
    // parameters.
    int MaxEvaluations = 0;
};

enum class LmStatus {
    Converged,
    // The iteration limit was reached before the fit converged.
    IterationLimit,
    // No step lowered the sum of squares any more, though the point reached
    // is no minimum (the minimum lies at the edge of the formula's domain or
    // beyond the number range).
    Stalled,
    // Converged, but the parameters are not determined by the points: the
    // final Jacobian has dependent columns (parameters that only act
    // together, or not at all).
    RankDeficient,
    // The formula cannot be evaluated at the start values (at point
    // FirstOutside, for the reason Domain).
    OutsideDomainAtStart,
    // Fewer points of positive weight than free parameters.
    TooFewPoints,
    // A point, weight or start value that is no finite number, a negative
    // weight, or lists of the wrong lengths.
    InvalidInput,
};

// A short English description of Status ("the fit did not converge within
// its iteration limit").
const char* LmStatusText(LmStatus Status);

// The outcome of a fit. Refused after it began (IterationLimit, Stalled,
// RankDeficient) it holds the last point reached, its RSS, R^2 and counts;
// refused before (OutsideDomainAtStart, TooFewPoints, InvalidInput), the
// start values and the counts known by then.
struct LmFitResult {
    LmStatus Status = LmStatus::InvalidInput;
    bool Accepted() const { return Status == LmStatus::Converged; }

    // All parameters in the formula's order, the fixed ones at their values.
    std::vector<Extended> Parameters;
    std::vector<bool> Fixed;
    // sqrt(diag(s^2 (J^T J)^-1)), s^2 = RSS / (n - p); 0 for a fixed
    // parameter. With no degrees of freedom, or not accepted, not known:
    // ErrorsKnown is false and they are NaN.
    bool ErrorsKnown = false;
    std::vector<Extended> StandardErrors;
    // s^2 (J^T J)^-1 and its correlations, ParameterCount() squared, row by
    // row; the rows and columns of fixed parameters are 0 (the correlation
    // has 1 on their diagonal).
    std::vector<Extended> Covariance;
    std::vector<Extended> Correlation;
    // sqrt(diag((J^T W J)^-1)): the standard errors the weights make
    // without the scaling by s (of a fit weighted by the points' errors,
    // those errors taken as absolute); known with StandardErrors.
    std::vector<Extended> AbsoluteStandardErrors;

    // The sum of w (y - f)^2, sqrt(RSS / DegreesOfFreedom), and
    // 1 - RSS / TSS with TSS the sum of w (y - ybar)^2 about the weighted
    // mean. When all Y of positive weight are equal TSS is 0 and R^2 is
    // undefined: R2Known is false and R2 NaN.
    Extended RSS = 0;
    Extended ResidualSD = 0;
    bool R2Known = false;
    Extended R2 = 0;

    // Points of positive weight, free parameters, and n - p.
    std::size_t Count = 0;
    int FreeParameters = 0;
    long long DegreesOfFreedom = 0;
    // Steps taken (each to a lower sum of squares, or in the final polish to
    // one the same within rounding), and evaluations of the formula (with its
    // derivatives) over all points.
    int Iterations = 0;
    int Evaluations = 0;

    // For OutsideDomainAtStart: the index of the first point outside, and why.
    std::size_t FirstOutside = 0;
    FormulaDomain Domain = FormulaDomain::Inside;

    Extended Covar(std::size_t Row, std::size_t Col) const {
        return Covariance[Row * Parameters.size() + Col];
    }
    Extended Correl(std::size_t Row, std::size_t Col) const {
        return Correlation[Row * Parameters.size() + Col];
    }
};

// Fits the parameters of F to the points by least squares: the residuals
// r_i = sqrt(w_i) (y_i - f(x_i)) by Levenberg-Marquardt with a scaled trust
// region (Moré's method, as MINPACK's lmder: a QR factorisation of the
// Jacobian with column pivoting, the Levenberg-Marquardt parameter of the
// step, scaling by the Jacobian's column norms), in extended precision with
// the formula's exact derivatives. A trial step at which the formula or a
// derivative cannot be evaluated at some point is a failed step: the trust
// region shrinks. After the trust region's tests, Gauss-Newton steps polish
// the last digits while they shrink; the fit is accepted only where the
// residuals are then orthogonal to the Jacobian's columns (a minimum). The
// covariance comes from the singular values of the final Jacobian's
// triangular factor with its columns scaled to unit length. The points are
// taken on the program's threads in blocks of a fixed size, so the result
// does not depend on the threads.
// Reports to Progress every 65 536 points evaluated and throws TCancelled
// when it asks to stop (nothing of the caller's is changed).
LmFitResult LmFit(const Formula& F, const LmFitInput& Input, TProgress* Progress = nullptr);

// The variance of the fitted value f(X) of an accepted fit: g^T C g, with C
// the fit's covariance and g the derivatives of F with respect to the
// parameters at X (a fixed parameter adds nothing), for the confidence band
// (and, plus s^2, the prediction band). NaN where the fit's errors are not
// known or F has no derivatives at X.
Extended FittedValueVariance(const Formula& F, const LmFitResult& Fit, Extended X);

} // namespace tessel
