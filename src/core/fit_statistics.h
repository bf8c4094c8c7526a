#pragma once

#include "extended.h"
#include "qr_solver.h"
#include "strided_values.h"

#include <array>
#include <vector>

namespace tessel {

// How the standard errors of a fit weighted by the points' errors are given:
// scaled by the square root of the reduced chi^2 (the errors given are taken
// as relative, as gnuplot and numpy take them), or as the errors given make
// them, sqrt of the diagonal of (J^T W J)^-1 (the errors are absolute). A
// fit without weights has its errors scaled whatever is asked.
enum class ErrorScaling { Scaled, Absolute };

// The statistics of a least-squares polynomial fit (for the power,
// exponential and log fits, of the straight line fitted to the transformed
// data), computed in wide arithmetic from the points the fit used. All zero
// while no fit was computed; a fit without residual degrees of freedom has
// Count and DegreesOfFreedom but no standard errors (HasSpread false).
struct FitStatistics {
    bool Available = false;
    int Count = 0;
    int Order = 0;
    // n - k - 1 for n points and a polynomial of order k.
    int DegreesOfFreedom = 0;
    std::array<Extended, QrMaxTerms> StandardError{};
    Extended AdjustedR2 = 0;
    // False for a Y that does not vary: R^2 is no number then.
    bool R2Defined = true;
    Extended ResidualSumOfSquares = 0;
    Extended ResidualSD = 0;
    // The two-sided 95 % quantile of Student's t with DegreesOfFreedom.
    Extended T95 = 0;
    // The centred and scaled design of the fit and the inverse of its
    // triangular factor, for the variance of the fitted value at any X.
    Extended Centre = 0;
    Extended Scale = 1;
    std::array<Extended, QrMaxTerms * QrMaxTerms> RInverse{};
    // Of a fit weighted by the points' errors: ResidualSumOfSquares is
    // chi^2, ResidualSD the square root of the reduced chi^2, by which
    // StandardError is scaled.
    bool Weighted = false;
    // The standard errors without that scaling: sqrt of the diagonal of
    // (X^T W X)^-1 (with W the weights, 1 without).
    std::array<Extended, QrMaxTerms> AbsoluteStandardError{};

    bool HasSpread() const { return Available && DegreesOfFreedom > 0; }

    friend bool operator==(const FitStatistics&, const FitStatistics&) = default;
};

// Residual and total sums of squares of the polynomial Coef (order Order)
// at the points (X[i], Y[i]), in wide arithmetic.
// Constant: every Y is the same (Total is then 0, and R^2 no number).
struct SumsOfSquares {
    WideReal Residual;
    WideReal Total;
    bool Constant = false;
};
SumsOfSquares SumsOfSquaresOf(StridedValues X, StridedValues Y,
                              const std::array<Extended, QrMaxTerms>& Coef, int Order,
                              QrArithmetic Arithmetic = QrArithmetic::Wide);
// The same of a polynomial in centred and scaled X: nothing cancels among
// its terms.
SumsOfSquares SumsOfSquaresOf(StridedValues X, StridedValues Y, const CentredPolynomial& Fit,
                              QrArithmetic Arithmetic = QrArithmetic::Wide);

// The sums of squares of two fits of the same points, in extended
// arithmetic and two passes over them: the polynomial Coef of order Order
// in X (as SumsOfSquaresOf gives them) and the polynomial Fit in centred and
// scaled X (as close to the other SumsOfSquaresOf as extended arithmetic
// comes).
// XMax and YMax are the largest |X| and |Y|, found on the way.
struct TwoSumsOfSquares {
    SumsOfSquares OfCoef, OfFit;
    Extended XMax = 0, YMax = 0;
};
TwoSumsOfSquares SumsOfSquaresOfBoth(StridedValues X, StridedValues Y,
                                     const std::array<Extended, QrMaxTerms>& Coef, int Order,
                                     const CentredPolynomial& Fit);

// 1 - Residual / Total: R^2 of the sums, 0 when Y is constant (it has none).
Extended R2Of(const SumsOfSquares& Sums);

// The two-sided 95 % quantile of Student's t for the last count of degrees
// of freedom asked for, kept by whoever fits the same series again and again
// with the same count of points: it takes longer to work out than the rest
// of the statistics of a moderate fit.
class TQuantileMemo {
public:
    // DegreesOfFreedom >= 1.
    Extended T95(int DegreesOfFreedom);

private:
    int DegreesOfFreedom_ = 0;
    Extended Quantile_ = 0;
};

// The statistics of the polynomial Coef of order Qr.Order, with the
// coefficient of determination R2, fitted to the points (X[i], Y[i]); Qr is
// the accurate fit of the same points. Nothing is Available when Qr is not
// Determined or a statistic lies beyond the extended range. Correlations,
// when given, gets the correlations of the coefficients of X, row by row
// (empty without spread). The quantile of
// Student's t comes from Quantiles when there are any.
FitStatistics StatisticsOf(const PolynomialQr& Qr, StridedValues X, StridedValues Y,
                           const std::array<Extended, QrMaxTerms>& Coef, Extended R2,
                           QrArithmetic Arithmetic = QrArithmetic::Wide,
                           TQuantileMemo* Quantiles = nullptr,
                           std::vector<Extended>* Correlations = nullptr);
// The same from the sums of squares of the fit of Count points.
FitStatistics StatisticsOf(const PolynomialQr& Qr, const SumsOfSquares& Sums, int Count,
                           Extended R2, TQuantileMemo* Quantiles = nullptr,
                           std::vector<Extended>* Correlations = nullptr);

// The two-sided 95 % quantile of the normal distribution: the bands of a fit
// whose errors are taken as absolute, which estimates no variance.
inline constexpr Extended NormalQuantile95 = 1.959963984540054235524594430520182L;

// Half the width of the 95 % confidence band of the fitted value at X (of
// the transformed data), and of the 95 % prediction band of one new
// observation there. Zero without HasSpread. Of a weighted fit whose errors
// are Absolute, the confidence band takes the covariance unscaled and the
// normal quantile; a weighted fit has no prediction band (the error of a new
// observation at X is not known): zero.
Extended ConfidenceHalfWidth(const FitStatistics& S, Extended X,
                             ErrorScaling Scaling = ErrorScaling::Scaled);
Extended PredictionHalfWidth(const FitStatistics& S, Extended X);

} // namespace tessel
