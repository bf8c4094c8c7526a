/*
 * Reads the options of fit that describe a typed equation and prints the result of such a fit. The
 * formula is parsed first, because the names in --start and --fix are looked up among its
 * parameters. The start values and the formula then go into one model that FitCommand hands to the
 * fit.
 */
#include "equation_options.h"

#include "core/fit_obj.h"
#include "core/fit_report_text.h"
#include "core/number_parser.h"
#include "core/number_text.h"

#include <cstdio>
#include <ostream>
#include <string_view>

namespace tessel::batch {

namespace {

// An undefined value fills both number fields, so a line has three tab-separated fields either
// way.
void PrintLine(std::ostream& Out, const std::string& Name, bool Defined, Extended Value) {
    Out << Name << '\t';
    if (Defined)
        Out << FormatCell(Value) << '\t' << ExactDigitsText(Value) << '\n';
    else
        Out << "undefined\tundefined\n";
}

// Strips spaces only, not tabs. Text made of nothing but spaces becomes empty.
std::string Trimmed(const std::string& Text) {
    const std::size_t First = Text.find_first_not_of(' ');
    if (First == std::string::npos) return {};
    return Text.substr(First, Text.find_last_not_of(' ') - First + 1);
}

// Reads one option's NAME=V,... into Starts (held fixed for --fix).
bool ReadStarts(const std::string& Option, const std::string& Value, const Formula& F,
                std::vector<EquationParameter>& Starts, std::ostream& Err) {
    // With "a=1,b=2" the first round takes "a=1" and removes four characters, and the second finds
    // no comma and ends. A trailing comma leaves an empty item, which has no equals sign and is a
    // usage error.
    std::string_view Rest = Value;
    for (;;) {
        const std::size_t Comma = Rest.find(',');
        const std::string Item(Rest.substr(0, Comma));
        const std::size_t Equals = Item.find('=');
        if (Equals == std::string::npos) {
            UsageError("fit", Option + " " + Item + ": give NAME=V", Err);
            return false;
        }
        const std::string Name = Trimmed(Item.substr(0, Equals)),
                          Number = Trimmed(Item.substr(Equals + 1));
        const int Index = F.ParameterIndex(Name);
        if (Index < 0) {
            UsageError("fit",
                       Option + " " + Item + ": " + Name + " is not a parameter of the formula",
                       Err);
            return false;
        }
        Extended Start = 0;
        if (!ParseNumber(Number, Start)) {
            UsageError("fit", Option + " " + Item + ": " + Number + " is not a number", Err);
            return false;
        }
        // Overwrites the whole entry, so the later option wins in both value and kind: --fix a=2
        // followed by --start a=3 leaves a free, starting at 3.
        Starts[std::size_t(Index)] = {Start, Option == "--fix"};
        if (Comma == std::string_view::npos) return true;
        Rest.remove_prefix(Comma + 1);
    }
}

} // namespace

bool HasEquation(const ParsedArgs& Args) {
    return Args.Has("--equation");
}

std::shared_ptr<const EquationFitModel> ReadEquationOptions(const ParsedArgs& Args,
                                                            std::ostream& Err, int& Exit) {
    // Set to failure up front so that the early returns need not set it; only the end of the
    // function changes it to ExitOk.
    Exit = ExitUsage;
    std::string Text;
    // Runs through all options without stopping, so the last --equation counts.
    for (const auto& [Option, Value] : Args.Options)
        if (Option == "--equation") Text = Value;
    const FormulaParse Read = ParseFormula(Text);
    if (!Read.Ok()) {
        Err << "tessel-batch fit: the formula cannot be read: " << Read.Message << '\n';
        return nullptr;
    }
    std::vector<EquationParameter> Starts(Read.Parsed.ParameterCount());
    for (const auto& [Option, Value] : Args.Options)
        if ((Option == "--start" || Option == "--fix") &&
            !ReadStarts(Option, Value, Read.Parsed, Starts, Err))
            return nullptr;
    Exit = ExitOk;
    return std::make_shared<const EquationFitModel>(Read.Parsed, Text, std::move(Starts));
}

void PrintEquationResult(const TFitObj& Fit, bool Stats, std::ostream& Out) {
    for (const StatisticLine& Line : EquationParameterLines(Fit))
        PrintLine(Out, Line.Name, Line.Defined, Line.Value);
    if (Stats)
        for (const StatisticLine& Line : StatisticLines(Fit))
            PrintLine(Out, Line.Name, Line.Defined, Line.Value);
}

} // namespace tessel::batch
