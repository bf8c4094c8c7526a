/*
 * Fits a polynomial, or an equation whose logarithms make it one, to points that carry weights.
 * FitWeights turns the errors of Y into weights, and SolveWeighted then solves either from the
 * sums of WeightedNormalSums or by the QR solver. The QR fit is computed in both cases: it is the
 * answer of the accurate solver, and the yardstick and source of statistics for the normal
 * equations. FitWeights signals failure by an empty vector, which has to be caught before
 * SolveWeighted, since the sums read one weight for each point of X.
 */
#include "weighted_fit.h"

#include "parallel.h"
#include "progress_ticker.h"

#include <algorithm>
#include <cmath>

namespace tessel {

namespace {

// The slot of R^2 in a solution's coefficient array, behind the coefficients that start at slot 0.
constexpr std::size_t R2Index = 6;

// Compares exactly, without tolerance; no points or a single one count as constant.
bool IsConstant(StridedValues Y) {
    for (std::size_t I = 1; I < Y.size(); ++I)
        if (Y[I] != Y[0]) return false;
    return true;
}

// The sums of squares about a fit whose value at X FittedAt gives.
template <class Fitted>
SumsOfSquares WeightedSumsAbout(StridedValues X, StridedValues Y, StridedValues Weights,
                                const Fitted& FittedAt) {
    struct Moments {
        WideReal W, WY;
    };
    // The weighted mean needs a pass of its own, because the deviations in the next pass are taken
    // from it. Weights 1 and 3 with Y 2 and 6 give 20 / 4 = 5.
    const Moments M = SumOfBlocks(
        X.size(),
        [&](std::size_t First, std::size_t Last) {
            Moments Part;
            for (std::size_t I = First; I < Last; ++I) {
                Part.W += Weights[I];
                Part.WY += WideReal(Weights[I]) * WideReal(Y[I]);
            }
            return Part;
        },
        [](Moments& All, const Moments& Part) {
            All.W += Part.W;
            All.WY += Part.WY;
        });
    // Without points the weight sum is 0, and the division is skipped.
    const WideReal Mean = M.W.Hi > 0 ? M.WY / M.W : WideReal(0);
    SumsOfSquares Sums = SumOfBlocks(
        X.size(),
        [&](std::size_t First, std::size_t Last) {
            SumsOfSquares Part;
            for (std::size_t I = First; I < Last; ++I) {
                const WideReal W = Weights[I];
                const WideReal R = WideReal(Y[I]) - FittedAt(X[I]);
                const WideReal D = WideReal(Y[I]) - Mean;
                Part.Residual += W * R * R;
                Part.Total += W * D * D;
            }
            return Part;
        },
        [](SumsOfSquares& All, const SumsOfSquares& Part) {
            All.Residual += Part.Residual;
            All.Total += Part.Total;
        });
    // The mean is a rounded quotient, so a constant Y could leave a tiny total instead of none; it
    // is set to exactly 0.
    Sums.Constant = IsConstant(Y);
    if (Sums.Constant) Sums.Total = 0;
    return Sums;
}

// Whether the line of the normal equations (ln A for a fit to ln Y) and its
// R^2 differ from the accurate solution in their first 6 digits; a term too
// small to change any fitted value by a digit in 10^10 of the largest Y is
// no difference.
bool Differs(const std::array<Extended, QrMaxTerms>& Line, const NormalSolution& Solution,
             const PolynomialQr& Qr, const SumsOfSquares& Sums, StridedValues X, StridedValues Y,
             bool LogY) {
    Extended XMax = 0, YMax = 0;
    for (std::size_t I = 0; I < X.size(); ++I) {
        XMax = std::max(XMax, std::fabs(X[I]));
        YMax = std::max(YMax, std::fabs(Y[I]));
    }
    for (int J = 0; J <= Qr.Order; ++J) {
        const Extended A = Line[std::size_t(J)], B = Qr.Coef[std::size_t(J)].Value();
        // The most a term can add to a fitted value is its coefficient times XMax^J. With YMax
        // 1000 the floor is 1e-7, so at XMax 10 a quadratic coefficient of 1e-10 reaches only 1e-8
        // and is passed over, provided the accurate one is as small.
        const Extended Reach = std::pow(XMax, Extended(J)), Floor = YMax * 1e-10L;
        if (std::fabs(A) * Reach <= Floor && std::fabs(B) * Reach <= Floor) continue;
        if (!SameSixDigits(A, B)) return true;
    }
    // Agreement in ln A does not ensure agreement in A: 100.0001 and 100.0002 share six digits,
    // yet their exponentials differ by about one part in 10^4.
    if (LogY && !SameSixDigits(Solution.Coef[0], std::exp(Qr.Coef[0].Value()))) return true;
    // A constant Y has no R^2 to compare, so the two need only agree that it is constant.
    return Sums.Constant ? !Solution.ConstantY : !SameSixDigits(Solution.Coef[R2Index], R2Of(Sums));
}

} // namespace

std::vector<Extended> InverseSquareWeights(StridedValues Errors) {
    std::vector<Extended> Weights(Errors.size());
    for (std::size_t I = 0; I < Errors.size(); ++I) {
        const Extended E = Errors[I], W = 1 / (E * E);
        // Written as negated comparisons so that NaN fails too. A negative error is turned away
        // although its square would give a usable weight, and one bad point discards the whole
        // set.
        if (!(E > 0) || !std::isfinite(W) || !(W > 0)) return {};
        Weights[I] = W;
    }
    return Weights;
}

std::vector<Extended> FitWeights(const FitEquation& Equation, StridedValues Y,
                                 StridedValues YErrors) {
    if (YErrors.size() != Y.size()) return {};
    if (!Equation.LogY) return InverseSquareWeights(YErrors);
    std::vector<Extended> Weights(Y.size());
    for (std::size_t I = 0; I < Y.size(); ++I) {
        // Y must be the plain values here, not their logarithms. Y = 20 with error 2 gives 0.1 and
        // a weight of 100; a negative Y makes the quotient negative and is refused below.
        const Extended Error = YErrors[I] / Y[I];
        const Extended W = 1 / (Error * Error);
        if (!(Error > 0) || !std::isfinite(W) || !(W > 0)) return {};
        Weights[I] = W;
    }
    return Weights;
}

NormalSums WeightedNormalSums(StridedValues X, StridedValues Y, StridedValues Weights,
                              TProgress* Progress) {
    const std::size_t Count = X.size();
    TProgressTicker Ticker(Progress, std::uint64_t(Count), ProgressPointsStep);
    Ticker.At(0);
    NormalSums S;
    for (std::size_t I = 0; I < Count; ++I) {
        // Progress is reported once every 65536 points, starting with the first.
        if ((I & 0xFFFF) == 0) Ticker.At(I);
        const Extended W = Weights[I], V = X[I], WY = W * Y[I];
        // P[K] holds w x^K: w = 2 and x = 3 give 2, 6, 18 and so on.
        std::array<Extended, 11> P{};
        P[0] = W;
        for (std::size_t K = 1; K < P.size(); ++K)
            P[K] = P[K - 1] * V;
        S.N += P[0];
        S.SumX += P[1];
        S.SumX2 += P[2];
        S.SumX3 += P[3];
        S.SumX4 += P[4];
        S.SumX5 += P[5];
        S.SumX6 += P[6];
        S.SumX7 += P[7];
        S.SumX8 += P[8];
        S.SumX9 += P[9];
        S.SumX10 += P[10];
        S.SumY += WY;
        S.SumYY += WY * Y[I];
        // Q starts as w y and gains a factor x in each statement, so the order of these lines
        // matters. With w = 2, x = 3, y = 5 they add 30, 90, 270, 810 and 2430.
        Extended Q = WY;
        S.SumXY += Q *= V;
        S.SumX2Y += Q *= V;
        S.SumX3Y += Q *= V;
        S.SumX4Y += Q *= V;
        S.SumX5Y += Q *= V;
    }
    Ticker.At(std::uint64_t(Count));
    return S;
}

SumsOfSquares WeightedSumsOfSquaresOf(StridedValues X, StridedValues Y, StridedValues Weights,
                                      const std::array<Extended, QrMaxTerms>& Coef, int Order) {
    // Widened once here rather than at each point.
    std::array<WideReal, QrMaxTerms> Wide{};
    for (std::size_t J = 0; J < Wide.size(); ++J)
        Wide[J] = Coef[J];
    return WeightedSumsAbout(X, Y, Weights,
                             [&](Extended V) { return EvaluatePolynomial(Wide, Order, V); });
}

SumsOfSquares WeightedSumsOfSquaresOf(StridedValues X, StridedValues Y, StridedValues Weights,
                                      const CentredPolynomial& Fit) {
    return WeightedSumsAbout(X, Y, Weights, [&](Extended V) { return Fit.At(V); });
}

FitResult SolveWeighted(const FitEquation& Equation, FitSolver Solver, StridedValues X,
                        StridedValues Y, StridedValues Weights, TQuantileMemo* Quantiles,
                        TProgress* Progress) {
    const int K = Equation.SolverOrder, Count = int(X.size());
    const bool Accurate = Solver == FitSolver::Accurate;
    // The accurate solver has no use for these sums, so they stay at their defaults and this pass
    // over the points is skipped.
    const NormalSums Sums = Accurate ? NormalSums{} : WeightedNormalSums(X, Y, Weights, Progress);
    const PolynomialQr Qr = FitPolynomialQr(X, Y, K, Weights);
    const SumsOfSquares OfQr =
        Qr.Determined ? WeightedSumsOfSquaresOf(X, Y, Weights, Qr.Centred) : SumsOfSquares{};
    const NormalSolution Solution = Accurate ? SolveAccurately(Qr, OfQr, Equation.LogY)
                                             : SolveNormalEquations(Sums, K, Equation.LogY);

    FitResult Result;
    Result.Weighted = true;
    Result.ConstantY = Solution.ConstantY;
    // A singular fit returns zeros for its parameters and leaves before any statistics are made.
    if (Solution.ZeroDeterminant) {
        Result.Outcome = FitOutcome::Singular;
        Result.Refusal = FitRefusal::ZeroDeterminant;
        Result.Parameters.assign(std::size_t(Equation.CoefficientCount), 0);
        Result.Count = Count;
        return Result;
    }
    // An implausible R^2 refuses the fit only under the accurate solver; with the normal equations
    // the fit stands and is marked inaccurate further down.
    if (!AllFinite(Solution.Coef) || (Accurate && !PlausibleR2(Solution.Coef[R2Index])))
        return RefusedFor(FitRefusal::Overflow);
    Result.Outcome = FitOutcome::Fitted;
    Result.Parameters.assign(Solution.Coef.begin(),
                             Solution.Coef.begin() + Equation.CoefficientCount);
    Result.R2 = Solution.Coef[R2Index];

    // The line the statistics describe: ln A for a fit to ln Y.
    std::array<Extended, QrMaxTerms> Line{};
    for (int J = 0; J <= K; ++J)
        Line[std::size_t(J)] = Solution.Coef[std::size_t(J)];
    // The solution holds A itself, while the points hold ln Y, so the constant term goes back to a
    // logarithm before residuals are taken.
    if (Equation.LogY) Line[0] = std::log(Line[0]);

    FitReport& Report = Result.Report;
    if (Qr.Determined) {
        // chi^2 of the coefficients shown.
        const SumsOfSquares OfLine =
            Accurate ? OfQr : WeightedSumsOfSquaresOf(X, Y, Weights, Line, K);
        Report.Statistics =
            StatisticsOf(Qr, OfLine, Count, Result.R2, Quantiles, &Result.Correlations);
        Report.Statistics.Weighted = Report.Statistics.Available;
        std::array<Extended, 7> Exact{};
        for (int J = 0; J <= K; ++J)
            Exact[std::size_t(J)] = Qr.Coef[std::size_t(J)].Value();
        // The 1 only fills the slot for a constant Y; AccurateR2Defined tells that it is no real
        // R^2.
        Exact[R2Index] = OfQr.Constant ? 1.0L : R2Of(OfQr);
        if (Equation.LogY) Exact[0] = std::exp(Exact[0]);
        // If exp overflows, for example, the accurate fields of the report keep their defaults.
        if (AllFinite(Exact)) {
            Report.AccurateCoef = Exact;
            Report.AccurateSolved = true;
            Report.AccurateR2Defined = !OfQr.Constant;
        }
        if (Accurate) {
            // The centred polynomial is passed on only where the fit is in plain X and Y.
            if (!Equation.LogX && !Equation.LogY) Report.Basis = Qr.Centred;
        } else {
            Report.Inaccurate =
                !PlausibleR2(Result.R2) || Differs(Line, Solution, Qr, OfQr, X, Y, Equation.LogY);
        }
    } else {
        // The normal equations found a determinant the rounding of their sums
        // left above zero.
        Report.Inaccurate = true;
    }

    const FitStatistics& S = Report.Statistics;
    const std::size_t P = std::size_t(Equation.CoefficientCount);
    Result.Count = Count;
    // Without statistics the degrees of freedom are counted directly: 10 points and 3 coefficients
    // leave 7.
    Result.DegreesOfFreedom = S.Available ? S.DegreesOfFreedom : Count - int(P);
    Result.ResidualSumOfSquares = S.ResidualSumOfSquares;
    Result.R2Defined = S.Available ? S.R2Defined : !Result.ConstantY;
    // Both error lists stay empty when the statistics have no spread to give.
    if (S.HasSpread()) {
        Result.StandardErrors.assign(S.StandardError.begin(), S.StandardError.begin() + long(P));
        Result.AbsoluteStandardErrors.assign(S.AbsoluteStandardError.begin(),
                                             S.AbsoluteStandardError.begin() + long(P));
    }
    return Result;
}

} // namespace tessel
