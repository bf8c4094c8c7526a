#pragma once

#include "extended.h"
#include "fit_statistics.h"

#include <string>
#include <vector>

namespace tessel {

class TFitObj;

// One statistic of a fit as the fit explorer, Print Data and the batch tool
// show it: its name, and its value unless it is undefined (no residual
// degrees of freedom).
struct StatisticLine {
    std::string Name;
    bool Defined = false;
    Extended Value = 0;
};

// The statistics of Fit's last successful fit, in the order they are shown:
// "SE A", "SE B", ... (one per coefficient), "adjusted R^2", "residual SD",
// "degrees of freedom"; for a typed equation "SE name" for each of its
// parameters, "residual SD", "degrees of freedom", "residual sum of
// squares" and "iterations". The power, exponential and log fits describe the
// straight line fitted to the transformed data: the names say so where it
// matters ("SE ln A" and "residual SD of ln Y" for a fit to ln Y). A fit
// weighted by the Y errors gives its standard errors as Scaling asks, and
// adds "chi^2", "reduced chi^2" and, where it left rows without an error out,
// "rows left out". Empty without a fit or without statistics.
std::vector<StatisticLine> StatisticLines(const TFitObj& Fit,
                                          ErrorScaling Scaling = ErrorScaling::Scaled);

// The parameters of the last fit of Fit's typed equation as they are shown:
// each name (in the order the names first appear in the formula) with its
// value, then "R^2" (not Defined for a Y that does not vary). Empty without
// a typed equation's fit.
std::vector<StatisticLine> EquationParameterLines(const TFitObj& Fit);

// The written form of Fit's typed equation as Print Data gives it,
// "Y   = a*exp(-x/b) + c" (a "y =" the user wrote is not repeated); empty
// without one.
std::string EquationPrintedLine(const TFitObj& Fit);

// What the statistics are of, for a fit to transformed data: "of the line
// fitted to ln X and ln Y" and the like; empty for the polynomials.
std::string StatisticsScope(const TFitObj& Fit);

// The line of a fitted series under the chart's legend: its sample equation,
// then each coefficient and R^2 as name = cell text, "Y = A + B*X   A = 2.2
// B = .6   R^2 = .6"; for a typed equation its formula, then each parameter
// in the formula's order: "Y = a*exp(-x/b)+c   a = 5.03   b = 2.03   c = .99
// R^2 = .998". Empty without a fit.
std::string LegendEquationLine(const TFitObj& Fit);

// Whether Fit has a line under the legend: a fit of a described equation,
// or a typed equation that was fitted.
bool HasLegendEquation(const TFitObj& Fit);

// The typed equation's formula as the legend line begins it, "Y = " and the
// formula ("y =" the user wrote not repeated); empty without one.
std::string EquationLegendStart(const TFitObj& Fit);

// Whether the statistics are shown beside the coefficients.
enum class WithStatistics { No, Yes };

// The warning of a fit by the normal equations whose result is not to be
// trusted (its coefficients or R^2, or its standard errors where they are
// shown): "the result is inaccurate; " followed by what the accurate solver
// gives, Accurate + "R^2 = " and its cell text (or "undefined" for a
// constant Y); empty when the result holds.
std::string InaccuracyWarning(const TFitObj& Fit, const std::string& Accurate,
                              WithStatistics Statistics);

// Whether R^2 of Fit's last fit is a number: not for a constant Y fitted by
// the accurate solver, which says so instead of taking R^2 as 1.
bool R2Undefined(const TFitObj& Fit);

} // namespace tessel
