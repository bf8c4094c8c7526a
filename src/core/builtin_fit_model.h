#pragma once

#include "fit_equations.h"
#include "fit_model.h"
#include "fit_statistics.h"
#include "normal_equations.h"
#include "numeric.h"
#include "qr_solver.h"

#include <cmath>
#include <cstdint>

namespace tessel {

// How the built-in equations are solved: by their normal equations, or by
// the accurate solver (centred and scaled X, QR factorisation in wide
// arithmetic).
enum class FitSolver { NormalEquations, Accurate };

// The value at X of the built-in equation FitType with the coefficients
// A..F (C[0..5]), in its fixed grouping of operations; Inside becomes false,
// and the value 0, outside its domain.
inline Extended BuiltInValue(std::int32_t FitType, const Extended* C, Extended X, bool& Inside) {
    Inside = true;
    const Extended A = C[0], B = C[1], Cc = C[2], D = C[3], E = C[4], F = C[5];
    switch (FitType) {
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

// One of the built-in equations of the fit explorer: a polynomial of order 1
// to 5, or a straight line through the logarithms of X and/or Y. Its normal
// equations are solved by Cramer's rule with cofactor determinants, in
// extended precision, in a fixed order of operations: it decides the
// rounding. Its parameters are A..F (those of None too: None evaluates the
// polynomial of whatever it is given, and fits nothing).
// The checks the built-in equations make of a result, which the weighted
// fits make too: every value a number; R^2 in 0..1, give or take the
// rounding of a perfect fit; two values the same in 6 significant digits.
bool AllFinite(const std::array<Extended, 7>& Values);
bool PlausibleR2(Extended R2);
bool SameSixDigits(Extended A, Extended B);

// The accurate solution of the points: A..F and R^2 (from Sums, the sums of
// squares of Qr's polynomial in centred and scaled X), or a zero
// determinant where the design matrix is rank-deficient (its normal
// equations have a zero determinant: refused as the normal equations
// refuse it). A fit to ln Y gives A as e^A.
NormalSolution SolveAccurately(const PolynomialQr& Qr, const SumsOfSquares& Sums, bool LogY);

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
    // Data.Weights is not read. Without Data.YErrors every point weighs the
    // same; with them the fit is weighted by them (SolveWeighted), a point of
    // an error 0 refused as InvalidInput.
    FitResult Solve(const FitData& Data, TProgress* Progress) const override;

private:
    const FitEquation* Equation_;
    FitSolver Solver_;
};

} // namespace tessel
