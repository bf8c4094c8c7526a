#include "builtin_fit_model.h"

#include "normal_equations.h"
#include "numeric.h"
#include "parallel.h"
#include "progress_ticker.h"
#include "qr_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace tessel {

namespace {

constexpr std::size_t R2Index = 6;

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

// Whether two values agree in their first 6 significant digits.
bool SameSixDigits(Extended A, Extended B) {
    char TextA[64], TextB[64];
    std::snprintf(TextA, sizeof TextA, "%.5Le", A);
    std::snprintf(TextB, sizeof TextB, "%.5Le", B);
    return std::string(TextA) == TextB;
}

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

FitResult RefusedFor(FitRefusal Why) {
    FitResult Result;
    Result.Outcome = FitOutcome::Refused;
    Result.Refusal = Why;
    return Result;
}

// The accurate solution of the points: A..F and R^2, or a zero determinant
// where the design matrix is rank-deficient (its normal equations have a
// zero determinant: refused as the normal equations refuse it).
NormalSolution SolveAccurately(const PolynomialQr& Qr, StridedValues X, StridedValues Y,
                               bool LogY) {
    NormalSolution Solution;
    if (!Qr.Determined) {
        Solution.ZeroDeterminant = true;
        return Solution;
    }
    const int K = Qr.Order;
    std::array<Extended, QrMaxTerms> Line{};
    for (int J = 0; J <= K; ++J)
        Line[std::size_t(J)] = Qr.Coef[std::size_t(J)].Value();
    const SumsOfSquares Sums = SumsOfSquaresOf(X, Y, Line, K);
    for (int J = 0; J <= K; ++J)
        Solution.Coef[std::size_t(J)] = Line[std::size_t(J)];
    if (Sums.Total.Hi == 0) {
        Solution.Coef[R2Index] = 1.0L;
        Solution.ConstantY = true;
    } else {
        Solution.Coef[R2Index] = (WideReal(1) - Sums.Residual / Sums.Total).Value();
    }
    if (LogY) Solution.Coef[0] = std::exp(Solution.Coef[0]);
    return Solution;
}

// The statistics of the fit Coef of the points, and how the accurate
// solution Qr of the same points compares with it.
FitReport ReportOf(const FitEquation& Equation, bool Accurate, const PolynomialQr& Qr,
                   StridedValues X, StridedValues Y, const std::array<Extended, 7>& Coef,
                   TQuantileMemo* Quantiles, std::vector<Extended>& Correlations) {
    FitReport Report;
    const int K = Equation.SolverOrder;
    std::array<Extended, QrMaxTerms> Line{};
    for (int J = 0; J <= K; ++J)
        Line[std::size_t(J)] = Coef[std::size_t(J)];
    if (Equation.LogY) Line[0] = std::log(Line[0]);
    const QrArithmetic Arithmetic = Accurate ? QrArithmetic::Wide : QrArithmetic::Extended;
    Report.Statistics =
        StatisticsOf(Qr, X, Y, Line, Coef[R2Index], Arithmetic, Quantiles, &Correlations);
    if (Accurate) {
        Report.AccurateCoef = Coef;
        Report.AccurateSolved = true;
        return Report;
    }
    if (!Qr.Determined) {
        Report.Inaccurate = !PlausibleR2(Coef[R2Index]);
        return Report;
    }
    // The accurate solution of the same points, compared digit by digit. A
    // term too small to change any fitted value by a digit in 10^10 of the
    // largest Y is no disagreement, whatever its digits.
    for (int J = 0; J <= K; ++J)
        Report.AccurateCoef[std::size_t(J)] = Qr.Coef[std::size_t(J)].Value();
    if (!AllFinite(Report.AccurateCoef)) {
        // Values near the end of the extended range: there is nothing to
        // compare with.
        Report.AccurateCoef = {};
        Report.Inaccurate = !PlausibleR2(Coef[R2Index]);
        return Report;
    }
    std::array<Extended, QrMaxTerms> AccurateLine{};
    std::copy_n(Report.AccurateCoef.begin(), QrMaxTerms, AccurateLine.begin());
    const SumsOfSquares Sums = SumsOfSquaresOf(X, Y, AccurateLine, K, Arithmetic);
    Report.AccurateCoef[R2Index] =
        Sums.Total.Hi == 0 ? 1.0L : (WideReal(1) - Sums.Residual / Sums.Total).Value();
    struct Reach {
        Extended XMax = 0, YMax = 0;
    };
    const auto [XMax, YMax] = SumOfBlocks(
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
    bool Differs = false;
    for (int J = 0; J <= K; ++J) {
        const Extended A = Line[std::size_t(J)], B = Report.AccurateCoef[std::size_t(J)];
        const Extended Reach = std::pow(XMax, Extended(J)), Floor = YMax * 1e-10L;
        if (std::fabs(A) * Reach <= Floor && std::fabs(B) * Reach <= Floor) continue;
        if (!SameSixDigits(A, B)) Differs = true;
    }
    if (Equation.LogY) Report.AccurateCoef[0] = std::exp(Report.AccurateCoef[0]);
    Report.AccurateSolved = true;
    Report.Inaccurate = Differs || !PlausibleR2(Coef[R2Index]);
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

std::vector<std::string> BuiltInFitModel::ParameterNames() const {
    std::vector<std::string> Names;
    for (int J = 0; J < Equation_->CoefficientCount; ++J)
        Names.emplace_back(CoefficientNames[std::size_t(J)]);
    return Names;
}

Extended BuiltInFitModel::Evaluate(Extended X, std::span<const Extended> Parameters,
                                   bool& Inside) const {
    Inside = true;
    const auto At = [&](std::size_t J) { return J < Parameters.size() ? Parameters[J] : 0; };
    const Extended A = At(0), B = At(1), Cc = At(2), D = At(3), E = At(4), F = At(5);
    switch (Equation_->Type) {
    case FitPower:
        if (X > 0) return Power(X, B) * A;
        Inside = false;
        return 0;
    case FitExponential:
        return std::exp(X * B) * A;
    case FitNaturalLog:
        if (X > 0) return std::log(X) * B + A;
        Inside = false;
        return 0;
    default:
        return ((((B * X + A) + Cc * X * X) + D * X * X * X) + E * X * X * X * X) +
               F * X * X * X * X * X;
    }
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
    const NormalSums Sums = SumsOf(FitX, FitY, Progress);

    // The accurate solver's QR in wide arithmetic; the statistics and the
    // check of the normal equations need no more than the centred normal
    // equations, in a pass over the points.
    const bool Accurate = Solver_ == FitSolver::Accurate;
    const PolynomialQr Qr = Accurate ? FitPolynomialQr(FitX, FitY, Equation.SolverOrder)
                                     : FitPolynomialCentred(FitX, FitY, Equation.SolverOrder);
    const NormalSolution Solution =
        Accurate ? SolveAccurately(Qr, FitX, FitY, Equation.LogY)
                 : SolveNormalEquations(Sums, Equation.SolverOrder, Equation.LogY);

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
        Result.Outcome = FitOutcome::Refused;
        Result.Refusal = FitRefusal::Overflow;
        return Result;
    }
    Result.Outcome = FitOutcome::Fitted;
    Result.Parameters.assign(Solution.Coef.begin(),
                             Solution.Coef.begin() + Equation.CoefficientCount);
    Result.R2 = Solution.Coef[R2Index];
    Result.Report = ReportOf(Equation, Accurate, Qr, FitX, FitY, Solution.Coef, Data.Quantiles,
                             Result.Correlations);
    DescribeResult(Equation, Result);
    return Result;
}

} // namespace tessel
