#pragma once

#include "fit_obj.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessel {

// Everything the program says or decides about one equation of the fit
// explorer: the explorer, Print Data, the batch tool, the engine and the
// graph-file reader all take it from here, so they cannot disagree.
struct FitEquation {
    std::int32_t Type;
    // The explorer's radio item.
    std::string_view Caption;
    // The explorer's sample equation.
    std::string_view Sample;
    // Print Data's equation line.
    std::string_view PrintedLine;
    // The equation has the first CoefficientCount of A..F; a fit needs at
    // least as many complete points.
    int CoefficientCount;
    // The normal equations solved: order 1 (LINEAR) to 5 (FIFTH); 0 for None.
    int SolverOrder;
    // The straight line of the power, exponential and log fits is fitted to
    // ln X and/or ln Y; A of a fit to ln Y is e^A afterwards.
    bool LogX;
    bool LogY;

    // A logarithm needs its argument above zero, so a transform is also the
    // equation's domain rule for the data.
    constexpr bool NeedsPositiveX() const { return LogX; }
    constexpr bool NeedsPositiveY() const { return LogY; }
};

// Indexed by FitType, None first.
inline constexpr std::array<FitEquation, 9> FitEquations = {{
    {FitNone, "None", "", "", 0, 0, false, false},
    {FitLinear, "1st  Order Polynomial", "Y = A + B*X", "Y   = A + B*X", 2, 1, false, false},
    {FitQuad, "2nd Order Polynomial", "Y = A + B*X + C*X^2", "Y   = A + B*X + C*X^2", 3, 2, false,
     false},
    {FitCubic, "3rd  Order Polynomial", "Y = A + B*X + C*X^2 + D*X^3",
     "Y   = A + B*X + C*X^2 + D*X^3", 4, 3, false, false},
    {FitForth, "4th  Order Polynomial", "Y = A + B*X + C*X^2 + D*X^3 + E*X^4",
     "Y   = A + B*X + C*X^2 + D*X^3 + E*X^4", 5, 4, false, false},
    {FitFifth, "5th  Order Polynomial", "Y = A + B*X + C*X^2 + D*X^3 + E*X^4 + F*X^5",
     "Y   = A + B*X + C*X^2 + D*X^3 + E*X^4 + F*X^5", 6, 5, false, false},
    {FitPower, "Power Fit", "Y = A*X^B", "Y   = A*X^B", 2, 1, true, true},
    {FitExponential, "Exponential Fit", "Y = A*e^(B*X)", "Y   = A*e^(B*X)", 2, 1, false, true},
    {FitNaturalLog, "Natural Log Fit", "Y = A + B*Ln(X)", "Y   = A + B*Ln(X)", 2, 1, true, false},
}};

static_assert([] {
    for (std::size_t I = 0; I < FitEquations.size(); ++I)
        if (FitEquations[I].Type != std::int32_t(I)) return false;
    return true;
}());

// The names of Coef[0..5] and Coef[R2Index] wherever they are shown.
inline constexpr std::array<std::string_view, 6> CoefficientNames = {"A", "B", "C", "D", "E", "F"};
inline constexpr std::string_view R2Name = "R^2";

// The entry of FitType; nullptr for a value no entry has (None has one).
constexpr const FitEquation* FindFitEquation(std::int32_t FitType) {
    if (FitType < 0 || std::size_t(FitType) >= FitEquations.size()) return nullptr;
    return &FitEquations[std::size_t(FitType)];
}

// Whether FitType is an equation to fit: one of the eight, not None.
constexpr bool IsFitEquation(std::int32_t FitType) {
    return FitType != FitNone && FindFitEquation(FitType) != nullptr;
}

} // namespace tessel
