#pragma once

#include "batch_args.h"
#include "core/equation_fit_model.h"

#include <iosfwd>
#include <memory>

namespace tessel {
class TFitObj;
}

namespace tessel::batch {

// Whether fit was given an equation to fit (--equation).
bool HasEquation(const ParsedArgs& Args);

// The equation of fit's --equation EXPR with the start values of --start
// NAME=V,... and the fixed values of --fix NAME=V,... (every parameter
// otherwise starts at 1, free). A formula that cannot be read prints its
// message with the column; a start that names no parameter of the formula
// or gives no number is a usage error. Both return nullptr, Exit ExitUsage.
std::shared_ptr<const EquationFitModel> ReadEquationOptions(const ParsedArgs& Args,
                                                            std::ostream& Err, int& Exit);

// The result of Fit's typed equation: each parameter (name, cell text, 21
// digits) in the order the names first appear in the formula, then R^2;
// with Stats the standard error of each ("SE name"), the residual SD, the
// degrees of freedom, the residual sum of squares and the iterations, in
// the same three fields ("undefined" twice where there is no value).
void PrintEquationResult(const TFitObj& Fit, bool Stats, std::ostream& Out);

} // namespace tessel::batch
