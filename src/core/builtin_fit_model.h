#pragma once

#include "fit_equations.h"
#include "fit_model.h"

namespace tessel {

// How the built-in equations are solved: by their normal equations, or by
// the accurate solver (centred and scaled X, QR factorisation in wide
// arithmetic).
enum class FitSolver { NormalEquations, Accurate };

// One of the built-in equations of the fit explorer: a polynomial of order 1
// to 5, or a straight line through the logarithms of X and/or Y. Its normal
// equations are solved by Cramer's rule with cofactor determinants, in
// extended precision, in a fixed order of operations: it decides the
// rounding. Its parameters are A..F (those of None too: None evaluates the
// polynomial of whatever it is given, and fits nothing).
class BuiltInFitModel final : public FitModel {
public:
    constexpr BuiltInFitModel(const FitEquation& Equation, FitSolver Solver)
        : Equation_(&Equation), Solver_(Solver) {}

    const FitEquation& Equation() const { return *Equation_; }
    FitSolver Solver() const { return Solver_; }

    std::vector<std::string> ParameterNames() const override;
    // Parameters holds A..F (any it lacks are 0): all six take part in a
    // polynomial, whatever its order.
    Extended Evaluate(Extended X, std::span<const Extended> Parameters,
                      bool& Inside) const override;
    FitResult Solve(const FitData& Data, TProgress* Progress) const override;

private:
    const FitEquation* Equation_;
    FitSolver Solver_;
};

} // namespace tessel
