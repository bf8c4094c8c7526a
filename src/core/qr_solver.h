#pragma once

#include "extended.h"
#include "strided_values.h"
#include "wide_real.h"

#include <array>

namespace tessel {

// The highest polynomial order the solver takes, and its coefficient count.
inline constexpr int QrMaxOrder = 5;
inline constexpr int QrMaxTerms = QrMaxOrder + 1;

// The arithmetic of a computation over the points: extended, or the wide
// sums of two extended values, about ten times slower, that keep every digit
// of the extended result also where cancellation costs some.
enum class QrArithmetic { Extended, Wide };

// A polynomial in t = (X - Centre) / Scale: the accurate solver's fit as it
// finds it, before any cancellation among the powers of X. Centre is as wide
// as the solver took it.
struct CentredPolynomial {
    bool Available = false;
    int Order = 0;
    WideReal Centre;
    Extended Scale = 1;
    std::array<WideReal, QrMaxTerms> Coef{};

    // The value at X, in wide arithmetic.
    WideReal At(Extended X) const;
    friend bool operator==(const CentredPolynomial&, const CentredPolynomial&) = default;
};

// The least-squares polynomial of one order through a set of points, found
// with X centred and scaled: t = (X - Centre) / Scale, a Householder QR
// factorisation of the design matrix [1 t t^2 ...] in wide arithmetic, and
// the coefficients of the powers of t transformed back to those of X.
struct PolynomialQr {
    // False when the points do not determine the polynomial: fewer distinct
    // X values than coefficients (the design matrix is rank-deficient).
    bool Determined = false;
    int Order = 0;
    Extended Centre = 0;
    Extended Scale = 1;
    // The coefficients of X^0..X^Order.
    std::array<WideReal, QrMaxTerms> Coef{};
    // The inverse of the triangular factor R, row by row (QrMaxTerms to a
    // row): (R^T R)^-1 is (X^T X)^-1 of the centred and scaled design.
    std::array<WideReal, QrMaxTerms * QrMaxTerms> RInverse{};
    // The same polynomial in powers of t.
    CentredPolynomial Centred;
    // ||R|| ||R^-1|| (Frobenius norms): at least the condition of the
    // centred and scaled design; the square of it bounds what solving its
    // normal equations costs.
    Extended Condition = 0;

    WideReal RInv(int Row, int Col) const { return RInverse[std::size_t(Row * QrMaxTerms + Col)]; }
};

// Fits the polynomial of order Order (1..5) to the points (X[i], Y[i]).
// With Weights (one above 0 a point) it minimises the sum of w (y - p(x))^2:
// each row of the design and of Y is scaled by sqrt(w), X is centred on its
// weighted mean, and R^-1 is that of the weighted design.
PolynomialQr FitPolynomialQr(StridedValues X, StridedValues Y, int Order,
                             StridedValues Weights = {});

// The same polynomial, with the same centring and scaling, from the normal
// equations of t in one pass over the points (their sums in extended, their
// Cholesky factor R in wide arithmetic): as fast as the normal equations and
// about as accurate as the extended QR on data that are not near-degenerate.
// R^-1 is that of the QR up to the signs of its rows, which no statistic sees.
PolynomialQr FitPolynomialCentred(StridedValues X, StridedValues Y, int Order);

// How many different values X holds.
int DistinctCount(StridedValues X);

// Sum of Coef[j] * X^j for j = 0..Order, by Horner's rule in wide arithmetic.
WideReal EvaluatePolynomial(const std::array<WideReal, QrMaxTerms>& Coef, int Order, WideReal X);

} // namespace tessel
