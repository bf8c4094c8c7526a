/*
 * Measures how well a fitted polynomial describes its points and how uncertain its coefficients
 * and values are. SumsOfSquaresOf or SumsOfSquaresOfBoth runs over the points in blocks and gives
 * the residual and total sums of squares. StatisticsOf joins those sums with the inverse
 * triangular factor of the QR solution into a FitStatistics. The two half-width functions then
 * need only that object, which keeps the centre, scale, order and factor, and no longer the
 * points. Sums and matrix products use WideReal where extended precision would lose digits.
 */
#include "fit_statistics.h"

#include "parallel.h"
#include "student_t.h"

#include <algorithm>
#include <cmath>

namespace tessel {

namespace {

// Binomial coefficient m over j, exact for m <= QrMaxOrder.
Extended Binomial(int M, int J) {
    // After step I, B is itself a binomial coefficient, C(M - J + I, I), so each division leaves a
    // whole number. For M = 5 and J = 2, B goes 1, 4, 10.
    Extended B = 1;
    for (int I = 1; I <= J; ++I)
        B = B * Extended(M - J + I) / Extended(I);
    return B;
}

// Sum of squares of x' R^-1 for x = (1, t, ..., t^Order): the variance of
// the fitted value at t in units of the residual variance.
Extended LeverageAt(const FitStatistics& S, Extended X) {
    // RInverse belongs to the powers of the centred and scaled t, so X has to be converted before
    // the powers are formed.
    const Extended T = (X - S.Centre) / S.Scale;
    std::array<Extended, QrMaxTerms> Z{};
    Extended Power = 1;
    for (int J = 0; J <= S.Order; ++J) {
        Z[std::size_t(J)] = Power;
        Power *= T;
    }
    Extended Sum = 0;
    for (int K = 0; K <= S.Order; ++K) {
        Extended V = 0;
        // R^-1 is upper triangular, so column K ends at row K. Its rows are QrMaxTerms apart
        // whatever the order. At order 1 the sum is r00^2 + (r01 + T*r11)^2.
        for (int M = 0; M <= K; ++M)
            V += Z[std::size_t(M)] * S.RInverse[std::size_t(M * QrMaxTerms + K)];
        Sum += V * V;
    }
    return Sum;
}

// Compares the smallest and largest value exactly. A total sum of squares would not do as the
// test, since a rounded mean can leave a tiny sum for equal values. An empty Y is not constant.
bool IsConstant(StridedValues Y) {
    struct Extremes {
        Extended Low = 0, High = 0;
        bool Any = false;
    };
    const Extremes Found = SumOfBlocks(
        Y.size(),
        [&](std::size_t First, std::size_t Last) {
            Extremes Part;
            for (std::size_t I = First; I < Last; ++I) {
                const Extended V = Y[I];
                // Any lets the first value replace the initial 0. Without it, Y = 5, 5 would keep
                // a Low of 0 and look as if it varied.
                if (!Part.Any || V < Part.Low) Part.Low = V;
                if (!Part.Any || V > Part.High) Part.High = V;
                Part.Any = true;
            }
            return Part;
        },
        [](Extremes& All, const Extremes& Part) {
            if (!Part.Any) return;
            if (!All.Any || Part.Low < All.Low) All.Low = Part.Low;
            if (!All.Any || Part.High > All.High) All.High = Part.High;
            All.Any = true;
        });
    return Found.Any && Found.Low == Found.High;
}

// A single overflowed or undefined number here rejects the whole set of statistics, so no partly
// usable one is handed on.
bool Finite(const FitStatistics& S) {
    for (const Extended V : S.StandardError)
        if (!std::isfinite(V)) return false;
    for (const Extended V : S.RInverse)
        if (!std::isfinite(V)) return false;
    return std::isfinite(S.AdjustedR2) && std::isfinite(S.ResidualSD) && std::isfinite(S.T95) &&
           std::isfinite(S.Centre) && std::isfinite(S.Scale);
}

} // namespace

// Keeps the quantile of the last degrees of freedom asked for, so refitting the same number of
// points does not compute it again. The 0.975 quantile leaves 2.5% in each tail, which makes a
// two-sided 95% range; for 10 degrees of freedom it is about 2.228. The call changes the memo
// without a lock, so threads must not share one.
Extended TQuantileMemo::T95(int DegreesOfFreedom) {
    if (DegreesOfFreedom != DegreesOfFreedom_) {
        Quantile_ = StudentTQuantile(0.975L, Extended(DegreesOfFreedom));
        DegreesOfFreedom_ = DegreesOfFreedom;
    }
    return Quantile_;
}

namespace {

// The residual and total sums of squares of the points about a fit whose
// value at X ExtendedAt or WideAt gives, by blocks: the same whatever the
// threads. The mean is the plain one of Y, in the arithmetic asked for.
template <class ExtendedFit, class WideFit>
SumsOfSquares SumsOfSquaresAbout(StridedValues X, StridedValues Y, QrArithmetic Arithmetic,
                                 const ExtendedFit& ExtendedAt, const WideFit& WideAt) {
    const std::size_t Count = X.size();
    // Found in a pass of its own, because the total can be forced to an exact 0 only when Y is
    // known not to vary.
    const bool Constant = IsConstant(Y);
    if (Arithmetic == QrArithmetic::Extended) {
        struct Pair {
            Extended Residual = 0, Total = 0;
        };
        const Extended SumY = SumOfBlocks(
            Count,
            [&](std::size_t First, std::size_t Last) {
                Extended Part = 0;
                for (std::size_t I = First; I < Last; ++I)
                    Part += Y[I];
                return Part;
            },
            [](Extended& Sum, Extended Part) { Sum += Part; });
        // The mean has to be complete before deviations from it can be summed, hence a second
        // pass. Without points it is 0/0, but then no point reads it.
        const Extended Mean = SumY / Extended(Y.size());
        const Pair Sums = SumOfBlocks(
            Count,
            [&](std::size_t First, std::size_t Last) {
                Pair Part;
                for (std::size_t I = First; I < Last; ++I) {
                    const Extended W = Y[I];
                    // R is the distance to the fit and D that to the mean. For Y = 1, 2, 6 the
                    // mean is 3 and the total becomes 4 + 1 + 9 = 14.
                    const Extended R = W - ExtendedAt(X[I]), D = W - Mean;
                    Part.Residual += R * R;
                    Part.Total += D * D;
                }
                return Part;
            },
            [](Pair& Sum, const Pair& Part) {
                Sum.Residual += Part.Residual;
                Sum.Total += Part.Total;
            });
        // Rounding may leave a small total for equal values; an exact 0 keeps R^2 from being
        // worked out of that noise.
        return {Sums.Residual, Constant ? 0 : Sums.Total, Constant};
    }
    const WideReal SumY = SumOfBlocks(
        Count,
        [&](std::size_t First, std::size_t Last) {
            WideReal Part;
            for (std::size_t I = First; I < Last; ++I)
                Part += Y[I];
            return Part;
        },
        [](WideReal& Sum, WideReal Part) { Sum += Part; });
    const WideReal Mean = SumY / WideReal(Extended(Y.size()));
    SumsOfSquares Sums = SumOfBlocks(
        Count,
        [&](std::size_t First, std::size_t Last) {
            SumsOfSquares Part;
            for (std::size_t I = First; I < Last; ++I) {
                // In a close fit this subtraction cancels most of the leading digits. The fitted
                // value is therefore kept wide, so that what remains is more than rounding error.
                const WideReal R = WideReal(Y[I]) - WideAt(X[I]);
                const WideReal D = WideReal(Y[I]) - Mean;
                Part.Residual += R * R;
                Part.Total += D * D;
            }
            return Part;
        },
        [](SumsOfSquares& Sum, const SumsOfSquares& Part) {
            Sum.Residual += Part.Residual;
            Sum.Total += Part.Total;
        });
    if (Constant) Sums.Total = 0;
    Sums.Constant = Constant;
    return Sums;
}

} // namespace

SumsOfSquares SumsOfSquaresOf(StridedValues X, StridedValues Y,
                              const std::array<Extended, QrMaxTerms>& Coef, int Order,
                              QrArithmetic Arithmetic) {
    std::array<WideReal, QrMaxTerms> Wide{};
    for (std::size_t J = 0; J < Wide.size(); ++J)
        Wide[J] = Coef[J];
    return SumsOfSquaresAbout(
        X, Y, Arithmetic,
        [&](Extended V) {
            // Horner's rule from the highest power down. Coefficients 1, 2, 3 at V = 2 give 3,
            // then 3*2 + 2 = 8, then 8*2 + 1 = 17.
            Extended Fitted = Coef[std::size_t(Order)];
            for (int J = Order - 1; J >= 0; --J)
                Fitted = Fitted * V + Coef[std::size_t(J)];
            return Fitted;
        },
        [&](Extended V) { return EvaluatePolynomial(Wide, Order, V); });
}

SumsOfSquares SumsOfSquaresOf(StridedValues X, StridedValues Y, const CentredPolynomial& Fit,
                              QrArithmetic Arithmetic) {
    // t as the one-pass solver takes it, each power of t by Horner's rule.
    const Extended Centre = Fit.Centre.Value(), InvScale = 1 / Fit.Scale;
    // These rounded copies serve the extended pass only; the wide pass evaluates Fit itself
    // through At.
    std::array<Extended, QrMaxTerms> Coef{};
    for (std::size_t J = 0; J < Coef.size(); ++J)
        Coef[J] = Fit.Coef[J].Value();
    return SumsOfSquaresAbout(
        X, Y, Arithmetic,
        [&](Extended V) {
            const Extended T = (V - Centre) * InvScale;
            Extended Fitted = Coef[std::size_t(Fit.Order)];
            for (int J = Fit.Order - 1; J >= 0; --J)
                Fitted = Fitted * T + Coef[std::size_t(J)];
            return Fitted;
        },
        [&](Extended V) { return Fit.At(V); });
}

// Measures two fits of the same points together, always in extended arithmetic. It reads the
// points twice, where two calls of SumsOfSquaresOf would read them six times: each needs a pass
// for constancy, one for the mean and one for the squares.
TwoSumsOfSquares SumsOfSquaresOfBoth(StridedValues X, StridedValues Y,
                                     const std::array<Extended, QrMaxTerms>& Coef, int Order,
                                     const CentredPolynomial& Fit) {
    const std::size_t Count = X.size();
    // The mean as SumsOfSquaresOf takes it, and whether Y varies at all.
    struct Survey {
        Extended Sum = 0, Low = 0, High = 0, XMax = 0, YMax = 0;
    };
    const Survey Found = SumOfBlocks(
        Count,
        [&](std::size_t First, std::size_t Last) {
            Survey Part;
            // Starts the extremes at a value of the block and not at 0, which could lie outside
            // the range of Y.
            if (First < Last) Part.Low = Part.High = Y[First];
            for (std::size_t I = First; I < Last; ++I) {
                const Extended V = Y[I];
                Part.Sum += V;
                Part.Low = std::min(Part.Low, V);
                Part.High = std::max(Part.High, V);
                Part.XMax = std::max(Part.XMax, std::fabs(X[I]));
                Part.YMax = std::max(Part.YMax, std::fabs(V));
            }
            return Part;
        },
        [](Survey& All, const Survey& Part) {
            All.Sum += Part.Sum;
            All.Low = std::min(All.Low, Part.Low);
            All.High = std::max(All.High, Part.High);
            All.XMax = std::max(All.XMax, Part.XMax);
            All.YMax = std::max(All.YMax, Part.YMax);
        });
    const Extended Mean = Found.Sum / Extended(Y.size());
    const bool Constant = Count > 0 && Found.Low == Found.High;
    const Extended Centre = Fit.Centre.Value(), InvScale = 1 / Fit.Scale;
    std::array<Extended, QrMaxTerms> FitCoef{};
    for (std::size_t J = 0; J < FitCoef.size(); ++J)
        FitCoef[J] = Fit.Coef[J].Value();
    struct Sums {
        Extended Residual = 0, Total = 0, FitResidual = 0;
    };
    const Sums All = SumOfBlocks(
        Count,
        [&](std::size_t First, std::size_t Last) {
            Sums Part;
            for (std::size_t I = First; I < Last; ++I) {
                const Extended V = X[I], W = Y[I];
                Extended Fitted = Coef[std::size_t(Order)];
                for (int J = Order - 1; J >= 0; --J)
                    Fitted = Fitted * V + Coef[std::size_t(J)];
                // Coef belongs to powers of X and FitCoef to powers of T, so each polynomial needs
                // its own variable. With a centre of 10 and an inverse scale of 0.2, X = 20 gives
                // T = 2.
                const Extended T = (V - Centre) * InvScale;
                Extended Other = FitCoef[std::size_t(Fit.Order)];
                for (int J = Fit.Order - 1; J >= 0; --J)
                    Other = Other * T + FitCoef[std::size_t(J)];
                const Extended R = W - Fitted, D = W - Mean, S = W - Other;
                Part.Residual += R * R;
                Part.Total += D * D;
                Part.FitResidual += S * S;
            }
            return Part;
        },
        [](Sums& Sum, const Sums& Part) {
            Sum.Residual += Part.Residual;
            Sum.Total += Part.Total;
            Sum.FitResidual += Part.FitResidual;
        });
    // The total depends on Y alone, so both results share it and differ only in their residuals.
    const Extended Total = Constant ? 0 : All.Total;
    return {{All.Residual, Total, Constant},
            {All.FitResidual, Total, Constant},
            Found.XMax,
            Found.YMax};
}

Extended R2Of(const SumsOfSquares& Sums) {
    // The 0 given for a constant Y is a placeholder; Constant tells it from a fit that explains
    // nothing. The test of the total also covers a Y that varies so little that its squares
    // vanish.
    if (Sums.Constant || Sums.Total.Hi == 0) return 0;
    // A residual sum of 2 against a total of 8 gives 0.75. The subtraction is done wide and
    // rounded once at the end, which matters when R^2 is close to 1.
    return (WideReal(1) - Sums.Residual / Sums.Total).Value();
}

FitStatistics StatisticsOf(const PolynomialQr& Qr, StridedValues X, StridedValues Y,
                           const std::array<Extended, QrMaxTerms>& Coef, Extended R2,
                           QrArithmetic Arithmetic, TQuantileMemo* Quantiles,
                           std::vector<Extended>* Correlations) {
    if (!Qr.Determined) {
        if (Correlations != nullptr) Correlations->clear();
        return {};
    }
    // With no more points than coefficients there are no degrees of freedom, and the residuals
    // would go unread. The pass over them is skipped, and only the constancy of Y is found, for
    // R2Defined.
    const SumsOfSquares Sums = int(X.size()) > Qr.Order + 1
                                   ? SumsOfSquaresOf(X, Y, Coef, Qr.Order, Arithmetic)
                                   : SumsOfSquares{0, 0, IsConstant(Y)};
    return StatisticsOf(Qr, Sums, int(X.size()), R2, Quantiles, Correlations);
}

FitStatistics StatisticsOf(const PolynomialQr& Qr, const SumsOfSquares& Sums, int Count,
                           Extended R2, TQuantileMemo* Quantiles,
                           std::vector<Extended>* Correlations) {
    FitStatistics S;
    // Cleared before anything else, so each early return leaves it empty; it is filled only once
    // the statistics have proved finite.
    if (Correlations != nullptr) Correlations->clear();
    if (!Qr.Determined) return S;
    const int K = Qr.Order, M = K + 1, N = Count;
    S.Count = N;
    S.Order = K;
    // Ten points and a polynomial of order 2, with 3 coefficients, leave 7.
    S.DegreesOfFreedom = N - M;
    S.Centre = Qr.Centre;
    S.Scale = Qr.Scale;
    for (std::size_t I = 0; I < S.RInverse.size(); ++I)
        S.RInverse[I] = Qr.RInverse[I].Value();
    // Set before the degrees of freedom are tested: a curve through all its points still reports
    // its count and order, only without errors.
    S.Available = true;
    S.R2Defined = !Sums.Constant;
    if (S.DegreesOfFreedom <= 0) return S;

    const WideReal Variance = Sums.Residual / WideReal(Extended(S.DegreesOfFreedom));
    const WideReal Sigma = Sqrt(Variance);
    S.ResidualSumOfSquares = Sums.Residual.Value();
    S.ResidualSD = Sigma.Value();
    // Charges R^2 for the coefficients used. With 12 points, a straight line and R^2 = 0.9 it is 1
    // - 0.1 * 11 / 10 = 0.89.
    S.AdjustedR2 = 1 - (1 - R2) * Extended(N - 1) / Extended(S.DegreesOfFreedom);
    S.T95 = Quantiles != nullptr ? Quantiles->T95(S.DegreesOfFreedom)
                                 : StudentTQuantile(0.975L, Extended(S.DegreesOfFreedom));

    // The coefficients of X are T b for those b of t: T[j][m] =
    // C(m, j) (-c)^(m-j) / s^m. Their covariance is sigma^2 (T R^-1)(T R^-1)^T.
    const WideReal InvScale = WideReal(1) / WideReal(Qr.Scale);
    const WideReal Shift = -WideReal(Qr.Centre);
    std::array<std::array<WideReal, QrMaxTerms>, QrMaxTerms> T{};
    // Column Mm holds the expansion of ((X - c) / s)^Mm. For Mm = 2 its entries are c^2/s^2,
    // -2c/s^2 and 1/s^2, for the powers 0, 1 and 2 of X.
    for (int Mm = 0; Mm < M; ++Mm) {
        WideReal ScalePower = 1;
        for (int I = 0; I < Mm; ++I)
            ScalePower = ScalePower * InvScale;
        for (int J = 0; J <= Mm; ++J) {
            WideReal Term = WideReal(Binomial(Mm, J)) * ScalePower;
            for (int I = 0; I < Mm - J; ++I)
                Term = Term * Shift;
            T[std::size_t(J)][std::size_t(Mm)] = Term;
        }
    }
    std::array<std::array<WideReal, QrMaxTerms>, QrMaxTerms> W{};
    // W is T R^-1. Both factors are upper triangular, so only Mm from J to C contributes, and the
    // entries below the diagonal stay 0.
    for (int J = 0; J < M; ++J)
        for (int C = 0; C < M; ++C)
            for (int Mm = J; Mm <= C; ++Mm)
                W[std::size_t(J)][std::size_t(C)] +=
                    T[std::size_t(J)][std::size_t(Mm)] * Qr.RInv(Mm, C);
    // Each row is scaled by a power of 2 near its largest entry before it is
    // squared, so that a coefficient of X near 1E-3000 or 1E+2500 (X near
    // 1E600 or 1E-500) keeps its standard error: the squares would leave the
    // extended range.
    std::array<WideReal, QrMaxTerms> Norms{};
    for (int J = 0; J < M; ++J) {
        std::array<WideReal, QrMaxTerms>& Row = W[std::size_t(J)];
        Extended Largest = 0;
        for (int C = 0; C < M; ++C)
            Largest = std::max(Largest, std::fabs(Row[std::size_t(C)].Hi));
        // ilogb of 0 or of a value that is not finite gives a special number that is no usable
        // shift, so such a row is left unscaled. A largest entry of 12 gives the exponent 3 and
        // becomes 1.5.
        const int Exponent = Largest > 0 && std::isfinite(Largest) ? std::ilogb(Largest) : 0;
        WideReal Sum;
        for (int C = 0; C < M; ++C) {
            WideReal& V = Row[std::size_t(C)];
            // Both halves of the pair take the same shift, or they would no longer add up to one
            // number. The row stays scaled in W, which the correlations below rely on.
            V = {std::scalbn(V.Hi, -Exponent), std::scalbn(V.Lo, -Exponent)};
            Sum += V * V;
        }
        Norms[std::size_t(J)] = Sqrt(Sum);
        const WideReal Error = Sigma * Norms[std::size_t(J)];
        // The exponent goes back on only after the root and the product with Sigma are taken,
        // while the numbers are still of moderate size.
        S.StandardError[std::size_t(J)] = std::scalbn(Error.Value(), Exponent);
        // Leaves Sigma out: with weights of 1 / dY^2 the stated errors already set the scale. It
        // is filled for unweighted fits too, so readers have to look at Weighted before they use
        // it.
        S.AbsoluteStandardError[std::size_t(J)] =
            std::scalbn(Norms[std::size_t(J)].Value(), Exponent);
    }
    // Gives the same empty statistics as points that do not determine the polynomial.
    if (!Finite(S)) return {};
    if (Correlations == nullptr) return S;
    // Row by row, M to a row, which is the layout FitResult::Covariance indexes.
    Correlations->resize(std::size_t(M * M));
    for (int J = 0; J < M; ++J)
        for (int K2 = 0; K2 < M; ++K2) {
            WideReal Dot;
            for (int C = 0; C < M; ++C)
                Dot += W[std::size_t(J)][std::size_t(C)] * W[std::size_t(K2)][std::size_t(C)];
            // Sigma and the power of 2 of each row stand in both the product and the norms, so
            // they cancel and need not be undone. A row of zeros has no correlation to compute and
            // gets 1 on the diagonal and 0 elsewhere.
            const WideReal Both = Norms[std::size_t(J)] * Norms[std::size_t(K2)];
            (*Correlations)[std::size_t(J * M + K2)] =
                Both.Hi > 0 ? (Dot / Both).Value() : Extended(J == K2);
        }
    return S;
}

Extended ConfidenceHalfWidth(const FitStatistics& S, Extended X, ErrorScaling Scaling) {
    if (!S.HasSpread()) return 0;
    // With absolute errors the spread is known and not estimated from the residuals, so the normal
    // quantile replaces Student's t and ResidualSD drops out.
    if (S.Weighted && Scaling == ErrorScaling::Absolute)
        return NormalQuantile95 * std::sqrt(LeverageAt(S, X));
    // The band is narrowest where the leverage is least. With T95 = 2.228, a residual SD of 2 and
    // a leverage of 0.25 the half-width is 2.228 * 2 * 0.5 = 2.228.
    return S.T95 * S.ResidualSD * std::sqrt(LeverageAt(S, X));
}

Extended PredictionHalfWidth(const FitStatistics& S, Extended X) {
    // In a weighted fit each point has an error of its own, so there is no single variance to give
    // a new point, and the width is 0.
    if (!S.HasSpread() || S.Weighted) return 0;
    // The 1 is the variance of the new point itself, added to that of the curve. The band
    // therefore never becomes narrower than T95 * ResidualSD, however many points were fitted.
    return S.T95 * S.ResidualSD * std::sqrt(1 + LeverageAt(S, X));
}

} // namespace tessel
