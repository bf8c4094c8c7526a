/*
 * Fits a user's typed equation to data and turns the finished fit into confidence and prediction
 * limits. Text is parsed into a formula with one start value per parameter; solving hands both to
 * the Levenberg-Marquardt routine, repeating it with new weights when X errors are given, and
 * copies the outcome into the general fit result or a refusal. The band code works later from that
 * stored result alone: it rebuilds a covariance matrix from it and the model's fixed flags, so the
 * result must come from a formula with the same number of parameters.
 */
#include "equation_fit_model.h"

#include "fit_obj.h"
#include "lm_solver.h"
#include "student_t.h"
#include "weighted_fit.h"

#include <cmath>
#include <limits>
#include <utility>

namespace tessel {

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a status added
// later. InvalidInput shares the final return with a value outside the enum.
FitRefusal RefusalOf(LmStatus Status) {
    switch (Status) {
    case LmStatus::Converged:
        return FitRefusal::None;
    case LmStatus::IterationLimit:
        return FitRefusal::NotConverged;
    case LmStatus::Stalled:
        return FitRefusal::Stalled;
    case LmStatus::RankDeficient:
        return FitRefusal::RankDeficient;
    case LmStatus::OutsideDomainAtStart:
        return FitRefusal::Domain;
    case LmStatus::TooFewPoints:
        return FitRefusal::TooFewPoints;
    case LmStatus::InvalidInput:
        break;
    }
    return FitRefusal::InvalidInput;
}

} // namespace

EquationFitModel::EquationFitModel(Formula Parsed, std::string Text,
                                   std::vector<EquationParameter> Starts)
    : Formula_(std::move(Parsed)), Text_(std::move(Text)), Starts_(std::move(Starts)) {
    // Makes Starts_ exactly as long as the parameter list, which CovarianceOf relies on when it
    // indexes by parameter. With three parameters and two starts given, the third gets a default
    // EquationParameter; surplus starts are dropped.
    Starts_.resize(Formula_.ParameterCount());
}

std::shared_ptr<const EquationFitModel>
EquationFitModel::FromText(const std::string& Text, std::vector<EquationParameter> Starts,
                           std::string* Message, int* Column) {
    FormulaParse Read = ParseFormula(Text);
    // Message and Column are filled before the parse is tested, so a caller gets them along with
    // the null pointer of a failed parse.
    if (Message != nullptr) *Message = Read.Message;
    if (Column != nullptr) *Column = Read.Column;
    if (!Read.Ok()) return nullptr;
    return std::make_shared<const EquationFitModel>(std::move(Read.Parsed), Text,
                                                    std::move(Starts));
}

std::vector<std::string> EquationFitModel::ParameterNames() const {
    return Formula_.Parameters();
}

Extended EquationFitModel::Evaluate(Extended X, std::span<const Extended> Parameters,
                                    bool& Inside) const {
    // A wrong parameter count is reported like a point outside the domain. The 0 returned then is
    // only a filler, so callers must look at Inside before using the value.
    if (Parameters.size() != Formula_.ParameterCount()) {
        Inside = false;
        return 0;
    }
    const Formula::Value Value = Formula_.Evaluate(X, Parameters);
    Inside = Value.Inside();
    return Inside ? Value.Y : 0;
}

namespace {

// The effective-variance weights 1 / (dY^2 + (f'(x) dX)^2) at the
// parameters Params; false where f' cannot be had at a point or a weight
// leaves the extended range.
bool EffectiveWeights(const Formula& F, const FitData& Data, const std::vector<Extended>& Params,
                      std::vector<Extended>& Weights) {
    // One evaluator for every point: the derivative in X follows those of
    // the parameters, as Formula::EvaluateWithDerivatives places them.
    const int Count = int(F.ParameterCount());
    std::vector<int> Slots(static_cast<std::size_t>(Count));
    for (int K = 0; K < Count; ++K)
        Slots[std::size_t(K)] = K;
    FormulaEvaluator E(F, std::move(Slots), Count);
    for (std::size_t I = 0; I < Data.size(); ++I) {
        Extended Y = 0;
        if (E.Derivatives(Data.X[I], Params.data(), Y) != FormulaDomain::Inside) return false;
        // The parameters take positions 0 to Count - 1, so the slope in X stands at Count: with
        // two parameters it is Partials()[2].
        const Extended Slope = E.Partials()[Count];
        const Extended DY = Data.YErrors[I], DX = Slope * Data.XErrors[I];
        // With a Y error of 3, a slope of 2 and an X error of 2, DX is 4 and the weight 1 / (9 +
        // 16) = 0.04. If both terms are zero the division gives infinity, which the next test
        // turns into a refusal.
        const Extended W = 1 / (DY * DY + DX * DX);
        if (!std::isfinite(W) || !(W > 0)) return false;
        Weights[I] = W;
    }
    return true;
}

// The rounds of the effective-variance fit: the weights of the next round
// come from the parameters of the last, until they settle.
constexpr int EffectiveVarianceRounds = 30;

// The tolerance is relative to the old weight: one of 0.04 may move by 4e-17 at most. The negated
// comparison makes a NaN count as not settled.
bool Settled(const std::vector<Extended>& Before, const std::vector<Extended>& After) {
    constexpr Extended Tolerance = 1e-15L;
    for (std::size_t I = 0; I < Before.size(); ++I)
        if (!(std::fabs(After[I] - Before[I]) <= Tolerance * Before[I])) return false;
    return true;
}

} // namespace

FitResult EquationFitModel::Solve(const FitData& Data, TProgress* Progress) const {
    LmFitInput Input;
    Input.X = Data.X;
    Input.Y = Data.Y;
    // Only Y errors make a fit weighted here. They take precedence over Data.Weights, and X errors
    // without Y errors are not used. Plain Data.Weights still reach the solver, but the result is
    // not marked Weighted and gets no absolute standard errors.
    const bool Weighted = !Data.YErrors.empty();
    std::vector<Extended> Weights;
    if (Weighted) {
        Weights = InverseSquareWeights(Data.YErrors);
        if (Weights.size() != Data.size() ||
            (!Data.XErrors.empty() && Data.XErrors.size() != Data.size()))
            return RefusedFor(FitRefusal::InvalidInput);
        Input.Weights = StridedValues(Weights);
    } else if (!Data.Weights.empty()) {
        Input.Weights = StridedValues(Data.Weights);
    }
    for (const EquationParameter& P : Starts_) {
        Input.Start.push_back(P.Start);
        Input.Fixed.push_back(P.Fixed);
    }
    LmFitResult Fit = LmFit(Formula_, Input, Progress);
    int Iterations = Fit.Iterations;
    if (Weighted && !Data.XErrors.empty() && Fit.Accepted()) {
        // X errors enter by effective variance, the slope taken at the fit
        // of the round before.
        for (int Round = 0;; ++Round) {
            std::vector<Extended> Next(Data.size());
            if (!EffectiveWeights(Formula_, Data, Fit.Parameters, Next))
                return RefusedFor(FitRefusal::InvalidInput);
            // The last fit had these weights already.
            if (Settled(Weights, Next)) break;
            // Rounds 0 to 29 may each refit, so at most 30 fits follow the first one. Round 30
            // only checks whether the last weights settled, and refuses if they did not.
            if (Round == EffectiveVarianceRounds) {
                FitResult Result = RefusedFor(FitRefusal::NotConverged);
                Result.Iterations = Iterations;
                return Result;
            }
            Weights = std::move(Next);
            Input.Weights = StridedValues(Weights);
            // Each refit starts from the last parameters, close to the new solution, while
            // Input.Fixed stays as it was.
            Input.Start = Fit.Parameters;
            Fit = LmFit(Formula_, Input, Progress);
            Iterations += Fit.Iterations;
            // A refit that fails ends the rounds, and its status becomes the refusal reported
            // below, even though an earlier round was accepted.
            if (!Fit.Accepted()) break;
        }
    }

    FitResult Result;
    Result.Count = int(Fit.Count);
    Result.Iterations = Iterations;
    if (!Fit.Accepted()) {
        Result.Outcome = FitOutcome::Refused;
        Result.Refusal = RefusalOf(Fit.Status);
        Result.RefusalDomain = Fit.Domain;
        Result.RefusalPoint = std::uint32_t(Fit.FirstOutside);
        return Result;
    }
    Result.Outcome = FitOutcome::Fitted;
    Result.Weighted = Weighted;
    Result.Parameters = Fit.Parameters;
    Result.ResidualSumOfSquares = Fit.RSS;
    Result.R2Defined = Fit.R2Known;
    Result.R2 = Fit.R2Known ? Fit.R2 : 0;
    Result.DegreesOfFreedom = int(Fit.DegreesOfFreedom);
    // When the errors are unknown the vectors stay empty, and EquationHasBands takes that as a fit
    // without bands.
    if (Fit.ErrorsKnown) {
        Result.StandardErrors = Fit.StandardErrors;
        Result.Correlations = Fit.Correlation;
        if (Weighted) Result.AbsoluteStandardErrors = Fit.AbsoluteStandardErrors;
    }
    return Result;
}

std::string EquationFitModel::RefusalText(const FitResult& Refused) const {
    switch (Refused.Refusal) {
    case FitRefusal::None:
        return {};
    // RefusalPoint counts from 0 and the message from 1, so index 0 reads as point 1. Widening
    // before the addition keeps the largest 32-bit index from wrapping to 0.
    case FitRefusal::Domain:
        return std::string(LmStatusText(LmStatus::OutsideDomainAtStart)) + " (point " +
               std::to_string(std::uint64_t(Refused.RefusalPoint) + 1) + ": " +
               FormulaDomainText(Refused.RefusalDomain) + ")";
    case FitRefusal::TooFewPoints:
        return LmStatusText(LmStatus::TooFewPoints);
    case FitRefusal::NotConverged:
        return LmStatusText(LmStatus::IterationLimit);
    case FitRefusal::Stalled:
        return LmStatusText(LmStatus::Stalled);
    case FitRefusal::RankDeficient:
        return LmStatusText(LmStatus::RankDeficient);
    case FitRefusal::ZeroDeterminant:
    case FitRefusal::Overflow:
    case FitRefusal::InvalidInput:
        break;
    }
    return LmStatusText(LmStatus::InvalidInput);
}

Extended EquationFitModel::FittedValueVariance(const FitResult& Fitted, Extended X,
                                               ErrorScaling Scaling) const {
    const std::size_t P = Formula_.ParameterCount();
    // NaN stands for no variance, either because the result belongs to another parameter count or
    // because its standard errors are unknown.
    if (Fitted.Parameters.size() != P || Fitted.StandardErrors.size() != P)
        return std::numeric_limits<Extended>::quiet_NaN();
    // The qualifier is needed: inside the class the plain name finds this member, not the
    // namespace function.
    return tessel::FittedValueVariance(Formula_, CovarianceOf(Fitted, Scaling), X);
}

// Rebuilds just enough of a solver result for the variance routine. It sets ErrorsKnown without
// checking, so callers first make sure that the standard errors are there. The matrix is stored
// row by row: with three parameters, entry (1, 2) is at 1 * 3 + 2 = 5.
LmFitResult EquationFitModel::CovarianceOf(const FitResult& Fitted, ErrorScaling Scaling) const {
    const std::size_t P = Formula_.ParameterCount();
    LmFitResult Fit;
    Fit.Status = LmStatus::Converged;
    Fit.Parameters = Fitted.Parameters;
    Fit.ErrorsKnown = true;
    Fit.Fixed.resize(P);
    Fit.Covariance.resize(P * P);
    for (std::size_t I = 0; I < P; ++I) {
        Fit.Fixed[I] = Starts_[I].Fixed;
        for (std::size_t J = 0; J < P; ++J)
            Fit.Covariance[I * P + J] = Fitted.Covariance(I, J, Scaling);
    }
    return Fit;
}

// Null when the fit has no model of its own or one of another kind. The plain pointer does not
// keep the model alive.
const EquationFitModel* EquationModelOf(const TFitObj& Fit) {
    return dynamic_cast<const EquationFitModel*>(Fit.OwnModel().get());
}

bool EquationHasBands(const TFitObj& Fit) {
    const EquationFitModel* Model = EquationModelOf(Fit);
    const FitResult& Made = Fit.Result();
    return Fit.FitType == FitUserEquation && Model != nullptr && Made.DegreesOfFreedom >= 1 &&
           Made.Parameters.size() == Model->Parsed().ParameterCount() &&
           Made.StandardErrors.size() == Made.Parameters.size();
}

Extended EquationBandT(const TFitObj& Fit, ErrorScaling Scaling) {
    if (!EquationHasBands(Fit)) return 0;
    if (Fit.Result().Weighted && Scaling == ErrorScaling::Absolute) return NormalQuantile95;
    // The 0.975 quantile leaves 2.5 % in each tail, for a two-sided 95 % band. The degrees of
    // freedom are at least 1 here, as EquationHasBands has checked.
    return StudentTQuantile(0.975L, Extended(Fit.Result().DegreesOfFreedom));
}

// Builds the covariance once, so a curve drawn at many X values should keep one object and call At
// repeatedly; EquationBandLimits builds it anew on every call. Without bands Model_ stays null and
// At returns default limits.
EquationBands::EquationBands(const TFitObj& Fit, Extended T, ErrorScaling Scaling)
    : Fit_(Fit), T_(T) {
    if (!EquationHasBands(Fit)) return;
    Model_ = EquationModelOf(Fit);
    Covariance_ = Model_->CovarianceOf(Fit.Result(), Scaling);
}

FitLimits EquationBands::At(Extended X, FitBand Band) const {
    if (Model_ == nullptr) return {};
    const FitResult& Made = Fit_.Result();
    // A prediction band needs one scatter that holds for a new point anywhere, and a weighted fit
    // has a different one at each point.
    if (Made.Weighted && Band == FitBand::Prediction) return {};
    bool Inside = true;
    const Extended Fitted = Fit_.FittedValue(X, Inside);
    if (!Inside) return {};
    Extended Variance = FittedValueVariance(Model_->Parsed(), Covariance_, X);
    // Adds the scatter of a single new point to that of the curve: a residual sum of 8 with 4
    // degrees of freedom adds 2.
    if (Band == FitBand::Prediction)
        Variance += Made.ResidualSumOfSquares / Extended(Made.DegreesOfFreedom);
    const Extended Half = T_ * std::sqrt(Variance);
    FitLimits Limits;
    Limits.Low = Fitted + -Half;
    Limits.High = Fitted + Half;
    // A NaN or infinite variance carries through to the limits, so this one test covers it, as
    // well as the square root of a negative variance.
    Limits.Defined = std::isfinite(Limits.Low) && std::isfinite(Limits.High);
    return Limits;
}

FitLimits EquationBandLimits(const TFitObj& Fit, Extended X, FitBand Band, Extended T,
                             ErrorScaling Scaling) {
    return EquationBands(Fit, T, Scaling).At(X, Band);
}

FitLimits EquationBandLimits(const TFitObj& Fit, Extended X, FitBand Band, ErrorScaling Scaling) {
    return EquationBandLimits(Fit, X, Band, EquationBandT(Fit, Scaling), Scaling);
}

} // namespace tessel
