/*
 * Puts a series' last fit into words: name and value lines, legend and printed equations, and a
 * warning. Everything is read from a const TFitObj, and nothing is kept between calls. A typed
 * equation, recognised by FittedEquation, takes its names from the parsed formula and its numbers
 * from the FitResult. A built-in one takes its names from its FitEquation entry and its numbers
 * from Coef and Report.Statistics. StatisticLines and LegendEquationLine try the typed equation
 * first, and a fit of neither kind gives them an empty result.
 */
#include "fit_report_text.h"

#include "equation_fit_model.h"
#include "fit_equations.h"
#include "fit_obj.h"
#include "number_text.h"

#include <cmath>

namespace tessel {

namespace {

// A text without the blanks around it.
std::string Trimmed(const std::string& Text) {
    // Only the space character counts as a blank here; a tab at either end stays.
    const std::size_t First = Text.find_first_not_of(' ');
    if (First == std::string::npos) return {};
    return Text.substr(First, Text.find_last_not_of(' ') - First + 1);
}

// The typed equation of Fit with its result, or nullptr.
const EquationFitModel* FittedEquation(const TFitObj& Fit) {
    // A newly set model stands beside the result of the fit before it until the next fit.
    // Comparing the parameter counts keeps names and values the same length, so callers index both
    // with one J.
    const EquationFitModel* Model = EquationModelOf(Fit);
    if (Fit.FitType != FitUserEquation || Model == nullptr ||
        Fit.Result().Parameters.size() != Model->Parsed().ParameterCount())
        return nullptr;
    return Model;
}

// What a weighted fit adds after the other statistics: chi^2, the reduced
// chi^2, and the rows it left out, where it left any.
void AddWeightedLines(const FitResult& R, std::vector<StatisticLine>& Lines) {
    // chi^2 is the weighted residual sum of squares, the same number a typed equation also lists
    // under that name.
    if (!R.Weighted) return;
    Lines.push_back({"chi^2", true, R.ResidualSumOfSquares});
    Lines.push_back({"reduced chi^2", R.DegreesOfFreedom > 0, R.ReducedChiSquare()});
    if (R.LeftOut > 0) Lines.push_back({"rows left out", true, Extended(R.LeftOut)});
}

std::vector<StatisticLine> EquationStatisticLines(const EquationFitModel& Model, const FitResult& R,
                                                  ErrorScaling Scaling) {
    const std::vector<std::string>& Names = Model.Parsed().Parameters();
    const std::vector<Extended>& Errors = R.ErrorsFor(Scaling);
    // Without residual degrees of freedom, or with no error for each name, the SE lines are still
    // listed but undefined, and Errors is not indexed.
    const bool Spread = R.DegreesOfFreedom > 0 && Errors.size() == Names.size();
    std::vector<StatisticLine> Lines;
    for (std::size_t J = 0; J < Names.size(); ++J)
        Lines.push_back({"SE " + Names[J], Spread, Spread ? Errors[J] : 0});
    // The guard avoids a division by zero. A sum of 8 with 2 degrees of freedom gives a variance
    // of 4 and a residual SD of 2.
    const Extended Variance =
        R.DegreesOfFreedom > 0 ? R.ResidualSumOfSquares / Extended(R.DegreesOfFreedom) : 0;
    Lines.push_back({"residual SD", R.DegreesOfFreedom > 0, std::sqrt(Variance)});
    Lines.push_back({"degrees of freedom", true, Extended(R.DegreesOfFreedom)});
    Lines.push_back({"residual sum of squares", true, R.ResidualSumOfSquares});
    Lines.push_back({"iterations", true, Extended(R.Iterations)});
    AddWeightedLines(R, Lines);
    return Lines;
}

} // namespace

std::vector<StatisticLine> EquationParameterLines(const TFitObj& Fit) {
    const EquationFitModel* Model = FittedEquation(Fit);
    if (Model == nullptr) return {};
    const FitResult& R = Fit.Result();
    std::vector<StatisticLine> Lines;
    for (std::size_t J = 0; J < R.Parameters.size(); ++J)
        Lines.push_back({Model->Parsed().Parameters()[J], true, R.Parameters[J]});
    Lines.push_back({std::string(R2Name), R.R2Defined, R.R2});
    return Lines;
}

namespace {

// The formula of Fit's typed equation without a "y =" the user wrote.
std::string FormulaBody(const EquationFitModel& Model) {
    std::string Body = Trimmed(Model.Text());
    // The formula reader takes a leading "y =" as the user may write it.
    if (Body.size() > 1 && Body[0] == 'y') {
        // In "y = a*x" the first character after the y that is no blank is "=", so "a*x" is left.
        // In "y0 + a*x" it is "0", and the formula stays whole.
        const std::size_t Equals = Body.find_first_not_of(" \t", 1);
        if (Equals != std::string::npos && Body[Equals] == '=')
            Body = Trimmed(Body.substr(Equals + 1));
    }
    return Body;
}

} // namespace

std::string EquationPrintedLine(const TFitObj& Fit) {
    // Asks for the model alone and not for its result, so a formula has its printed line before it
    // has been fitted.
    const EquationFitModel* Model = EquationModelOf(Fit);
    if (Fit.FitType != FitUserEquation || Model == nullptr) return {};
    return "Y   = " + FormulaBody(*Model);
}

std::string EquationLegendStart(const TFitObj& Fit) {
    const EquationFitModel* Model = FittedEquation(Fit);
    return Model != nullptr ? "Y = " + FormulaBody(*Model) : std::string();
}

// Holds for the same fits to which LegendEquationLine gives a text; the two conditions have to
// change together.
bool HasLegendEquation(const TFitObj& Fit) {
    return IsFitEquation(Fit.FitType) || FittedEquation(Fit) != nullptr;
}

std::vector<StatisticLine> StatisticLines(const TFitObj& Fit, ErrorScaling Scaling) {
    if (const EquationFitModel* Model = FittedEquation(Fit))
        return EquationStatisticLines(*Model, Fit.Result(), Scaling);
    const FitEquation* Equation = FindFitEquation(Fit.FitType);
    const FitStatistics& S = Fit.Result().Report.Statistics;
    if (!IsFitEquation(Fit.FitType) || !S.Available) return {};
    const bool Spread = S.HasSpread();
    // Absolute errors rest on the stated Y errors, so an unweighted fit gets the scaled ones
    // whatever Scaling asks.
    const bool Absolute = S.Weighted && Scaling == ErrorScaling::Absolute;
    std::vector<StatisticLine> Lines;
    for (int J = 0; J < Equation->CoefficientCount; ++J) {
        std::string Name = "SE ";
        // The line fitted to ln Y has ln A as its intercept, so the first error belongs to ln A
        // and not to A.
        if (J == 0 && Equation->LogY) Name += "ln ";
        Name += CoefficientNames[std::size_t(J)];
        Lines.push_back(
            {Name, Spread,
             Absolute ? S.AbsoluteStandardError[std::size_t(J)] : S.StandardError[std::size_t(J)]});
    }
    Lines.push_back({"adjusted R^2", Spread && S.R2Defined, S.AdjustedR2});
    Lines.push_back({Equation->LogY ? "residual SD of ln Y" : "residual SD", Spread, S.ResidualSD});
    Lines.push_back({"degrees of freedom", true, Extended(S.DegreesOfFreedom)});
    AddWeightedLines(Fit.Result(), Lines);
    return Lines;
}

std::string StatisticsScope(const TFitObj& Fit) {
    const FitEquation* Equation = FindFitEquation(Fit.FitType);
    if (Equation == nullptr || (!Equation->LogX && !Equation->LogY)) return {};
    if (Equation->LogX && Equation->LogY) return "of the line fitted to ln X and ln Y";
    return Equation->LogX ? "of the line fitted to ln X" : "of the line fitted to ln Y";
}

std::string LegendEquationLine(const TFitObj& Fit) {
    if (FittedEquation(Fit) != nullptr) {
        std::string Text = EquationLegendStart(Fit);
        // The parameters are always defined here; only R^2, the last line, can read "undefined".
        for (const StatisticLine& Line : EquationParameterLines(Fit))
            Text += "   " + Line.Name + " = " +
                    (Line.Defined ? CellNumberText(Line.Value) : std::string("undefined"));
        return Text;
    }
    const FitEquation* Equation = FindFitEquation(Fit.FitType);
    if (!IsFitEquation(Fit.FitType)) return {};
    // The numbers come from Coef and not from the result, so coefficients a file reader has set
    // are shown too.
    std::string Text(Equation->Sample);
    for (int J = 0; J < Equation->CoefficientCount; ++J)
        Text += "   " + std::string(CoefficientNames[std::size_t(J)]) + " = " +
                CellNumberText(Fit.Coef[std::size_t(J)]);
    Text += "   " + std::string(R2Name) + " = " + CellNumberText(Fit.Coef[TFitObj::R2Index]);
    return Text;
}

std::string InaccuracyWarning(const TFitObj& Fit, const std::string& Accurate,
                              WithStatistics Statistics) {
    const FitReport& Report = Fit.Result().Report;
    if (!Fit.FitOk) return {};
    if (!Report.Inaccurate && !(Statistics == WithStatistics::Yes && Report.StatisticsInaccurate))
        return {};
    // Without an accurate solution there are no better coefficients to offer, so the caller's
    // Accurate text is left out.
    if (!Report.AccurateSolved)
        return "the result is inaccurate; the points do not determine the equation";
    const std::string R2 = Report.AccurateR2Defined
                               ? CellNumberText(Report.AccurateCoef[TFitObj::R2Index])
                               : std::string("undefined");
    // Accurate is joined as it stands, so a caller that passes coefficients ends them with its own
    // separator.
    return "the result is inaccurate; " + Accurate + "R^2 = " + R2;
}

// True when R^2 has no value. A fit with Accurate off gives false here even for a constant Y.
bool R2Undefined(const TFitObj& Fit) {
    return Fit.FitOk && Fit.Accurate && !Fit.Result().R2Defined;
}

} // namespace tessel
