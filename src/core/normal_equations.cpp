/*
 * Least-squares polynomials of order 1 to 5, solved from running sums so that the points are read
 * only while summing. NormalSums::Add folds a range of points into the sums, and
 * SolveNormalEquations picks the solver for the order, which takes the determinant of the power
 * sums, then the coefficients by Cramer's rule, then R^2 from the same sums. Add leaves N alone,
 * so the caller must have set it before solving. A zero determinant ends the solve with
 * ZeroDeterminant set and neither coefficients nor R^2 computed.
 */
#include "normal_equations.h"

#include "fit_obj.h"
#include "parallel.h"

#include <cmath>
#include <functional>
#include <vector>

namespace tessel {

// The index is the power of X, so element (I, C) of the normal matrix is entry I + C; order 5
// reaches index 10.
std::array<Extended, 11> NormalSums::PowerSums() const {
    return {N, SumX, SumX2, SumX3, SumX4, SumX5, SumX6, SumX7, SumX8, SumX9, SumX10};
}

std::array<Extended, 6> NormalSums::ProductSums() const {
    return {SumY, SumXY, SumX2Y, SumX3Y, SumX4Y, SumX5Y};
}

// Takes the points First to Last - 1 and continues from the present sums, so a data set can be
// added in consecutive ranges. Each sum belongs to exactly one task, which adds in index order:
// the tasks need no locks, and the rounding is the same whether they run in parallel or not.
void NormalSums::Add(StridedValues XValues, StridedValues YValues, std::size_t First,
                     std::size_t Last) {
    const auto X = [&](std::size_t I) { return XValues[I]; };
    const auto Y = [&](std::size_t I) { return YValues[I]; };
    std::vector<std::function<void()>> Tasks;
    Tasks.emplace_back([&] {
        Extended S1 = SumX, S2 = SumX2, S3 = SumX3, S4 = SumX4;
        for (std::size_t I = First; I < Last; ++I) {
            const Extended V = X(I), P2 = V * V, P3 = P2 * V, P4 = P3 * V;
            S1 = S1 + V;
            S2 = S2 + P2;
            S3 = S3 + P3;
            S4 = S4 + P4;
        }
        SumX = S1;
        SumX2 = S2;
        SumX3 = S3;
        SumX4 = S4;
    });
    Tasks.emplace_back([&] {
        Extended S5 = SumX5, S6 = SumX6, S7 = SumX7;
        for (std::size_t I = First; I < Last; ++I) {
            const Extended V = X(I), P2 = V * V, P3 = P2 * V, P4 = P3 * V, P5 = P4 * V, P6 = P5 * V,
                           P7 = P6 * V;
            S5 = S5 + P5;
            S6 = S6 + P6;
            S7 = S7 + P7;
        }
        SumX5 = S5;
        SumX6 = S6;
        SumX7 = S7;
    });
    Tasks.emplace_back([&] {
        Extended S8 = SumX8, S9 = SumX9, S10 = SumX10;
        for (std::size_t I = First; I < Last; ++I) {
            const Extended V = X(I), P2 = V * V, P3 = P2 * V, P4 = P3 * V, P5 = P4 * V, P6 = P5 * V,
                           P7 = P6 * V, P8 = P7 * V, P9 = P8 * V, P10 = P9 * V;
            S8 = S8 + P8;
            S9 = S9 + P9;
            S10 = S10 + P10;
        }
        SumX8 = S8;
        SumX9 = S9;
        SumX10 = S10;
    });
    Tasks.emplace_back([&] {
        Extended T0 = SumY, TT = SumYY, T1 = SumXY;
        for (std::size_t I = First; I < Last; ++I) {
            const Extended V = X(I), W = Y(I);
            T0 = T0 + W;
            TT = TT + W * W;
            T1 = T1 + W * V;
        }
        SumY = T0;
        SumYY = TT;
        SumXY = T1;
    });
    Tasks.emplace_back([&] {
        Extended T2 = SumX2Y, T3 = SumX3Y;
        for (std::size_t I = First; I < Last; ++I) {
            const Extended V = X(I), W = Y(I), P2 = V * V, P3 = P2 * V;
            T2 = T2 + W * P2;
            T3 = T3 + W * P3;
        }
        SumX2Y = T2;
        SumX3Y = T3;
    });
    Tasks.emplace_back([&] {
        Extended T4 = SumX4Y, T5 = SumX5Y;
        for (std::size_t I = First; I < Last; ++I) {
            const Extended V = X(I), W = Y(I), P2 = V * V, P3 = P2 * V, P4 = P3 * V, P5 = P4 * V;
            T4 = T4 + W * P4;
            T5 = T5 + W * P5;
        }
        SumX4Y = T4;
        SumX5Y = T5;
    });
    // The tasks hold references to this call's locals, so they must all have finished before it
    // returns.
    RunEach(Tasks, Last - First >= 65536 && WorkThreads() > 1);
}

namespace {

// R^2 from the sums and the coefficients c0..cK, the sum of c_j T_j taken
// from the left and the subtraction of the mean's share last.
void ComputeR2(const NormalSums& Sums, int K, NormalSolution& Solution) {
    const std::array<Extended, 6> T = Sums.ProductSums();
    std::array<Extended, 7>& Coef = Solution.Coef;
    // For Y = 1, 2, 4 this is 21 - 49 / 3 = 14/3.
    const Extended TSS = Sums.SumYY - (Sums.SumY * Sums.SumY) / Sums.N;
    if (TSS == 0.0L) {
        Coef[TFitObj::R2Index] = 1.0L;
        Solution.ConstantY = true;
        return;
    }
    // The sum of c_j T_j equals the sum of the squared fitted values only because the coefficients
    // solve the normal equations; other coefficients would give a wrong R^2.
    Extended Explained = Coef[0] * T[0];
    for (int J = 1; J <= K; ++J)
        Explained = Explained + Coef[std::size_t(J)] * T[std::size_t(J)];
    Coef[TFitObj::R2Index] = (Explained - (Sums.SumY * Sums.SumY) / Sums.N) / TSS;
}

// The 2 by 2 case written out. X = 0, 1, 2 with Y = 1, 3, 5 gives Det = 3 * 5 - 3 * 3 = 6, c0 = (9
// * 5 - 3 * 13) / 6 = 1 and c1 = (3 * 13 - 3 * 9) / 6 = 2. When all X are equal the determinant is
// 0 and no line is determined.
void LINEAR(const NormalSums& Sums, NormalSolution& Solution) {
    const Extended S0 = Sums.N, S1 = Sums.SumX, S2 = Sums.SumX2, T0 = Sums.SumY, T1 = Sums.SumXY;
    Solution.Det = S0 * S2 - S1 * S1;
    if (Solution.Det == 0.0L) {
        Solution.ZeroDeterminant = true;
        return;
    }
    Solution.Coef[0] = (T0 * S2 - S1 * T1) / Solution.Det;
    Solution.Coef[1] = (S0 * T1 - S1 * T0) / Solution.Det;
    ComputeR2(Sums, 1, Solution);
}

// Cramer's rule for order K once det M is known; then R^2.
template <int K>
void SolveOrder(const NormalSums& Sums, NormalSolution& Solution,
                Extended (*General)(const std::array<Extended, (K + 1) * (K + 1)>&)) {
    constexpr int M = K + 1;
    // The caller must have stored the determinant in Solution.Det already.
    if (Solution.Det == 0.0L) {
        Solution.ZeroDeterminant = true;
        return;
    }
    const std::array<Extended, 11> S = Sums.PowerSums();
    const std::array<Extended, 6> T = Sums.ProductSums();
    for (int J = 0; J <= K; ++J) {
        std::array<Extended, M * M> Mj{};
        // Column J is replaced by the right-hand side: for K = 2 and J = 1 the first row is S0,
        // T0, S2.
        for (int I = 0; I < M; ++I)
            for (int C = 0; C < M; ++C)
                Mj[std::size_t(I * M + C)] = C == J ? T[std::size_t(I)] : S[std::size_t(I + C)];
        Solution.Coef[std::size_t(J)] = General(Mj) / Solution.Det;
    }
    ComputeR2(Sums, K, Solution);
}

// The normal matrix repeats its entries along the antidiagonals, so five sums describe all nine
// elements for MX33. Replacing a column breaks that pattern, hence the general MX3 for the
// numerators.
void QUAD(const NormalSums& Sums, NormalSolution& Solution) {
    const std::array<Extended, 11> S = Sums.PowerSums();
    Solution.Det = TFitObj::MX33(S[0], S[1], S[2], S[3], S[4]);
    SolveOrder<2>(Sums, Solution, &TFitObj::MX3);
}

void CUBIC(const NormalSums& Sums, NormalSolution& Solution) {
    const std::array<Extended, 11> S = Sums.PowerSums();
    Solution.Det = TFitObj::MX44({S[0], S[1], S[2], S[3], S[4], S[5], S[6]});
    SolveOrder<3>(Sums, Solution, &TFitObj::MX4);
}

void FORTH(const NormalSums& Sums, NormalSolution& Solution) {
    const std::array<Extended, 11> S = Sums.PowerSums();
    Solution.Det = TFitObj::MX55({S[0], S[1], S[2], S[3], S[4], S[5], S[6], S[7], S[8]});
    SolveOrder<4>(Sums, Solution, &TFitObj::MX5);
}

void FIFTH(const NormalSums& Sums, NormalSolution& Solution) {
    Solution.Det = TFitObj::MX66(Sums.PowerSums());
    SolveOrder<5>(Sums, Solution, &TFitObj::MX6);
}

} // namespace

// An Order outside 2 to 5 is fitted as a line, and LogY has an effect only there.
NormalSolution SolveNormalEquations(const NormalSums& Sums, int Order, bool LogY) {
    NormalSolution Solution;
    switch (Order) {
    case 2:
        QUAD(Sums, Solution);
        break;
    case 3:
        CUBIC(Sums, Solution);
        break;
    case 4:
        FORTH(Sums, Solution);
        break;
    case 5:
        FIFTH(Sums, Solution);
        break;
    default:
        // R^2 is computed before the intercept is converted by exp, so with LogY it describes the
        // fit to ln Y.
        LINEAR(Sums, Solution);
        // The line was fitted to ln Y: its A is ln A of the equation.
        if (!Solution.ZeroDeterminant && LogY) Solution.Coef[0] = std::exp(Solution.Coef[0]);
        break;
    }
    return Solution;
}

} // namespace tessel
