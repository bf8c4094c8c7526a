#include "equation_fit_model.h"

#include "fit_obj.h"
#include "lm_solver.h"
#include "student_t.h"

#include <cmath>
#include <limits>
#include <utility>

namespace tessel {

namespace {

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
    Starts_.resize(Formula_.ParameterCount());
}

std::shared_ptr<const EquationFitModel>
EquationFitModel::FromText(const std::string& Text, std::vector<EquationParameter> Starts,
                           std::string* Message, int* Column) {
    FormulaParse Read = ParseFormula(Text);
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
    if (Parameters.size() != Formula_.ParameterCount()) {
        Inside = false;
        return 0;
    }
    const Formula::Value Value = Formula_.Evaluate(X, Parameters);
    Inside = Value.Inside();
    return Inside ? Value.Y : 0;
}

FitResult EquationFitModel::Solve(const FitData& Data, TProgress* Progress) const {
    LmFitInput Input;
    Input.X = Data.X;
    Input.Y = Data.Y;
    if (!Data.Weights.empty()) Input.Weights = StridedValues(Data.Weights);
    for (const EquationParameter& P : Starts_) {
        Input.Start.push_back(P.Start);
        Input.Fixed.push_back(P.Fixed);
    }
    const LmFitResult Fit = LmFit(Formula_, Input, Progress);

    FitResult Result;
    Result.Count = int(Fit.Count);
    Result.Iterations = Fit.Iterations;
    if (!Fit.Accepted()) {
        Result.Outcome = FitOutcome::Refused;
        Result.Refusal = RefusalOf(Fit.Status);
        Result.RefusalDomain = Fit.Domain;
        Result.RefusalPoint = std::uint32_t(Fit.FirstOutside);
        return Result;
    }
    Result.Outcome = FitOutcome::Fitted;
    Result.Parameters = Fit.Parameters;
    Result.ResidualSumOfSquares = Fit.RSS;
    Result.R2Defined = Fit.R2Known;
    Result.R2 = Fit.R2Known ? Fit.R2 : 0;
    Result.DegreesOfFreedom = int(Fit.DegreesOfFreedom);
    if (Fit.ErrorsKnown) {
        Result.StandardErrors = Fit.StandardErrors;
        Result.Correlations = Fit.Correlation;
    }
    return Result;
}

std::string EquationFitModel::RefusalText(const FitResult& Refused) const {
    switch (Refused.Refusal) {
    case FitRefusal::None:
        return {};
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

Extended EquationFitModel::FittedValueVariance(const FitResult& Fitted, Extended X) const {
    const std::size_t P = Formula_.ParameterCount();
    if (Fitted.Parameters.size() != P || Fitted.StandardErrors.size() != P)
        return std::numeric_limits<Extended>::quiet_NaN();
    LmFitResult Fit;
    Fit.Status = LmStatus::Converged;
    Fit.Parameters = Fitted.Parameters;
    Fit.ErrorsKnown = true;
    Fit.Fixed.resize(P);
    Fit.Covariance.resize(P * P);
    for (std::size_t I = 0; I < P; ++I) {
        Fit.Fixed[I] = Starts_[I].Fixed;
        for (std::size_t J = 0; J < P; ++J)
            Fit.Covariance[I * P + J] = Fitted.Covariance(I, J);
    }
    return tessel::FittedValueVariance(Formula_, Fit, X);
}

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

Extended EquationBandT(const TFitObj& Fit) {
    if (!EquationHasBands(Fit)) return 0;
    return StudentTQuantile(0.975L, Extended(Fit.Result().DegreesOfFreedom));
}

FitLimits EquationBandLimits(const TFitObj& Fit, Extended X, FitBand Band, Extended T) {
    if (!EquationHasBands(Fit)) return {};
    const FitResult& Made = Fit.Result();
    bool Inside = true;
    const Extended Fitted = Fit.FittedValue(X, Inside);
    if (!Inside) return {};
    Extended Variance = EquationModelOf(Fit)->FittedValueVariance(Made, X);
    if (Band == FitBand::Prediction)
        Variance += Made.ResidualSumOfSquares / Extended(Made.DegreesOfFreedom);
    const Extended Half = T * std::sqrt(Variance);
    FitLimits Limits;
    Limits.Low = Fitted + -Half;
    Limits.High = Fitted + Half;
    Limits.Defined = std::isfinite(Limits.Low) && std::isfinite(Limits.High);
    return Limits;
}

FitLimits EquationBandLimits(const TFitObj& Fit, Extended X, FitBand Band) {
    return EquationBandLimits(Fit, X, Band, EquationBandT(Fit));
}

} // namespace tessel
