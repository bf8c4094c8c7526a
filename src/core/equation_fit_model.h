#pragma once

#include "fit_limits.h"
#include "fit_model.h"
#include "formula.h"
#include "lm_solver.h"

#include <memory>
#include <string>
#include <vector>

namespace tessel {

class TFitObj;

// Where one parameter of a typed equation starts, and whether it stays
// there.
struct EquationParameter {
    Extended Start = 1;
    bool Fixed = false;
    friend bool operator==(const EquationParameter&, const EquationParameter&) = default;
};

// An equation y = f(x; parameters) typed by the user, fitted by
// Levenberg-Marquardt with the formula's exact derivatives (LmFit). Its
// parameters are the formula's names, in the order they first appear; each
// starts where its EquationParameter says and may be held fixed.
class EquationFitModel final : public FitModel {
public:
    // Text must read (ParseFormula); Starts holds one entry per parameter,
    // or fewer: the rest start at 1 and are free.
    EquationFitModel(Formula Parsed, std::string Text, std::vector<EquationParameter> Starts);
    // The model of Text, or nullptr with Message and Column of the reader
    // when Text cannot be read.
    static std::shared_ptr<const EquationFitModel> FromText(const std::string& Text,
                                                            std::vector<EquationParameter> Starts,
                                                            std::string* Message = nullptr,
                                                            int* Column = nullptr);

    const std::string& Text() const { return Text_; }
    const Formula& Parsed() const { return Formula_; }
    const std::vector<EquationParameter>& Starts() const { return Starts_; }

    std::vector<std::string> ParameterNames() const override;
    // Outside where the formula cannot be evaluated, and for a count of
    // parameters other than the formula's.
    Extended Evaluate(Extended X, std::span<const Extended> Parameters,
                      bool& Inside) const override;
    // A fit that does not converge, is rank-deficient at its end, or cannot
    // start is Refused, with Refusal and RefusalText saying which.
    FitResult Solve(const FitData& Data, TProgress* Progress) const override;
    // The solver's reason ("the fit did not converge within its iteration
    // limit"); for a start outside the domain also the point and why.
    std::string RefusalText(const FitResult& Refused) const override;

    // The variance of the fitted value at X of Fitted, a result of this
    // model: g^T C g with g the formula's derivatives with respect to the
    // parameters (a fixed one adds nothing) and C the covariance as Scaling
    // gives it; NaN where the result has no standard errors or the formula
    // no derivatives at X.
    Extended FittedValueVariance(const FitResult& Fitted, Extended X,
                                 ErrorScaling Scaling = ErrorScaling::Scaled) const;
    // What that variance takes of Fitted at every X: its parameters, which
    // are fixed and the covariance as Scaling gives it.
    LmFitResult CovarianceOf(const FitResult& Fitted, ErrorScaling Scaling) const;

private:
    Formula Formula_;
    std::string Text_;
    std::vector<EquationParameter> Starts_;
};

// The typed equation Fit holds as its model, or nullptr.
const EquationFitModel* EquationModelOf(const TFitObj& Fit);

// Whether the last fit of Fit's typed equation has bands: standard errors
// and degrees of freedom.
bool EquationHasBands(const TFitObj& Fit);
// The t of its 95 % bands (the 0.975 quantile of Student's t at its degrees
// of freedom; that of the normal distribution for a weighted fit whose errors
// are Absolute); 0 without bands. It takes a while: a drawing of the bands
// works it out once.
Extended EquationBandT(const TFitObj& Fit, ErrorScaling Scaling = ErrorScaling::Scaled);
// The 95 % limits of Band at X about the last fit of Fit's typed equation:
// the fitted value +- T s_f, with s_f^2 the variance of the fitted value
// (plus s^2 for the prediction band) and T that of EquationBandT. None
// without bands or where X lies outside the formula's domain; a weighted fit
// has no prediction band (the error of a new observation at X is not known).
FitLimits EquationBandLimits(const TFitObj& Fit, Extended X, FitBand Band, Extended T,
                             ErrorScaling Scaling = ErrorScaling::Scaled);

// The bands of the last fit of Fit's typed equation at one X after another,
// as EquationBandLimits gives them, with what does not depend on X (the
// covariance, T) worked out once: a drawing asks at every pixel column.
class EquationBands {
public:
    EquationBands(const TFitObj& Fit, Extended T, ErrorScaling Scaling);
    FitLimits At(Extended X, FitBand Band) const;

private:
    const TFitObj& Fit_;
    const EquationFitModel* Model_ = nullptr;
    Extended T_ = 0;
    LmFitResult Covariance_;
};
FitLimits EquationBandLimits(const TFitObj& Fit, Extended X, FitBand Band,
                             ErrorScaling Scaling = ErrorScaling::Scaled);

} // namespace tessel
