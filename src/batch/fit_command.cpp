/*
 * Fits one series of a data file, table or graph file and prints the result as tab-separated
 * lines. FitCommand checks the option values first, then has one of three readers put the series
 * into a local TDocument, sets up the fit object inside that series and runs it. Results go to Out
 * only after the fit has succeeded; refusals and warnings go to Err. The readers return a pointer
 * to a series held by the document, or nullptr once they have printed the reason.
 */
#include "fit_command.h"

#include "batch_args.h"
#include "batch_input.h"
#include "core/data_file.h"
#include "core/document.h"
#include "core/file_checks.h"
#include "core/file_names.h"
#include "core/fit_equations.h"
#include "core/fit_limits.h"
#include "core/fit_report_text.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/series.h"
#include "equation_options.h"
#include "table_commands.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

namespace tessel::batch {

namespace {

// The whole text must be a number: "12x", an empty text, "+3" and a value too large for int all
// fail. Value may already be changed when "12x" fails, so it must not be used after false.
bool ParseInt(const std::string& Text, int& Value) {
    const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return Ec == std::errc() && Ptr == Text.data() + Text.size();
}

// Used for equations 1 to 8 only; a typed equation prints the fit object's own refusal text. The
// last cases are listed rather than covered by a default, so a compiler that warns about unhandled
// enumerators will point here when one is added.
const char* RefusalText(FitRefusal Why) {
    switch (Why) {
    case FitRefusal::Domain:
        return "fit refused: a value lies outside the domain of the equation";
    case FitRefusal::TooFewPoints:
        return "fit refused: too few complete points for the equation";
    case FitRefusal::ZeroDeterminant:
        return "fit refused: the determinant of the normal equations is zero";
    case FitRefusal::Overflow:
        return "fit refused: the result overflows";
    case FitRefusal::NotConverged:
    case FitRefusal::Stalled:
    case FitRefusal::RankDeficient:
    case FitRefusal::InvalidInput:
    case FitRefusal::None:
        break;
    }
    return "fit refused";
}

// The text is kept beside the number so that the output repeats X just as it was typed, "2.50" and
// not "2.5".
struct AtValue {
    std::string Text;
    Extended Value;
};

// The series to fit: Y column Column of a data file, in a series of its own.
// The file is held to Open's row limit, and its series must fit in memory.
Series* ReadDataSeries(const std::string& FileName, int Column, TDocument& Doc, std::ostream& Err) {
    std::optional<std::string> Pipe;
    std::string Error;
    DataFileShape Shape;
    // The order matters: the pipe is tried first, and the file is counted by name only when there
    // was no pipe. A pipe cannot be read a second time, so its shape is counted below from the
    // text in memory.
    if (!ReadPipeInput(FileName, MaxDataFileBytes(), Pipe, Error) ||
        (!Pipe && !CountDataFile(FileName, Shape, Error))) {
        Err << Error << '\n';
        return nullptr;
    }
    if (Pipe) Shape = CountDataText(*Pipe);
    // Checked before a series is created, so a refused file leaves Doc without one.
    const std::string Problem = DataFileFitProblem(Shape, FileName, 1, Doc.OpenMemoryLimits());
    if (!Problem.empty()) {
        Err << Problem << '\n';
        return nullptr;
    }
    // One token of a line is X, so a file with at most three tokens a line has two Y columns, and
    // --column 3 is refused because 2 < 3.
    if (Shape.MaxTokens - 1 < Column) {
        Err << "The file " << FileName << " has no Y column " << Column << ".\n";
        return nullptr;
    }
    // The return type is spelled out because the body returns both nullptr and &S, from which it
    // could not be deduced.
    return ReadingWithNeed(FileName, DataOpenNeed(std::uint64_t(Shape.Lines), 1), [&]() -> Series* {
        // The reader gives the series its rows.
        Series& S = Doc.NewSeries(0);
        // One slot for each Y column up to the wanted one, with only the last filled: column 3
        // gives two null slots and then S. FitCommand has made sure that Column is at least 1,
        // without which back() would have no element.
        std::vector<Series*> Targets(std::size_t(Column), nullptr);
        Targets.back() = &S;
        if (Pipe) {
            ReadDataText(Targets, *Pipe, Shape.Lines);
            S.DataToGrid();
        } else if (const ReadDataResult Read = ReadDataFile(Targets, FileName, Shape.Lines);
                   !Read.Ok) {
            Err << Read.Message << '\n';
            return nullptr;
        }
        S.FileName = FileName;
        return &S;
    });
}

// The series to fit: the Column-th of a graph file in SeriesList order, read
// as Open reads it into a fresh program.
Series* ReadGraphSeries(const std::string& FileName, int Column, TDocument& Doc,
                        std::ostream& Err) {
    if (!OpenGraphInput(Doc, FileName, Err)) return nullptr;
    const std::vector<Series*>& List = Doc.SeriesList();
    // The list was sorted by OpenGraphInput, so Column counts series in number order and is not
    // itself a series number: in a file with series 2 and 5, --column 2 picks series 5.
    if (std::size_t(Column) > List.size()) {
        UsageError("fit",
                   "--column " + std::to_string(Column) + " is out of range: the file " + FileName +
                       " holds " + std::to_string(List.size()) + " series",
                   Err);
        return nullptr;
    }
    return List[std::size_t(Column - 1)];
}

// The series to fit: the Column-th Y series of a CSV or TSV table, read as
// convert reads it (the same detection, the same options).
Series* ReadTableSeries(const std::string& FileName, const ParsedArgs& Args, int Column,
                        TDocument& Doc, std::ostream& Err) {
    if (ReadTableChart("fit", FileName, Args, Doc, Err) != ExitOk) return nullptr;
    const std::vector<Series*>& List = Doc.SeriesList();
    // Here the columns taken as errors or skipped do not count, as Column indexes the series made
    // from the table and not its columns.
    if (std::size_t(Column) > List.size()) {
        Err << "The file " << FileName << " has no Y column " << Column << ".\n";
        return nullptr;
    }
    return List[std::size_t(Column - 1)];
}

// The coefficients and R^2 of a built-in equation, and with Stats its
// statistics: name, cell text, 21 digits.
void PrintCoefficients(TFitObj& Fit, int Type, bool Stats, std::ostream& Out) {
    // The lookup result is used without a test, which holds because FitCommand lets only a Type
    // accepted by IsFitEquation through.
    for (int J = 0; J < FindFitEquation(Type)->CoefficientCount; ++J)
        Out << CoefficientNames[std::size_t(J)] << '\t' << FormatCell(Fit.Coef[std::size_t(J)])
            << '\t' << ExactDigitsText(Fit.Coef[std::size_t(J)]) << '\n';
    // R^2 sits in the same array as the coefficients but at a fixed index of its own, outside the
    // count used by the loop above.
    const Extended R2 = Fit.Coef[TFitObj::R2Index];
    if (R2Undefined(Fit))
        Out << R2Name << "\tundefined\tundefined\n";
    else
        Out << R2Name << '\t' << FormatCell(R2) << '\t' << ExactDigitsText(R2) << '\n';
    if (Stats)
        for (const StatisticLine& Line : StatisticLines(Fit)) {
            Out << Line.Name << '\t';
            if (Line.Defined)
                Out << FormatCell(Line.Value) << '\t' << ExactDigitsText(Line.Value) << '\n';
            else
                Out << "undefined\tundefined\n";
        }
}

} // namespace

int FitCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    int Exit = ExitOk;
    const std::optional<ParsedArgs> Parsed = ParseCommandArgs("fit", Args, Out, Err, Exit);
    if (!Parsed) return Exit;
    int Type = FitLinear, Column = 1;
    const bool Accurate = Parsed->Has("--accurate"), Stats = Parsed->Has("--stats");
    const bool Weighted = Parsed->Has("--weighted");
    std::vector<AtValue> Ats;
    // The parser has checked only that each value is present; what it says is checked here. All of
    // it happens before a file is opened, so a bad --at fails at once and not after a long read.
    for (const auto& [Option, Value] : Parsed->Options) {
        if (Option == "--type") {
            if (!ParseInt(Value, Type) || !IsFitEquation(Type))
                return UsageError("fit", "--type must be 1 to 8", Err);
        } else if (Option == "--column") {
            if (!ParseInt(Value, Column) || Column < 1)
                return UsageError("fit", "--column must be 1 or more", Err);
        } else if (Option == "--at") {
            AtValue At{Value, 0};
            if (!ParseNumber(At.Text, At.Value))
                return UsageError("fit", "--at " + At.Text + " is not a number", Err);
            Ats.push_back(At);
        }
    }
    const std::string& FileName = Parsed->Files[0];
    const bool Typed = HasEquation(*Parsed);
    // Asks whether --type was given, because Type holds its default otherwise and its value cannot
    // tell the two cases apart.
    if (Typed && Parsed->Has("--type"))
        return UsageError("fit", "--type and --equation are not for one fit", Err);
    if (Typed && Accurate) return UsageError("fit", "--accurate is for equations 1 to 8", Err);
    if (!Typed && (Parsed->Has("--start") || Parsed->Has("--fix")))
        return UsageError("fit", "--start and --fix are for --equation", Err);
    std::shared_ptr<const EquationFitModel> Equation;
    if (Typed && (Equation = ReadEquationOptions(*Parsed, Err, Exit)) == nullptr) return Exit;

    const bool Table = IsTableFile(FileName);
    if (!Table && HasTableOptions(*Parsed))
        return UsageError("fit", "the table options are for .csv and .tsv files", Err);

    TDocument Doc;
    // The table test comes first, then .GRA. Any other extension is read as a data file, without
    // the check of the extension that convert makes.
    Series* S = Table ? ReadTableSeries(FileName, *Parsed, Column, Doc, Err)
                : OpenExtension(FileName) == ".GRA" ? ReadGraphSeries(FileName, Column, Doc, Err)
                                                    : ReadDataSeries(FileName, Column, Doc, Err);
    if (S == nullptr) return ExitUsage;

    // A reference to the fit object inside the series, so what is set below applies to the run
    // and, for a graph file, replaces only the settings named on the command line. All of it has
    // to be in place before RunFit.
    TFitObj& Fit = S->FitObj;
    Fit.FitType = Typed ? FitUserEquation : Type;
    // Equation is null here for equations 1 to 8.
    Fit.SetModel(Equation);
    // The accurate solver when asked for; otherwise a graph file's series
    // keeps the solver it was saved with.
    if (Accurate) Fit.Accurate = true;
    // Weighted when asked for (and then only by errors the series has), or as
    // a graph file's series was saved.
    if (Weighted) {
        // Tested only when --weighted was given; a series saved as weighted goes on to the fit as
        // it is.
        if (S->Errors().Y == ErrorShape::None)
            return UsageError("fit",
                              "--weighted needs Y errors: series " + std::to_string(Column) +
                                  " of " + FileName + " has none",
                              Err);
        Fit.Weighted = true;
    }
    S->Look.Style = AddFitStyle(S->Look.Style); // as the fit explorer does
    // A million fitted points take longer to print than to fit: they are
    // worked out and printed when asked for.
    const bool Points = Parsed->Has("--points");
    // The same flag guards the loop at the end that prints the Y Fit cells, so the two must be
    // changed together.
    Fit.RunFit(nullptr,
               Points ? TFitObj::FittedValues::Written : TFitObj::FittedValues::NotWritten);
    // Nothing has been written to Out so far, so a refused fit leaves it empty.
    if (!Fit.FitOk) {
        if (Typed)
            Err << "fit refused: " << Fit.LastRefusalText << '\n';
        else
            Err << RefusalText(Fit.LastRefusal) << '\n';
        return ExitRefused;
    }

    if (Typed)
        PrintEquationResult(Fit, Stats, Out);
    else
        PrintCoefficients(Fit, Type, Stats, Out);
    // A warning does not change the status: the results above stand as printed and the command
    // still ends with ExitOk.
    if (const std::string Warning = InaccuracyWarning(
            Fit, "--accurate gives ", Stats ? WithStatistics::Yes : WithStatistics::No);
        !Warning.empty())
        Err << "warning: " << Warning << '\n';
    for (const AtValue& At : Ats) {
        // InDomain is read after this call because it then refers to the X just worked out; keep
        // other evaluations of the fit from coming between the two.
        const Extended Y = Fit.YFIT(At.Value);
        Out << "YFIT\t" << At.Text << '\t' << FormatCell(Y) << '\t' << ExactDigitsText(Y) << '\t'
            << (Fit.InDomain ? "in" : "out") << '\n';
        if (!Stats) continue;
        for (const auto& [Name, Band] :
             {std::pair{"CONF", FitBand::Confidence}, std::pair{"PRED", FitBand::Prediction}}) {
            // Undefined limits print the word four times, for two texts of each limit, so the line
            // has six fields in both cases.
            const FitLimits Limits = BandLimits(Fit, At.Value, Band);
            Out << Name << '\t' << At.Text;
            if (Limits.Defined)
                Out << '\t' << FormatCell(Limits.Low) << '\t' << ExactDigitsText(Limits.Low) << '\t'
                    << FormatCell(Limits.High) << '\t' << ExactDigitsText(Limits.High) << '\n';
            else
                Out << "\tundefined\tundefined\tundefined\tundefined\n";
        }
    }
    // Rows are counted from 1, and ValidCount itself is included.
    if (Points)
        for (int Row = 1; Row <= S->ValidCount; ++Row)
            Out << S->Cell(Series::ColX, Row) << '\t' << S->Cell(Series::ColY, Row) << '\t'
                << S->Cell(Series::ColYFit, Row) << '\n';
    return ExitOk;
}

} // namespace tessel::batch
