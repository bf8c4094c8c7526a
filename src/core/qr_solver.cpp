#include "qr_solver.h"

#include "parallel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tessel {

namespace {

// What one pass over X tells: whether it is in ascending order, how often a
// value differs from the one before, its sum, and its least and greatest
// values (a value that is no number is neither).
struct XSurvey {
    bool Sorted = true;
    int Changes = 0;
    Extended Sum = 0;
    Extended Low = std::numeric_limits<Extended>::infinity();
    Extended High = -std::numeric_limits<Extended>::infinity();
};

XSurvey SurveyOf(StridedValues X) {
    // Each block looks back at the value before it.
    return SumOfBlocks(
        X.size(),
        [&](std::size_t First, std::size_t Last) {
            XSurvey Part;
            for (std::size_t I = First; I < Last; ++I) {
                const Extended V = X[I];
                Part.Sum += V;
                if (V < Part.Low) Part.Low = V;
                if (V > Part.High) Part.High = V;
                if (I == 0) continue;
                if (V < X[I - 1]) Part.Sorted = false;
                Part.Changes += V != X[I - 1];
            }
            return Part;
        },
        [](XSurvey& Sum, const XSurvey& Part) {
            Sum.Sorted = Sum.Sorted && Part.Sorted;
            Sum.Changes += Part.Changes;
            Sum.Sum += Part.Sum;
            Sum.Low = std::min(Sum.Low, Part.Low);
            Sum.High = std::max(Sum.High, Part.High);
        });
}

int DistinctOf(StridedValues X, const XSurvey& Survey) {
    // A fit's points come sorted by X: no copy is needed then.
    if (Survey.Sorted) return X.empty() ? 0 : 1 + Survey.Changes;
    std::vector<Extended> Sorted(X.size());
    for (std::size_t I = 0; I < X.size(); ++I)
        Sorted[I] = X[I];
    std::sort(Sorted.begin(), Sorted.end());
    return int(std::unique(Sorted.begin(), Sorted.end()) - Sorted.begin());
}

Extended FrobeniusNorm(const std::array<WideReal, QrMaxTerms * QrMaxTerms>& M) {
    Extended Sum = 0;
    for (const WideReal& V : M)
        Sum += V.Value() * V.Value();
    return std::sqrt(Sum);
}

} // namespace

int DistinctCount(StridedValues X) {
    return DistinctOf(X, SurveyOf(X));
}

namespace {

// Back to powers of X: p(X) = sum b_m ((X - c) / s)^m, expanded by Horner's
// rule on polynomials.
void ToPowersOfX(const std::array<WideReal, QrMaxTerms>& TCoef, int Order, WideReal Centre,
                 Extended Scale, std::array<WideReal, QrMaxTerms>& Raw) {
    Raw = {};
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
}

// The power sums of the centred and scaled X a pass over the points adds up
// together: as many as the floating-point registers hold beside t and y.
constexpr int PowersAtOnce = 3;

// Adds t^Low .. t^(Low + Count - 1), times y when WithY, over the points
// First..Last to Sums[0..Count-1], with t of each point in T (from First):
// each sum in point order, each power by multiplying by t from 1 on, as one
// loop over the powers of each point would.
template <int Count, bool WithY>
void AddPowersOf(const Extended* T, StridedValues Y, int Low, std::size_t First, std::size_t Last,
                 Extended* Sums) {
    Extended S0 = Sums[0], S1 = Count > 1 ? Sums[1] : 0, S2 = Count > 2 ? Sums[2] : 0;
    for (std::size_t I = First; I < Last; ++I) {
        const Extended V = WithY ? Y[I] : 1, Ti = T[I - First];
        Extended Power = 1;
        for (int K = 0; K < Low; ++K)
            Power *= Ti;
        S0 += WithY ? Power * V : Power;
        if constexpr (Count > 1) {
            Power *= Ti;
            S1 += WithY ? Power * V : Power;
        }
        if constexpr (Count > 2) {
            Power *= Ti;
            S2 += WithY ? Power * V : Power;
        }
    }
    Sums[0] = S0;
    if constexpr (Count > 1) Sums[1] = S1;
    if constexpr (Count > 2) Sums[2] = S2;
}

void AddPowers(const Extended* T, StridedValues Y, bool WithY, int Low, int Count,
               std::size_t First, std::size_t Last, Extended* Sums) {
    static_assert(PowersAtOnce == 3);
    using Adder =
        void (*)(const Extended*, StridedValues, int, std::size_t, std::size_t, Extended*);
    static constexpr Adder Adders[2][PowersAtOnce] = {
        {&AddPowersOf<1, false>, &AddPowersOf<2, false>, &AddPowersOf<3, false>},
        {&AddPowersOf<1, true>, &AddPowersOf<2, true>, &AddPowersOf<3, true>}};
    Adders[WithY ? 1 : 0][Count - 1](T, Y, Low, First, Last, Sums);
}

} // namespace

PolynomialQr FitPolynomialCentred(StridedValues X, StridedValues Y, int Order) {
    PolynomialQr Result;
    Result.Order = Order;
    const int N = int(X.size()), M = Order + 1;
    if (Order < 1 || Order > QrMaxOrder || N < M || Y.size() != X.size()) return Result;
    const XSurvey Survey = SurveyOf(X);
    if (DistinctOf(X, Survey) < M) return Result;
    const Extended Centre = Survey.Sum / Extended(N);
    // The largest |x - Centre|: x - Centre rounds to a value that grows with
    // x, so it lies at one end of X's range.
    Extended Scale = 0;
    Scale = std::max(Scale, std::fabs(Survey.High - Centre));
    Scale = std::max(Scale, std::fabs(Survey.Low - Centre));
    if (!(Scale > 0)) return Result;
    Result.Centre = Centre;
    Result.Scale = Scale;
    // One pass: the power sums of t up to t^(2 Order) and those of t^j y.
    struct Sums {
        std::array<Extended, 2 * QrMaxOrder + 1> Powers{};
        std::array<Extended, QrMaxTerms> Products{};
    };
    const Sums Totals = SumOfBlocks(
        X.size(),
        [&](std::size_t First, std::size_t Last) {
            Sums Part;
            // The sum of t^0 counts the points, exactly.
            Part.Powers[0] = Extended(Last - First);
            // t of a run of points is worked out once for all the sums, the
            // runs one after another, so each sum still goes in point order.
            constexpr std::size_t Run = 512;
            Extended T[Run];
            for (std::size_t From = First; From < Last; From += Run) {
                const std::size_t To = std::min(Last, From + Run);
                for (std::size_t I = From; I < To; ++I)
                    T[I - From] = (X[I] - Centre) / Scale;
                for (int Low = 1; Low <= 2 * Order; Low += PowersAtOnce)
                    AddPowers(T, Y, false, Low, std::min(PowersAtOnce, 2 * Order + 1 - Low), From,
                              To, &Part.Powers[std::size_t(Low)]);
                for (int Low = 0; Low <= Order; Low += PowersAtOnce)
                    AddPowers(T, Y, true, Low, std::min(PowersAtOnce, Order + 1 - Low), From, To,
                              &Part.Products[std::size_t(Low)]);
            }
            return Part;
        },
        [](Sums& Total, const Sums& Part) {
            for (std::size_t K = 0; K < Total.Powers.size(); ++K)
                Total.Powers[K] += Part.Powers[K];
            for (std::size_t K = 0; K < Total.Products.size(); ++K)
                Total.Products[K] += Part.Products[K];
        });
    const std::array<Extended, 2 * QrMaxOrder + 1>& PowerSums = Totals.Powers;
    const std::array<Extended, QrMaxTerms>& ProductSums = Totals.Products;
    // Cholesky of the normal equations, R^T R = Z^T Z, in wide arithmetic.
    std::array<WideReal, QrMaxTerms * QrMaxTerms> R{};
    auto At = [](int Row, int Col) { return std::size_t(Row * QrMaxTerms + Col); };
    for (int J = 0; J < M; ++J)
        for (int I = 0; I <= J; ++I) {
            WideReal V = PowerSums[std::size_t(I + J)];
            for (int K = 0; K < I; ++K)
                V -= R[At(K, I)] * R[At(K, J)];
            if (I == J) {
                if (!(V.Hi > 0)) return Result;
                R[At(J, J)] = Sqrt(V);
            } else {
                R[At(I, J)] = V / R[At(I, I)];
            }
        }
    for (int C = 0; C < M; ++C)
        for (int Row = C; Row >= 0; --Row) {
            WideReal V = Row == C ? WideReal(1) : WideReal(0);
            for (int K = Row + 1; K <= C; ++K)
                V -= R[At(Row, K)] * Result.RInv(K, C);
            Result.RInverse[At(Row, C)] = V / R[At(Row, Row)];
        }
    // b = R^-1 R^-T (Z^T y).
    std::array<WideReal, QrMaxTerms> W{}, TCoef{};
    for (int K = 0; K < M; ++K)
        for (int Row = 0; Row <= K; ++Row)
            W[std::size_t(K)] += Result.RInv(Row, K) * WideReal(ProductSums[std::size_t(Row)]);
    for (int Row = 0; Row < M; ++Row)
        for (int K = Row; K < M; ++K)
            TCoef[std::size_t(Row)] += Result.RInv(Row, K) * W[std::size_t(K)];
    ToPowersOfX(TCoef, Order, WideReal(Centre), Scale, Result.Coef);
    Extended Trace = 0;
    for (int J = 0; J <= 2 * Order; J += 2)
        Trace += PowerSums[std::size_t(J)];
    Result.Condition = std::sqrt(Trace) * FrobeniusNorm(Result.RInverse);
    Result.Centred = {true, Order, WideReal(Centre), Scale, TCoef};
    Result.Determined = true;
    return Result;
}

WideReal CentredPolynomial::At(Extended X) const {
    const WideReal T = (WideReal(X) - Centre) / WideReal(Scale);
    return EvaluatePolynomial(Coef, Order, T);
}

WideReal EvaluatePolynomial(const std::array<WideReal, QrMaxTerms>& Coef, int Order, WideReal X) {
    WideReal Sum = Coef[std::size_t(Order)];
    for (int J = Order - 1; J >= 0; --J)
        Sum = Sum * X + Coef[std::size_t(J)];
    return Sum;
}

namespace {

// The weighted mean of X, in wide arithmetic.
WideReal WeightedMean(StridedValues X, StridedValues Weights) {
    struct Sums {
        WideReal WX, W;
    };
    const Sums Total = SumOfBlocks(
        X.size(),
        [&](std::size_t First, std::size_t Last) {
            Sums Part;
            for (std::size_t I = First; I < Last; ++I) {
                Part.WX += WideReal(Weights[I]) * WideReal(X[I]);
                Part.W += Weights[I];
            }
            return Part;
        },
        [](Sums& All, const Sums& Part) {
            All.WX += Part.WX;
            All.W += Part.W;
        });
    return Total.WX / Total.W;
}

} // namespace

PolynomialQr FitPolynomialQr(StridedValues X, StridedValues Y, int Order, StridedValues Weights) {
    PolynomialQr Result;
    Result.Order = Order;
    const int N = int(X.size()), M = Order + 1;
    const bool Weighted = !Weights.empty();
    if (Order < 1 || Order > QrMaxOrder || N < M || Y.size() != X.size() ||
        (Weighted && Weights.size() != X.size()) || DistinctCount(X) < M)
        return Result;

    const auto SumOfX = [&X] {
        return SumOfBlocks(
            X.size(),
            [&](std::size_t First, std::size_t Last) {
                WideReal Part = 0;
                for (std::size_t I = First; I < Last; ++I)
                    Part += X[I];
                return Part;
            },
            [](WideReal& Total, WideReal Part) { Total += Part; });
    };
    const WideReal Centre = Weighted ? WeightedMean(X, Weights) : SumOfX() / WideReal(Extended(N));
    const Extended Scale = SumOfBlocks(
        X.size(),
        [&](std::size_t First, std::size_t Last) {
            Extended Part = 0;
            for (std::size_t I = First; I < Last; ++I)
                Part = std::max(Part, std::fabs((WideReal(X[I]) - Centre).Value()));
            return Part;
        },
        [](Extended& Most, Extended Part) { Most = std::max(Most, Part); });
    Result.Centre = Centre.Value();
    Result.Scale = Scale;

    // The design matrix, column by column, and the right-hand side.
    auto A =
        std::vector<std::vector<WideReal>>(std::size_t(M), std::vector<WideReal>(std::size_t(N)));
    for (int I = 0; I < N; ++I) {
        const WideReal T = (WideReal(X[std::size_t(I)]) - Centre) / WideReal(Scale);
        WideReal Power = Weighted ? Sqrt(WideReal(Weights[std::size_t(I)])) : WideReal(1);
        for (int J = 0; J < M; ++J) {
            A[std::size_t(J)][std::size_t(I)] = Power;
            Power = Power * T;
        }
    }
    std::vector<WideReal> B(Y.size());
    for (std::size_t I = 0; I < Y.size(); ++I)
        B[I] = Weighted ? WideReal(Y[I]) * Sqrt(WideReal(Weights[I])) : WideReal(Y[I]);

    // Householder reflections H = I - v v^T / (v^T v / 2) applied column by column.
    for (int J = 0; J < M; ++J) {
        std::vector<WideReal>& Col = A[std::size_t(J)];
        WideReal Norm2 = 0;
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
            WideReal Dot = 0;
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
    std::array<WideReal, QrMaxTerms * QrMaxTerms> RInv{};
    auto At = [](int Row, int Col) { return std::size_t(Row * QrMaxTerms + Col); };
    for (int C = 0; C < M; ++C)
        for (int R = C; R >= 0; --R) {
            WideReal V = R == C ? WideReal(1) : WideReal(0);
            for (int K = R + 1; K <= C; ++K)
                V -= A[std::size_t(K)][std::size_t(R)] * RInv[At(K, C)];
            RInv[At(R, C)] = V / A[std::size_t(R)][std::size_t(R)];
        }
    // The coefficients of the powers of t: R^-1 (Q^T y).
    std::array<WideReal, QrMaxTerms> TCoef{};
    for (int R = 0; R < M; ++R)
        for (int K = R; K < M; ++K)
            TCoef[std::size_t(R)] += RInv[At(R, K)] * B[std::size_t(K)];

    ToPowersOfX(TCoef, Order, Centre, Scale, Result.Coef);
    Result.RInverse = RInv;
    Extended RNorm2 = 0;
    for (int C = 0; C < M; ++C)
        for (int R = 0; R <= C; ++R)
            RNorm2 += A[std::size_t(C)][std::size_t(R)].Value() *
                      A[std::size_t(C)][std::size_t(R)].Value();
    Result.Condition = std::sqrt(RNorm2) * FrobeniusNorm(RInv);
    Result.Centred = {true, Order, Centre, Scale, TCoef};
    Result.Determined = true;
    return Result;
}

} // namespace tessel
