#pragma once

#include "builtin_fit_model.h"

#include <cstdint>
#include <string_view>

namespace tessel {

// The model of a fit type, solved as Solver says: the built-in equations
// (None included, which evaluates its polynomial and fits nothing); nullptr
// for a value no fit type has.
const FitModel* FindFitModel(std::int32_t FitType, FitSolver Solver);

// The fit types beyond the built-in equations hold a model of the series'
// own (TFitObj::SetModel), made from what the user gave: FitUserEquation,
// "Equation", an EquationFitModel of a typed formula.
constexpr bool FitTypeHasOwnModel(std::int32_t FitType) {
    return FitType == FitUserEquation;
}
// Whether a series can hold FitType: None, a built-in equation, or a type
// with a model of its own.
constexpr bool IsKnownFitType(std::int32_t FitType) {
    return FindFitEquation(FitType) != nullptr || FitTypeHasOwnModel(FitType);
}
// The short name of FitType: the built-in equation's caption, "Equation"
// for a typed one; empty for a value no fit type has.
std::string_view FitTypeName(std::int32_t FitType);

} // namespace tessel
