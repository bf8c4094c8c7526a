#include "fit_statistics.h"

#include "parallel.h"
#include "student_t.h"

#include <cmath>

namespace tessel {

namespace {

// Binomial coefficient m over j, exact for m <= QrMaxOrder.
Extended Binomial(int M, int J) {
    Extended B = 1;
    for (int I = 1; I <= J; ++I)
        B = B * Extended(M - J + I) / Extended(I);
    return B;
}

// Sum of squares of x' R^-1 for x = (1, t, ..., t^Order): the variance of
// the fitted value at t in units of the residual variance.
Extended LeverageAt(const FitStatistics& S, Extended X) {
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
        for (int M = 0; M <= K; ++M)
            V += Z[std::size_t(M)] * S.RInverse[std::size_t(M * QrMaxTerms + K)];
        Sum += V * V;
    }
    return Sum;
}

bool Finite(const FitStatistics& S) {
    for (const Extended V : S.StandardError)
        if (!std::isfinite(V)) return false;
    for (const Extended V : S.RInverse)
        if (!std::isfinite(V)) return false;
    return std::isfinite(S.AdjustedR2) && std::isfinite(S.ResidualSD) && std::isfinite(S.T95) &&
           std::isfinite(S.Centre) && std::isfinite(S.Scale);
}

} // namespace

Extended TQuantileMemo::T95(int DegreesOfFreedom) {
    if (DegreesOfFreedom != DegreesOfFreedom_) {
        Quantile_ = StudentTQuantile(0.975L, Extended(DegreesOfFreedom));
        DegreesOfFreedom_ = DegreesOfFreedom;
    }
    return Quantile_;
}

SumsOfSquares SumsOfSquaresOf(StridedValues X, StridedValues Y,
                              const std::array<Extended, QrMaxTerms>& Coef, int Order,
                              QrArithmetic Arithmetic) {
    // Sums over the points by blocks: the same whatever the threads.
    const std::size_t Count = X.size();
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
        const Extended Mean = SumY / Extended(Y.size());
        const Pair Sums = SumOfBlocks(
            Count,
            [&](std::size_t First, std::size_t Last) {
                Pair Part;
                for (std::size_t I = First; I < Last; ++I) {
                    const Extended V = X[I], W = Y[I];
                    Extended Fitted = Coef[std::size_t(Order)];
                    for (int J = Order - 1; J >= 0; --J)
                        Fitted = Fitted * V + Coef[std::size_t(J)];
                    const Extended R = W - Fitted, D = W - Mean;
                    Part.Residual += R * R;
                    Part.Total += D * D;
                }
                return Part;
            },
            [](Pair& Sum, const Pair& Part) {
                Sum.Residual += Part.Residual;
                Sum.Total += Part.Total;
            });
        return {Sums.Residual, Sums.Total};
    }
    std::array<WideReal, QrMaxTerms> Wide{};
    for (std::size_t J = 0; J < Wide.size(); ++J)
        Wide[J] = Coef[J];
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
    return SumOfBlocks(
        Count,
        [&](std::size_t First, std::size_t Last) {
            SumsOfSquares Part;
            for (std::size_t I = First; I < Last; ++I) {
                const WideReal R = WideReal(Y[I]) - EvaluatePolynomial(Wide, Order, X[I]);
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
}

FitStatistics StatisticsOf(const PolynomialQr& Qr, StridedValues X, StridedValues Y,
                           const std::array<Extended, QrMaxTerms>& Coef, Extended R2,
                           QrArithmetic Arithmetic, TQuantileMemo* Quantiles,
                           std::vector<Extended>* Correlations) {
    FitStatistics S;
    if (Correlations != nullptr) Correlations->clear();
    if (!Qr.Determined) return S;
    const int K = Qr.Order, M = K + 1, N = int(X.size());
    S.Count = N;
    S.Order = K;
    S.DegreesOfFreedom = N - M;
    S.Centre = Qr.Centre;
    S.Scale = Qr.Scale;
    for (std::size_t I = 0; I < S.RInverse.size(); ++I)
        S.RInverse[I] = Qr.RInverse[I].Value();
    S.Available = true;
    if (S.DegreesOfFreedom <= 0) return S;

    const SumsOfSquares Sums = SumsOfSquaresOf(X, Y, Coef, K, Arithmetic);
    const WideReal Variance = Sums.Residual / WideReal(Extended(S.DegreesOfFreedom));
    const WideReal Sigma = Sqrt(Variance);
    S.ResidualSumOfSquares = Sums.Residual.Value();
    S.R2Defined = Sums.Total.Hi != 0;
    S.ResidualSD = Sigma.Value();
    S.AdjustedR2 = 1 - (1 - R2) * Extended(N - 1) / Extended(S.DegreesOfFreedom);
    S.T95 = Quantiles != nullptr ? Quantiles->T95(S.DegreesOfFreedom)
                                 : StudentTQuantile(0.975L, Extended(S.DegreesOfFreedom));

    // The coefficients of X are T b for those b of t: T[j][m] =
    // C(m, j) (-c)^(m-j) / s^m. Their covariance is sigma^2 (T R^-1)(T R^-1)^T.
    const WideReal InvScale = WideReal(1) / WideReal(Qr.Scale);
    const WideReal Shift = -WideReal(Qr.Centre);
    std::array<std::array<WideReal, QrMaxTerms>, QrMaxTerms> T{};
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
    for (int J = 0; J < M; ++J)
        for (int C = 0; C < M; ++C)
            for (int Mm = J; Mm <= C; ++Mm)
                W[std::size_t(J)][std::size_t(C)] +=
                    T[std::size_t(J)][std::size_t(Mm)] * Qr.RInv(Mm, C);
    std::array<WideReal, QrMaxTerms> Norms{};
    for (int J = 0; J < M; ++J) {
        WideReal Sum;
        for (int C = 0; C < M; ++C)
            Sum += W[std::size_t(J)][std::size_t(C)] * W[std::size_t(J)][std::size_t(C)];
        Norms[std::size_t(J)] = Sqrt(Sum);
        S.StandardError[std::size_t(J)] = (Sigma * Norms[std::size_t(J)]).Value();
    }
    if (!Finite(S)) return {};
    if (Correlations == nullptr) return S;
    Correlations->resize(std::size_t(M * M));
    for (int J = 0; J < M; ++J)
        for (int K2 = 0; K2 < M; ++K2) {
            WideReal Dot;
            for (int C = 0; C < M; ++C)
                Dot += W[std::size_t(J)][std::size_t(C)] * W[std::size_t(K2)][std::size_t(C)];
            const WideReal Both = Norms[std::size_t(J)] * Norms[std::size_t(K2)];
            (*Correlations)[std::size_t(J * M + K2)] =
                Both.Hi > 0 ? (Dot / Both).Value() : Extended(J == K2);
        }
    return S;
}

Extended ConfidenceHalfWidth(const FitStatistics& S, Extended X) {
    if (!S.HasSpread()) return 0;
    return S.T95 * S.ResidualSD * std::sqrt(LeverageAt(S, X));
}

Extended PredictionHalfWidth(const FitStatistics& S, Extended X) {
    if (!S.HasSpread()) return 0;
    return S.T95 * S.ResidualSD * std::sqrt(1 + LeverageAt(S, X));
}

} // namespace tessel
