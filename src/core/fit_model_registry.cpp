/*
 * Maps a fit type and a solver to a ready-made model, and a fit type to its display name. Both
 * lookups rely on FindFitEquation to reject types outside the table.
 */
#include "fit_model_registry.h"

#include <array>
#include <cstddef>

namespace tessel {

namespace {

// The models of each fit type, by the normal equations and by the accurate
// solver: constants, made when the program is compiled.
struct ModelsOfType {
    BuiltInFitModel ByNormalEquations;
    BuiltInFitModel ByAccurateSolver;
};

// Row N must be built from FitEquations[N], because lookups index by fit type; the assertion below
// compares only the sizes, not the order.
constinit const std::array<ModelsOfType, 9> Models = {{
    {{FitEquations[0], FitSolver::NormalEquations}, {FitEquations[0], FitSolver::Accurate}},
    {{FitEquations[1], FitSolver::NormalEquations}, {FitEquations[1], FitSolver::Accurate}},
    {{FitEquations[2], FitSolver::NormalEquations}, {FitEquations[2], FitSolver::Accurate}},
    {{FitEquations[3], FitSolver::NormalEquations}, {FitEquations[3], FitSolver::Accurate}},
    {{FitEquations[4], FitSolver::NormalEquations}, {FitEquations[4], FitSolver::Accurate}},
    {{FitEquations[5], FitSolver::NormalEquations}, {FitEquations[5], FitSolver::Accurate}},
    {{FitEquations[6], FitSolver::NormalEquations}, {FitEquations[6], FitSolver::Accurate}},
    {{FitEquations[7], FitSolver::NormalEquations}, {FitEquations[7], FitSolver::Accurate}},
    {{FitEquations[8], FitSolver::NormalEquations}, {FitEquations[8], FitSolver::Accurate}},
}};
static_assert(Models.size() == FitEquations.size());

} // namespace

// The result points into the constant table, so callers must not delete it. Type 0 (None) has a
// row and gives a model, while -1 and 9 give null.
const FitModel* FindFitModel(std::int32_t FitType, FitSolver Solver) {
    if (FindFitEquation(FitType) == nullptr) return nullptr;
    const ModelsOfType& Of = Models[std::size_t(FitType)];
    return Solver == FitSolver::Accurate ? &Of.ByAccurateSolver : &Of.ByNormalEquations;
}

std::string_view FitTypeName(std::int32_t FitType) {
    if (const FitEquation* Equation = FindFitEquation(FitType)) return Equation->Caption;
    // A user equation has no table entry to take a caption from, so its name is set here.
    return FitType == FitUserEquation ? "Equation" : "";
}

} // namespace tessel
