/*
 * Builds the legend line of a fit with a standard error beside the parameters that have one. A
 * typed equation is tried first, through EquationParameterLines; a built-in fit then takes its
 * sample text and stored coefficients. Both paths pair values with StatisticLines by position, so
 * that list must begin with the errors in parameter order.
 */
#include "equation_with_errors.h"

#include "fit_equations.h"
#include "fit_obj.h"
#include "fit_report_text.h"
#include "number_text.h"
#include "value_with_error.h"

#include <cmath>
#include <optional>

namespace tessel {

std::string LegendEquationLineWithErrors(const TFitObj& Fit, ErrorScaling Scaling) {
    // A typed equation: each parameter with its standard error.
    if (const std::vector<StatisticLine> Parameters = EquationParameterLines(Fit);
        !Parameters.empty()) {
        const std::vector<StatisticLine> Errors = StatisticLines(Fit, Scaling);
        std::string Text = EquationLegendStart(Fit);
        for (std::size_t J = 0; J < Parameters.size(); ++J) {
            const StatisticLine& P = Parameters[J];
            Text += "   " + P.Name + " = ";
            if (J + 1 == Parameters.size()) { // R^2
                Text += P.Defined ? CellNumberText(P.Value) : std::string("undefined");
                break;
            }
            // The list of errors may be shorter than that of the parameters or hold an undefined
            // entry; the value is then written without an error.
            const bool Known = J < Errors.size() && Errors[J].Defined;
            Text += ValueWithError(P.Value,
                                   Known ? std::optional<Extended>(Errors[J].Value) : std::nullopt);
        }
        return Text;
    }
    const std::vector<StatisticLine> Lines = StatisticLines(Fit, Scaling);
    const FitEquation* Equation = FindFitEquation(Fit.FitType);
    if (Lines.empty() || Equation == nullptr) return LegendEquationLine(Fit);
    std::string Text(Equation->Sample);
    // The statistics begin with one standard error per coefficient.
    for (int J = 0; J < Equation->CoefficientCount && std::size_t(J) < Lines.size(); ++J) {
        const std::string Name(CoefficientNames[std::size_t(J)]);
        const Extended Value = Fit.Coef[std::size_t(J)];
        const StatisticLine& Line = Lines[std::size_t(J)];
        const std::optional<Extended> Error =
            Line.Defined ? std::optional<Extended>(Line.Value) : std::nullopt;
        Text += "   " + Name + " = ";
        // The statistic's name tells which scale the error is on: with "SE ln A" it belongs beside
        // ln A, which is computed here from A, and not beside A itself.
        if (Line.Name == "SE ln " + Name)
            Text += CellNumberText(Value) + "   ln " + Name + " = " +
                    ValueWithError(std::log(Value), Error);
        else
            Text += ValueWithError(Value, Error);
    }
    Text += "   " + std::string(R2Name) + " = " + CellNumberText(Fit.Coef[TFitObj::R2Index]);
    return Text;
}

} // namespace tessel
