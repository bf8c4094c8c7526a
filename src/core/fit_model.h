#pragma once

#include "extended.h"
#include "fit_statistics.h"
#include "formula.h"
#include "strided_values.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessel {

class TProgress;

// Why a fit gave no result (or, for ZeroDeterminant, a result of zeros).
// Overflow: the parameters or R^2 lie beyond the extended range, so there
// is no equation to show or to draw. An iterative fit is also refused when
// it does not converge within its iteration limit (NotConverged), stops
// short of a minimum (Stalled), ends with parameters the points do not
// determine (RankDeficient), or is given values that are no numbers
// (InvalidInput).
enum class FitRefusal {
    None,
    Domain,
    TooFewPoints,
    ZeroDeterminant,
    Overflow,
    NotConverged,
    Stalled,
    RankDeficient,
    InvalidInput,
};

// What the built-in equations tell besides their coefficients: their
// statistics, and how far the accurate solver's result for the same points
// lies from theirs.
struct FitReport {
    FitStatistics Statistics;
    // The accurate solver's A..F and R^2 of the same points (of the
    // transformed data's line, with A of a fit to ln Y as e^A).
    std::array<Extended, 7> AccurateCoef{};
    // AccurateCoef holds the accurate solver's result (it does not when the
    // points leave the design rank-deficient or reach the end of the range).
    bool AccurateSolved = false;
    // The accurate solver finds Y constant: it has no R^2.
    bool AccurateR2Defined = true;
    // The normal equations gave a result not to be trusted: R^2 outside
    // 0..1, coefficients or R^2 that differ from the accurate solver's in
    // their first 6 digits, or points that do not determine the equation.
    // Never set for a fit by the accurate solver.
    bool Inaccurate = false;
    // The standard errors differ so from the accurate solver's.
    bool StatisticsInaccurate = false;
    // A polynomial fitted by the accurate solver, as it found it: its fitted
    // values are worked out from this, without the cancellation among the
    // powers of X.
    CentredPolynomial Basis;
    friend bool operator==(const FitReport&, const FitReport&) = default;
};

// The points one fit takes, read in place, in ascending X. Weights is empty
// when every point counts the same; otherwise it holds one weight a point,
// for the models that weigh their points.
struct FitData {
    StridedValues X, Y;
    std::span<const Extended> Weights;
    // The standard uncertainty of each point's Y (and X), each above 0: a
    // fit weighted by them when YErrors is not empty. XErrors is empty or of
    // the same size; the typed equations take it by effective variance, the
    // built-in equations do not read it. A model that is given them does not
    // read Weights.
    StridedValues YErrors, XErrors;
    // The quantile of Student's t of the last fit, kept by the caller for
    // the next one; may be null.
    TQuantileMemo* Quantiles = nullptr;

    std::size_t size() const { return X.size(); }
};

// How a fit came out.
enum class FitOutcome {
    // Parameters hold the fit.
    Fitted,
    // The points do not determine the parameters: each is 0, and the series
    // shows that fit (every fitted value 0) as a refused one (FitOk false).
    Singular,
    // No result at all: the fit the series had stays.
    Refused,
};

// The result of one fit, a value: nothing of it depends on the object that
// asked for it.
struct FitResult {
    FitOutcome Outcome = FitOutcome::Refused;
    // Why, unless Fitted.
    FitRefusal Refusal = FitRefusal::None;
    // Of a refusal for the domain, where the model knows them: the first
    // point outside (0-based) and why.
    FormulaDomain RefusalDomain = FormulaDomain::Inside;
    std::uint32_t RefusalPoint = 0;
    // In the order of the model's ParameterNames.
    std::vector<Extended> Parameters;
    // The standard error of each parameter, and their correlations (row by
    // row, ParameterCount to a row); both empty without residual degrees of
    // freedom. The built-in equations fitted to ln Y give those of ln A.
    std::vector<Extended> StandardErrors;
    std::vector<Extended> Correlations;
    Extended ResidualSumOfSquares = 0;
    Extended R2 = 0;
    // False for a Y that does not vary: its R^2 is no number (a fit may
    // still show R2 = 1, as the built-in equations have always done).
    bool R2Defined = true;
    int Count = 0;
    int DegreesOfFreedom = 0;
    // The iterations an iterative solver took; 0 for a solution in closed
    // form.
    int Iterations = 0;
    // The fit was weighted by the points' errors: ResidualSumOfSquares is
    // chi^2, StandardErrors are scaled by sqrt(chi^2 / DegreesOfFreedom),
    // and AbsoluteStandardErrors holds them unscaled (empty with
    // StandardErrors).
    bool Weighted = false;
    std::vector<Extended> AbsoluteStandardErrors;
    // Rows of the series left out of a weighted fit: without an error, or
    // with an error of 0.
    int LeftOut = 0;
    // The fit found no variation in Y and took R^2 as 1: the run beeps.
    bool ConstantY = false;
    // What the built-in equations add.
    FitReport Report;

    std::size_t ParameterCount() const { return Parameters.size(); }
    // The covariance of parameters I and J; 0 without standard errors (and
    // where it lies beyond the extended range, as it does for the
    // coefficients of a polynomial at X near 1E600).
    Extended Covariance(std::size_t I, std::size_t J,
                        ErrorScaling Scaling = ErrorScaling::Scaled) const;
    // The standard errors as Scaling gives them: the absolute ones only of a
    // weighted fit.
    const std::vector<Extended>& ErrorsFor(ErrorScaling Scaling) const {
        return Weighted && Scaling == ErrorScaling::Absolute ? AbsoluteStandardErrors
                                                             : StandardErrors;
    }
    // chi^2 / DegreesOfFreedom; 0 without degrees of freedom.
    Extended ReducedChiSquare() const {
        return DegreesOfFreedom > 0 ? ResidualSumOfSquares / Extended(DegreesOfFreedom) : 0;
    }

    friend bool operator==(const FitResult&, const FitResult&) = default;
};

// A fit that gave no result, for the reason Why.
inline FitResult RefusedFor(FitRefusal Why) {
    FitResult Result;
    Result.Outcome = FitOutcome::Refused;
    Result.Refusal = Why;
    return Result;
}

// One equation that can be fitted to points: what it calls its parameters,
// how it gives Y at X, and how it finds the parameters for a set of points.
class FitModel {
public:
    constexpr FitModel() = default;
    virtual ~FitModel() = default;

    virtual std::vector<std::string> ParameterNames() const = 0;
    // Y at X for Parameters (as many as ParameterNames, or more where the
    // model says so); Inside becomes false, and the value 0, where X lies
    // outside the equation's domain.
    virtual Extended Evaluate(Extended X, std::span<const Extended> Parameters,
                              bool& Inside) const = 0;
    // Fits the equation to Data. Progress hears of the points as they are
    // taken; when it asks to stop, TCancelled is thrown. A model changes
    // nothing outside the result it returns.
    virtual FitResult Solve(const FitData& Data, TProgress* Progress) const = 0;
    // The model's own words for the refusal of Refused, one of its results,
    // where it has more to say than the refusal's kind; empty otherwise.
    virtual std::string RefusalText(const FitResult& Refused) const {
        (void)Refused;
        return {};
    }

protected:
    constexpr FitModel(const FitModel&) = default;
    constexpr FitModel& operator=(const FitModel&) = default;
};

} // namespace tessel
