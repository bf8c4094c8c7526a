#include "qr_solver.h"

#include <algorithm>
#include <vector>

namespace tessel {

namespace {

int DistinctCount(std::span<const Extended> X) {
    std::vector<Extended> Sorted(X.begin(), X.end());
    std::sort(Sorted.begin(), Sorted.end());
    return int(std::unique(Sorted.begin(), Sorted.end()) - Sorted.begin());
}

} // namespace

WideReal EvaluatePolynomial(const std::array<WideReal, QrMaxTerms>& Coef, int Order, WideReal X) {
    WideReal Sum = Coef[std::size_t(Order)];
    for (int J = Order - 1; J >= 0; --J)
        Sum = Sum * X + Coef[std::size_t(J)];
    return Sum;
}

PolynomialQr FitPolynomialQr(std::span<const Extended> X, std::span<const Extended> Y, int Order) {
    PolynomialQr Result;
    Result.Order = Order;
    const int N = int(X.size()), M = Order + 1;
    if (Order < 1 || Order > QrMaxOrder || N < M || Y.size() != X.size() || DistinctCount(X) < M)
        return Result;

    WideReal Sum;
    for (const Extended V : X)
        Sum += V;
    const WideReal Centre = Sum / WideReal(Extended(N));
    Extended Scale = 0;
    for (const Extended V : X)
        Scale = std::max(Scale, std::fabs((WideReal(V) - Centre).Value()));
    Result.Centre = Centre.Value();
    Result.Scale = Scale;

    // The design matrix, column by column, and the right-hand side.
    auto A =
        std::vector<std::vector<WideReal>>(std::size_t(M), std::vector<WideReal>(std::size_t(N)));
    for (int I = 0; I < N; ++I) {
        const WideReal T = (WideReal(X[std::size_t(I)]) - Centre) / WideReal(Scale);
        WideReal Power = 1;
        for (int J = 0; J < M; ++J) {
            A[std::size_t(J)][std::size_t(I)] = Power;
            Power = Power * T;
        }
    }
    std::vector<WideReal> B(Y.begin(), Y.end());

    // Householder reflections H = I - v v^T / (v^T v / 2) applied column by column.
    for (int J = 0; J < M; ++J) {
        std::vector<WideReal>& Col = A[std::size_t(J)];
        WideReal Norm2;
        for (int I = J; I < N; ++I)
            Norm2 += Col[std::size_t(I)] * Col[std::size_t(I)];
        const WideReal Norm = Sqrt(Norm2);
        if (Norm.Hi == 0) return Result;
        const WideReal Alpha = Col[std::size_t(J)].Hi > 0 ? -Norm : Norm;
        // v = column - Alpha e_J; v^T v = 2 (Norm2 - Alpha * column_J).
        std::vector<WideReal> V(Col.begin() + J, Col.end());
        V[0] -= Alpha;
        const WideReal Half = Norm2 - Alpha * Col[std::size_t(J)];
        auto Reflect = [&](std::vector<WideReal>& Target) {
            WideReal Dot;
            for (int I = J; I < N; ++I)
                Dot += V[std::size_t(I - J)] * Target[std::size_t(I)];
            const WideReal F = Dot / Half;
            for (int I = J; I < N; ++I)
                Target[std::size_t(I)] -= F * V[std::size_t(I - J)];
        };
        for (int K = J + 1; K < M; ++K)
            Reflect(A[std::size_t(K)]);
        Reflect(B);
        Col[std::size_t(J)] = Alpha;
        for (int I = J + 1; I < N; ++I)
            Col[std::size_t(I)] = 0;
    }

    // R^-1 by back substitution, column by column of the identity.
    for (int C = 0; C < M; ++C)
        for (int R = C; R >= 0; --R) {
            WideReal V = R == C ? WideReal(1) : WideReal(0);
            for (int K = R + 1; K <= C; ++K)
                V -= A[std::size_t(K)][std::size_t(R)] * Result.RInv(K, C);
            Result.RInverse[std::size_t(R * QrMaxTerms + C)] =
                V / A[std::size_t(R)][std::size_t(R)];
        }
    // The coefficients of the powers of t: R^-1 (Q^T y).
    std::array<WideReal, QrMaxTerms> TCoef{};
    for (int R = 0; R < M; ++R)
        for (int K = R; K < M; ++K)
            TCoef[std::size_t(R)] += Result.RInv(R, K) * B[std::size_t(K)];

    // Back to powers of X: p(X) = sum b_m ((X - c) / s)^m, expanded by
    // Horner's rule on polynomials.
    std::array<WideReal, QrMaxTerms> Raw{};
    const WideReal InvScale = WideReal(1) / WideReal(Scale);
    const WideReal Shift = -Centre * InvScale;
    for (int J = Order; J >= 0; --J) {
        std::array<WideReal, QrMaxTerms> Next{};
        for (int K = 0; K < Order; ++K) {
            Next[std::size_t(K + 1)] += Raw[std::size_t(K)] * InvScale;
            Next[std::size_t(K)] += Raw[std::size_t(K)] * Shift;
        }
        Next[0] += TCoef[std::size_t(J)];
        Raw = Next;
    }
    Result.Coef = Raw;
    Result.Determined = true;
    return Result;
}

} // namespace tessel
