#include "builtin_fit_model.h"

#include "normal_equations.h"
#include "numeric.h"
#include "parallel.h"
#include "progress_ticker.h"
#include "qr_solver.h"
#include "weighted_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace tessel {

namespace {

constexpr std::size_t R2Index = 6;

// The points a fit of Equation uses, transformed as it fits them: an axis
// the equation takes as it is is read straight from the points, one it takes
// the logarithm of is worked out once, on several cores, for the sums, the
// solver and the statistics.
class TransformedPoints {
public:
    TransformedPoints(const FitData& Data, const FitEquation& Equation) : X(Data.X), Y(Data.Y) {
        if (Equation.LogX) X = Logarithms(X, LogX_);
        if (Equation.LogY) Y = Logarithms(Y, LogY_);
    }

    StridedValues X, Y;

private:
    // Left unset by the allocation, so that each page is first written by
    // the thread that fills it.
    static StridedValues Logarithms(StridedValues Values, std::unique_ptr<Extended[]>& Store) {
        Store = std::make_unique_for_overwrite<Extended[]>(Values.size());
        Extended* Logs = Store.get();
        ForEachRange(Values.size(), 65536, [&](std::size_t First, std::size_t Last) {
            for (std::size_t I = First; I < Last; ++I)
                Logs[I] = std::log(Values[I]);
        });
        return StridedValues(Logs, Values.size());
    }

    std::unique_ptr<Extended[]> LogX_, LogY_;
};

// Whether every X, and every Y, of the points lies above 0.
struct Signs {
    bool AllXPositive = true, AllYPositive = true;
};

Signs SignsOf(const FitData& Data) {
    return SumOfBlocks(
        Data.size(),
        [&](std::size_t First, std::size_t Last) {
            Signs Part;
            for (std::size_t I = First; I < Last; ++I) {
                if (!(Data.X[I] > 0.0L)) Part.AllXPositive = false;
                if (!(Data.Y[I] > 0.0L)) Part.AllYPositive = false;
            }
            return Part;
        },
        [](Signs& All, const Signs& Part) {
            All.AllXPositive = All.AllXPositive && Part.AllXPositive;
            All.AllYPositive = All.AllYPositive && Part.AllYPositive;
        });
}

// The sums over the points, in parts between which the bar moves: each sum
// goes on from where the last part left it, so the parts add up as one pass
// over the points would. With no bar to move the points are one part.
NormalSums SumsOf(StridedValues X, StridedValues Y, TProgress* Progress) {
    const std::size_t Count = X.size();
    TProgressTicker Ticker(Progress, std::uint64_t(Count), ProgressPointsStep);
    NormalSums Sums;
    Sums.N = Extended(Count);
    Ticker.At(0);
    const std::size_t Part = Progress == nullptr ? std::max<std::size_t>(Count, 1)
                                                 : std::max<std::size_t>(65536, Count / 8);
    for (std::size_t First = 0; First < Count; First += Part) {
        Ticker.At(First);
        Sums.Add(X, Y, First, std::min(Count, First + Part));
    }
    Ticker.At(std::uint64_t(Count));
    return Sums;
}

// The largest |X| and |Y| of the points.
struct Reach {
    Extended XMax = 0, YMax = 0;
};

Reach ReachOf(StridedValues X, StridedValues Y) {
    return SumOfBlocks(
        X.size(),
        [&](std::size_t First, std::size_t Last) {
            Reach Part;
            for (std::size_t I = First; I < Last; ++I) {
                Part.XMax = std::max(Part.XMax, std::fabs(X[I]));
                Part.YMax = std::max(Part.YMax, std::fabs(Y[I]));
            }
            return Part;
        },
        [](Reach& Most, const Reach& Part) {
            Most.XMax = std::max(Most.XMax, Part.XMax);
            Most.YMax = std::max(Most.YMax, Part.YMax);
        });
}

// How a fit by the normal equations compares with an accurate solution of
// the same points.
struct Comparison {
    bool CoefficientsDiffer = false;
    bool StatisticsDiffer = false;
    // The accurate solution's A..F (of the line, ln A for a fit to ln Y) and
    // R^2, and its statistics.
    std::array<Extended, 7> Coef{};
    bool R2Defined = true;
    FitStatistics Statistics;
};

// Line (the fitted polynomial, ln A for a fit to ln Y), its R^2 and its
// statistics against the accurate solution Qr, whose sums of squares are
// Sums. A term too small to change any fitted value by a digit in 10^10 of
// the largest Y is no disagreement, whatever its digits; R^2 agrees where
// the normal equations found Y constant themselves.
Comparison Compare(const std::array<Extended, QrMaxTerms>& Line, const NormalSolution& Solution,
                   const FitStatistics& Statistics, const PolynomialQr& Qr,
                   const SumsOfSquares& Sums, const Reach& Most, bool LogY,
                   TQuantileMemo* Quantiles) {
    Comparison C;
    const int K = Qr.Order;
    for (int J = 0; J <= K; ++J)
        C.Coef[std::size_t(J)] = Qr.Coef[std::size_t(J)].Value();
    C.R2Defined = !Sums.Constant;
    C.Coef[R2Index] = Sums.Constant ? 1.0L : R2Of(Sums);
    C.Statistics = StatisticsOf(Qr, Sums, Statistics.Count, C.Coef[R2Index], Quantiles);
    // A of a fit to ln Y is e^A of the line: compared as shown, it may be 0
    // for both where ln A is not.
    const int FirstTerm = LogY ? 1 : 0;
    if (LogY && !SameSixDigits(Solution.Coef[0], std::exp(C.Coef[0]))) C.CoefficientsDiffer = true;
    for (int J = FirstTerm; J <= K; ++J) {
        const Extended A = Line[std::size_t(J)], B = C.Coef[std::size_t(J)];
        const Extended Reach = std::pow(Most.XMax, Extended(J)), Floor = Most.YMax * 1e-10L;
        if (std::fabs(A) * Reach <= Floor && std::fabs(B) * Reach <= Floor) continue;
        if (!SameSixDigits(A, B)) C.CoefficientsDiffer = true;
    }
    const Extended R2 = Solution.Coef[R2Index];
    if (Sums.Constant ? !Solution.ConstantY : !SameSixDigits(R2, C.Coef[R2Index]))
        C.CoefficientsDiffer = true;
    if (Statistics.HasSpread() && C.Statistics.HasSpread())
        for (int J = 0; J <= K; ++J)
            if (!SameSixDigits(Statistics.StandardError[std::size_t(J)],
                               C.Statistics.StandardError[std::size_t(J)]))
                C.StatisticsDiffer = true;
    return C;
}

// The statistics of the fit Solution of the points by the normal
// equations, and how it compares with the accurate solution of the same
// points. Centred is the one-pass solution: as good as the accurate solver
// on a design it leaves well conditioned, and quick. Where it is not (its
// condition would cost digits) or where it finds a difference, the
// accurate solver decides, and the report quotes what it gives.
FitReport CheckedReport(const FitEquation& Equation, const PolynomialQr& Centred, StridedValues X,
                        StridedValues Y, const NormalSolution& Solution, TQuantileMemo* Quantiles,
                        std::vector<Extended>& Correlations) {
    FitReport Report;
    const int K = Equation.SolverOrder;
    const std::array<Extended, 7>& Coef = Solution.Coef;
    std::array<Extended, QrMaxTerms> Line{};
    for (int J = 0; J <= K; ++J)
        Line[std::size_t(J)] = Coef[std::size_t(J)];
    if (Equation.LogY) Line[0] = std::log(Line[0]);
    auto Solved = [&](const Comparison& C) {
        if (!std::isfinite(C.Coef[0]) || !AllFinite(C.Coef)) {
            // Values near the end of the extended range: there is nothing to
            // compare with.
            Report.Inaccurate = !PlausibleR2(Coef[R2Index]);
            return;
        }
        Report.AccurateCoef = C.Coef;
        if (Equation.LogY) Report.AccurateCoef[0] = std::exp(Report.AccurateCoef[0]);
        Report.AccurateR2Defined = C.R2Defined;
        Report.AccurateSolved = true;
        Report.Inaccurate = C.CoefficientsDiffer || !PlausibleR2(Coef[R2Index]);
        Report.StatisticsInaccurate = C.StatisticsDiffer;
    };
    constexpr Extended WorstCondition = 1e5L;
    Reach Most;
    TwoSumsOfSquares Both;
    if (Centred.Determined) {
        // The residuals of both fits in one pass.
        Both = SumsOfSquaresOfBoth(X, Y, Line, K, Centred.Centred);
        Most = {Both.XMax, Both.YMax};
        Report.Statistics = StatisticsOf(Centred, Both.OfCoef, int(X.size()), Coef[R2Index],
                                         Quantiles, &Correlations);
    } else {
        Most = ReachOf(X, Y);
    }
    if (Centred.Determined && Centred.Condition <= WorstCondition) {
        const Comparison Quick = Compare(Line, Solution, Report.Statistics, Centred, Both.OfFit,
                                         Most, Equation.LogY, Quantiles);
        if (!Quick.CoefficientsDiffer && !Quick.StatisticsDiffer) {
            Solved(Quick);
            return Report;
        }
    }
    const PolynomialQr Qr = FitPolynomialQr(X, Y, K);
    if (!Qr.Determined) {
        // The normal equations found a determinant the rounding of their
        // sums left above zero.
        Report.Inaccurate = true;
        return Report;
    }
    const SumsOfSquares Sums = SumsOfSquaresOf(X, Y, Qr.Centred);
    Solved(Compare(Line, Solution, Report.Statistics, Qr, Sums, Most, Equation.LogY, Quantiles));
    return Report;
}

// The generic part of a result from the report of a built-in equation.
void DescribeResult(const FitEquation& Equation, FitResult& Result) {
    const FitStatistics& S = Result.Report.Statistics;
    const std::size_t P = std::size_t(Equation.CoefficientCount);
    Result.Count = S.Count;
    Result.DegreesOfFreedom = S.DegreesOfFreedom;
    Result.ResidualSumOfSquares = S.ResidualSumOfSquares;
    Result.R2Defined = S.Available ? S.R2Defined : !Result.ConstantY;
    if (!S.HasSpread()) return;
    Result.StandardErrors.assign(S.StandardError.begin(), S.StandardError.begin() + long(P));
}

} // namespace

// The accurate solution of the points: A..F and R^2 (from Sums, the sums of
// squares of Qr's polynomial in centred and scaled X), or a zero
// determinant where the design matrix is rank-deficient (its normal
// equations have a zero determinant: refused as the normal equations
// refuse it).
bool AllFinite(const std::array<Extended, 7>& Values) {
    for (const Extended V : Values)
        if (!std::isfinite(V)) return false;
    return true;
}

// Whether R^2 lies in 0..1, give or take the rounding of a perfect fit.
bool PlausibleR2(Extended R2) {
    constexpr Extended Rounding = 1e-12L;
    return R2 >= -Rounding && R2 <= 1 + Rounding;
}

// Whether two values agree to 6 significant digits.
bool SameSixDigits(Extended A, Extended B) {
    if (A == B) return true;
    if (!std::isfinite(A) || !std::isfinite(B)) return false;
    return std::fabs(A - B) <= 1e-6L * std::max(std::fabs(A), std::fabs(B));
}

NormalSolution SolveAccurately(const PolynomialQr& Qr, const SumsOfSquares& Sums, bool LogY) {
    NormalSolution Solution;
    if (!Qr.Determined) {
        Solution.ZeroDeterminant = true;
        return Solution;
    }
    for (int J = 0; J <= Qr.Order; ++J)
        Solution.Coef[std::size_t(J)] = Qr.Coef[std::size_t(J)].Value();
    if (Sums.Constant) {
        Solution.Coef[R2Index] = 1.0L;
        Solution.ConstantY = true;
    } else {
        Solution.Coef[R2Index] = R2Of(Sums);
    }
    if (LogY) Solution.Coef[0] = std::exp(Solution.Coef[0]);
    return Solution;
}

std::vector<std::string> BuiltInFitModel::ParameterNames() const {
    std::vector<std::string> Names;
    for (int J = 0; J < Equation_->CoefficientCount; ++J)
        Names.emplace_back(CoefficientNames[std::size_t(J)]);
    return Names;
}

Extended BuiltInFitModel::Evaluate(Extended X, std::span<const Extended> Parameters,
                                   bool& Inside) const {
    std::array<Extended, 6> C{};
    std::copy_n(Parameters.begin(), std::min(Parameters.size(), C.size()), C.begin());
    return BuiltInValue(Equation_->Type, C.data(), X, Inside);
}

FitResult BuiltInFitModel::Solve(const FitData& Data, TProgress* Progress) const {
    const FitEquation& Equation = *Equation_;
    if (Equation.SolverOrder < 1) return RefusedFor(FitRefusal::TooFewPoints);
    if (Equation.NeedsPositiveX() || Equation.NeedsPositiveY()) {
        const Signs Found = SignsOf(Data);
        if ((Equation.NeedsPositiveX() && !Found.AllXPositive) ||
            (Equation.NeedsPositiveY() && !Found.AllYPositive))
            return RefusedFor(FitRefusal::Domain);
    }
    // Every equation has at least two coefficients, so this also asks for
    // two points at least.
    if (Data.size() < std::size_t(Equation.CoefficientCount))
        return RefusedFor(FitRefusal::TooFewPoints);

    // The points as the fit takes them (logarithms where the equation asks).
    const TransformedPoints Fitted(Data, Equation);
    const StridedValues FitX = Fitted.X, FitY = Fitted.Y;
    if (!Data.YErrors.empty()) {
        const std::vector<Extended> Weights = FitWeights(Equation, Data.Y, Data.YErrors);
        if (Weights.empty()) return RefusedFor(FitRefusal::InvalidInput);
        return SolveWeighted(Equation, Solver_, FitX, FitY, Weights, Data.Quantiles, Progress);
    }
    const NormalSums Sums = SumsOf(FitX, FitY, Progress);

    // The accurate solver's QR in wide arithmetic, and the sums of squares
    // of its polynomial in centred and scaled X; the statistics and the
    // check of the normal equations begin with the centred normal
    // equations, in a pass over the points.
    const bool Accurate = Solver_ == FitSolver::Accurate;
    const int K = Equation.SolverOrder;
    const PolynomialQr Qr =
        Accurate ? FitPolynomialQr(FitX, FitY, K) : FitPolynomialCentred(FitX, FitY, K);
    const SumsOfSquares Accurately =
        Accurate && Qr.Determined ? SumsOfSquaresOf(FitX, FitY, Qr.Centred) : SumsOfSquares{};
    const NormalSolution Solution = Accurate ? SolveAccurately(Qr, Accurately, Equation.LogY)
                                             : SolveNormalEquations(Sums, K, Equation.LogY);

    FitResult Result;
    Result.ConstantY = Solution.ConstantY;
    if (Solution.ZeroDeterminant) {
        Result.Outcome = FitOutcome::Singular;
        Result.Refusal = FitRefusal::ZeroDeterminant;
        Result.Parameters.assign(std::size_t(Equation.CoefficientCount), 0);
        Result.Count = int(Data.size());
        return Result;
    }
    // Sums or determinants beyond the extended range leave coefficients that
    // are no numbers: refused as the count and domain tests refuse. The
    // accurate solver's R^2 leaves 0..1 only where its coefficients do not
    // fit in the extended range (X near its ends): the same refusal.
    if (!AllFinite(Solution.Coef) || (Accurate && !PlausibleR2(Solution.Coef[R2Index]))) {
        return RefusedFor(FitRefusal::Overflow);
    }
    Result.Outcome = FitOutcome::Fitted;
    Result.Parameters.assign(Solution.Coef.begin(),
                             Solution.Coef.begin() + Equation.CoefficientCount);
    Result.R2 = Solution.Coef[R2Index];
    if (Accurate) {
        FitReport& Report = Result.Report;
        Report.Statistics = StatisticsOf(Qr, Accurately, int(Data.size()), Result.R2,
                                         Data.Quantiles, &Result.Correlations);
        Report.AccurateCoef = Solution.Coef;
        Report.AccurateSolved = true;
        Report.AccurateR2Defined = !Accurately.Constant;
        if (!Equation.LogX && !Equation.LogY) Report.Basis = Qr.Centred;
    } else {
        Result.Report =
            CheckedReport(Equation, Qr, FitX, FitY, Solution, Data.Quantiles, Result.Correlations);
    }
    DescribeResult(Equation, Result);
    return Result;
}

} // namespace tessel
