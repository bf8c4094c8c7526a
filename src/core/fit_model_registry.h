#pragma once

#include "builtin_fit_model.h"

#include <cstdint>

namespace tessel {

// The model of a fit type, solved as Solver says: the built-in equations
// (None included, which evaluates its polynomial and fits nothing); nullptr
// for a value no fit type has.
const FitModel* FindFitModel(std::int32_t FitType, FitSolver Solver);

} // namespace tessel
