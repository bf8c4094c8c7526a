/*
 * Drives tessel-batch from a static table of commands. BatchMain answers a leading help or version
 * word itself, otherwise looks the first word up in the table and calls that entry's function with
 * the remaining words. The function passes those words back to ParseCommandArgs with its own name,
 * which finds the same entry again and checks the words against its options and file count. Help
 * and usage texts come from the table too, so a new entry is at once listed, parsed and
 * dispatched. The status that the command returns travels back unchanged through BatchMain.
 */
#include "batch_args.h"

#include "convert_command.h"
#include "core/file_checks.h"
#include "core/version.h"
#include "fit_command.h"
#include "render_commands.h"
#include "table_commands.h"

#include <algorithm>
#include <new>
#include <optional>
#include <ostream>

namespace tessel::batch {

namespace {

// Four columns deeper than the two spaces UsageText puts before a synopsis, so the descriptions
// stand below the command they explain.
constexpr std::string_view Indent = "      ";

// Description lines are kept short in the table; each is indented here.
void PutIndented(std::string& Out, std::string_view Text) {
    // A text that ends in a line break leaves nothing after its last line, so the loop condition
    // ends it without an extra blank line. An empty text adds nothing at all.
    while (!Text.empty()) {
        const std::size_t End = Text.find('\n');
        Out += Indent;
        // For the last line End is npos, and substr cuts that down to whatever is left of the
        // text.
        Out += Text.substr(0, End);
        Out += '\n';
        // This must come before the next step: npos + 1 wraps round to 0, which would remove
        // nothing and repeat the last line forever.
        if (End == std::string_view::npos) break;
        Text.remove_prefix(End + 1);
    }
}

// Status 3 belongs to fit alone, whose description names it.
constexpr std::string_view ExitStatus = "Exit status: 0 success, 2 usage or file error.\n";

// ParseCommandArgs has to ask this before it sorts words into options and files, because "-h"
// lacks the double dash and would otherwise count as a file name.
bool IsHelp(std::string_view A) {
    return A == "--help" || A == "-h";
}

} // namespace

// The fields of an entry are name, synopsis, description, options, number of files and function,
// in that order. An option with an empty second string is a flag; any other text there makes the
// parser take the next word as its value, and is also the name shown when that value is missing.
// The synopsis is plain text that nothing compares with the option list, so a new option has to be
// written in both places.
const std::vector<CommandEntry>& BatchCommands() {
    // Built on the first call and kept until the program ends, so the pointers FindCommand gives
    // out stay valid and nobody has to free them.
    static const std::vector<CommandEntry> Commands = {
        {"fit",
         "fit [--type N] [--equation EXPR] [--start NAME=V]... [--fix NAME=V]... "
         "[--column K] [--at X]... [--accurate] [--weighted] [--stats] [--points] [--delimiter C] "
         "[--decimal-comma] [--skip N] [--x-column K] [--columns ROLES] "
         "FILE.prn|FILE.gra|FILE.csv|FILE.tsv",
         "Fits Y column K of a data file, the K-th series of a graph file (in\n"
         "series-number order) or the K-th Y column of a CSV or TSV table (read as convert\n"
         "reads it, with the same options), K 1 by default, with equation N: 1 to 5 a\n"
         "polynomial of that order, 6 power, 7 exponential, 8 natural log (1 by default).\n"
         "Prints each coefficient and R^2 (name, cell text, 21 digits), the fitted value\n"
         "at each X with whether X lies in the equation's domain, and with --points the\n"
         "fitted points (X, Y and Y Fit cell texts, a line a point, in the grid's order).\n"
         "--accurate solves with X centred and scaled, by a QR factorisation, instead of\n"
         "by the normal equations (a graph file's series otherwise keeps its own choice).\n"
         "--weighted weighs each point by its Y error (1 / dY^2, through the transform of\n"
         "6 to 8; of a typed equation with X errors by effective variance) and leaves out\n"
         "the rows without an error above 0; a series without Y errors gives status 2 (a\n"
         "graph file's series otherwise keeps its own choice). Its standard errors are\n"
         "scaled by the square root of the reduced chi^2; --stats adds chi^2, reduced\n"
         "chi^2 and, where rows were left out, rows left out after the other statistics,\n"
         "and it has no prediction limits (PRED undefined).\n"
         "--stats adds after R^2 the standard error of each coefficient, adjusted R^2, the\n"
         "residual standard deviation and the degrees of freedom (of the line fitted to\n"
         "the transformed data for 6 to 8; \"undefined\" without degrees of freedom), and\n"
         "after each YFIT line the 95 % confidence and prediction limits at X: CONF or\n"
         "PRED, X, then the lower and the upper limit (cell text, 21 digits each). Each\n"
         "fit by the normal equations is solved accurately beside: coefficients or R^2\n"
         "(with --stats, standard errors) that differ in their first 6 digits are\n"
         "reported on stderr with the R^2 that --accurate gives (\"undefined\" for a\n"
         "constant Y). A refused fit (a value outside the equation's domain, too few\n"
         "points, a zero determinant) prints the reason on stderr and exits with status 3.\n"
         "--equation fits a formula y = f(x; parameters) instead (\"a*exp(-x/b)+c\"):\n"
         "numbers, x, parameter names, + - * / ^ **, parentheses, exp ln log log10 sqrt\n"
         "abs sin cos tan asin acos atan arctan sinh cosh tanh and pi. Each parameter\n"
         "starts at 1, or at V of --start NAME=V; --fix NAME=V holds it at V (each may be\n"
         "given again, or list several: NAME=V,NAME=V). It prints each parameter in the\n"
         "order the names first appear, then R^2; --stats adds \"SE NAME\" for each,\n"
         "residual SD, degrees of freedom, residual sum of squares and iterations, all as\n"
         "name, cell text, 21 digits. A fit that does not\n"
         "converge within its iteration limit, whose parameters the points do not\n"
         "determine (rank-deficient) or that cannot start (outside the formula's domain)\n"
         "is refused in the same way; a formula that cannot be read gives its message\n"
         "with the column, and status 2.",
         {{"--type", "N"},
          {"--equation", "EXPR"},
          {"--start", "NAME=V"},
          {"--fix", "NAME=V"},
          {"--column", "K"},
          {"--at", "X"},
          {"--accurate", ""},
          {"--weighted", ""},
          {"--stats", ""},
          {"--points", ""},
          {"--delimiter", "C"},
          {"--decimal-comma", ""},
          {"--skip", "N"},
          {"--x-column", "K"},
          {"--columns", "ROLES"}},
         1,
         FitCommand},
        {"convert",
         "convert IN.prn|IN.gra|IN.csv|IN.tsv OUT.gra [--delimiter C] [--decimal-comma] "
         "[--skip N] [--x-column K] [--columns ROLES] [--auto-axes]",
         "Builds the chart as Open does (a data file gives one series per Y column, with\n"
         "the default chart settings) and writes it as Save Graph does. A CSV or TSV\n"
         "table is read as File > Import Table reads it: its delimiter, decimal separator\n"
         "and header lines are detected; --delimiter (, ; tab space), --decimal-comma and\n"
         "--skip N (header lines) override them. X is column K (1 by default), every\n"
         "other column a series named after its column, but for a column whose name makes\n"
         "it an error of the Y column before it (dy, err, sigma, unc, u(y), +/-, std, sd,\n"
         "...; lower and upper errors by dy-, dy+, lower, upper). --columns gives each\n"
         "column its role instead, ROLES naming them in column order with commas between\n"
         "(x,y,dy): x, y, dy (Y error), dx (X error), dy- dy+ dx- dx+ (lower and upper\n"
         "errors) or skip; a y starts a new series, an error belongs to the y before it\n"
         "(X errors before the first y are those of the X every series shares), columns\n"
         "beyond the list are skipped. A negative error is read as missing, and\n"
         "counted on stderr. --auto-axes gives the chart the axes of Graph > Auto Axes\n"
         "before it is written.",
         {{"--delimiter", "C"},
          {"--decimal-comma", ""},
          {"--skip", "N"},
          {"--x-column", "K"},
          {"--columns", "ROLES"},
          {"--auto-axes", ""}},
         2,
         ConvertCommand},
        {"export-csv",
         "export-csv FILE.gra OUT.csv",
         "Writes the series of a graph file side by side as CSV: a header X1,Y1,X2,Y2,...\n"
         "by series number, each series followed by the errors it carries (dY1 or\n"
         "dY1-,dY1+, then dX1 or dX1-,dX1+), full-precision values, empty fields for\n"
         "empty cells and beyond a shorter series' end, CR LF line ends.",
         {},
         2,
         ExportCsvCommand},
        {"render",
         "render FILE.gra OUT.bmp|OUT.png|OUT.svg|OUT.pdf [--size WxH] [--screen WIDTH] "
         "[--paper] [--auto-axes] [--dpi N] [--mm WxH] [--smooth]",
         "Draws the chart as the graph window does, on W x H pixels (640x480 by default)\n"
         "of a screen WIDTH pixels wide (1280 by default), as a picture, an SVG drawing\n"
         "or a one-page PDF. --paper draws it on white in the colours of Print Graph (as\n"
         "a chart kept on Paper Colours is drawn); --auto-axes gives it the axes of\n"
         "Graph > Auto Axes first.\n"
         "--dpi N (72 to 1200) makes it a figure of a physical size: the pixels of --size,\n"
         "or --mm W x H millimetres, at N pixels to the inch (300 when only --mm is\n"
         "given), laid out for that size with texts, lines and markers of the same\n"
         "print size at any N; an SVG or PDF is a page of that size. --smooth draws\n"
         "antialiased lines, markers and text.",
         {{"--size", "WxH"},
          {"--screen", "WIDTH"},
          {"--paper", ""},
          {"--auto-axes", ""},
          {"--dpi", "N"},
          {"--mm", "WxH"},
          {"--smooth", ""}},
         2,
         RenderCommand},
        {"print",
         "print FILE.gra OUT.pdf [--landscape] [--mono]",
         "Prints the chart as Print Graph does, on one PDF page, for a colour printer or\n"
         "(--mono) a monochrome one.",
         {{"--landscape", ""}, {"--mono", ""}},
         2,
         PrintCommand},
        {"print-data",
         "print-data FILE.gra OUT.pdf [--landscape]",
         "Prints the tables of the series as Print Data does.",
         {{"--landscape", ""}},
         2,
         PrintDataCommand},
    };
    return Commands;
}

// Names are compared whole and with case, so "Fit" or "conv" finds nothing. Callers must test for
// nullptr, which is the normal answer to a mistyped command.
const CommandEntry* FindCommand(std::string_view Name) {
    for (const CommandEntry& C : BatchCommands())
        if (C.Name == Name) return &C;
    return nullptr;
}

// BatchMain sends this text to Out when help was asked for and to Err when the command is missing
// or unknown, so the text itself carries no hint of an error.
std::string UsageText() {
    std::string Out = "usage: tessel-batch COMMAND ARGUMENTS...\n"
                      "       tessel-batch COMMAND --help\n"
                      "       tessel-batch --help | --version\n"
                      "\n"
                      "Commands:\n";
    for (const CommandEntry& C : BatchCommands()) {
        Out += "  ";
        Out += C.Synopsis;
        Out += '\n';
        PutIndented(Out, C.Description);
    }
    // PutIndented has already ended the last description line, so this break makes an empty line
    // that sets the exit status apart from the last command.
    Out += '\n';
    Out += ExitStatus;
    return Out;
}

// The long form for one command, printed by ParseCommandArgs on --help. UsageError shows the
// synopsis alone, to keep the reason for the error in sight.
std::string CommandHelp(const CommandEntry& Command) {
    std::string Out = "usage: tessel-batch ";
    Out += Command.Synopsis;
    Out += '\n';
    PutIndented(Out, Command.Description);
    Out += ExitStatus;
    return Out;
}

// Shared by BatchMain, for a leading --version, and ParseCommandArgs, for one among a command's
// words, so both print the same line.
std::string VersionText() {
    return std::string("tessel-batch (Tessel Graphics) ") + ProgramVersion + "\n";
}

// Option is the full name with its dashes. A name that is missing from the command's table entry
// can never be in Options after parsing, so a misspelt name in a call gives false without any
// message. The value is not looked at; commands that need it walk through Options themselves.
bool ParsedArgs::Has(std::string_view Option) const {
    return std::any_of(Options.begin(), Options.end(),
                       [Option](const auto& O) { return O.first == Option; });
}

// The result is the same status whatever the reason, so a command can end with "return
// UsageError(...)". For a name that is not in the table the usage line is left out and only the
// reason is printed, which is what ParseCommandArgs relies on for "no such command".
int UsageError(std::string_view Command, std::string_view Reason, std::ostream& Err) {
    Err << "tessel-batch " << Command << ": " << Reason << '\n';
    if (const CommandEntry* Entry = FindCommand(Command))
        Err << "usage: tessel-batch " << Entry->Synopsis << '\n';
    return ExitUsage;
}

// An empty result does not by itself mean failure: the caller should return Exit, which is ExitOk
// after help or version and ExitUsage after an error. The words are read in one pass, and errors
// are held back until its end.
std::optional<ParsedArgs> ParseCommandArgs(std::string_view Command,
                                           const std::vector<std::string>& Args, std::ostream& Out,
                                           std::ostream& Err, int& Exit) {
    const CommandEntry* Entry = FindCommand(Command);
    if (Entry == nullptr) {
        Exit = UsageError(Command, "no such command", Err);
        return std::nullopt;
    }
    ParsedArgs Parsed;
    // Keeps the first problem only. The loop goes on after it, since a --help further along still
    // has to win.
    std::string Problem;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const std::string& A = Args[I];
        // Help and the version win over anything wrong beside them.
        if (IsHelp(A)) {
            Out << CommandHelp(*Entry);
            Exit = ExitOk;
            return std::nullopt;
        }
        if (A == "--version") {
            Out << VersionText();
            Exit = ExitOk;
            return std::nullopt;
        }
        // Any word without a double dash is a file name, so "-5" or "-x" on its own adds to the
        // file count instead of being called an unknown option.
        if (!A.starts_with("--")) {
            Parsed.Files.push_back(A);
            continue;
        }
        const auto Known = std::find_if(Entry->Options.begin(), Entry->Options.end(),
                                        [&A](const CommandOption& O) { return O.Name == A; });
        if (Known == Entry->Options.end()) {
            // Whether an unknown option wanted a value cannot be known, so the word after it is
            // judged by itself and may land in Files. That does not change the message, because
            // the file count is only checked while Problem is empty.
            if (Problem.empty()) Problem = "unknown option " + A;
            continue;
        }
        // Repeated options are all kept, in order. Commands use this in two ways: fit collects
        // each --at, while for --type or --column its loop lets the last one overwrite the earlier
        // ones.
        if (Known->Value.empty()) {
            Parsed.Options.emplace_back(A, std::string());
        } else if (I + 1 < Args.size()) {
            Parsed.Options.emplace_back(A, Args[++I]);
        } else if (Problem.empty()) {
            // Reached when the option is the last word: a final --dpi gives "--dpi wants a value
            // N".
            Problem = A + " wants a value " + std::string(Known->Value);
        }
    }
    // The count must match exactly. Commands index Files without a check of their own, convert for
    // instance taking Files[0] and Files[1], and this test is what makes that valid. One name
    // given to convert reads "2 file names wanted, 1 given".
    if (Problem.empty() && Parsed.Files.size() != Entry->Files)
        Problem = std::to_string(Entry->Files) +
                  (Entry->Files == 1 ? " file name" : " file names") + " wanted, " +
                  std::to_string(Parsed.Files.size()) + " given";
    if (!Problem.empty()) {
        Exit = UsageError(Command, Problem, Err);
        return std::nullopt;
    }
    Exit = ExitOk;
    return Parsed;
}

int BatchMain(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    if (Args.empty()) {
        Err << UsageText();
        return ExitUsage;
    }
    // Only the first word is looked at here. In "fit --help" the first word is fit, so the request
    // reaches ParseCommandArgs and gives the help of that command alone.
    if (IsHelp(Args[0])) {
        Out << UsageText();
        return ExitOk;
    }
    if (Args[0] == "--version") {
        Out << VersionText();
        return ExitOk;
    }
    const CommandEntry* Command = FindCommand(Args[0]);
    if (Command == nullptr) {
        Err << "tessel-batch: unknown command " << Args[0] << '\n' << UsageText();
        return ExitUsage;
    }
    // Drops the command's own name. The copy is declared before the try block because the handler
    // needs it as well.
    const std::vector<std::string> CommandArgs(Args.begin() + 1, Args.end());
    try {
        return Command->Run(CommandArgs, Out, Err);
    } catch (const std::bad_alloc& Failure) {
        // Failure is caught by reference, so an exception of a type derived from std::bad_alloc
        // arrives whole and can be told apart in ReportOutOfMemory. Other kinds of exception pass
        // on to the caller.
        return ReportOutOfMemory(*Command, CommandArgs, Failure, Err);
    }
}

int ReportOutOfMemory(const CommandEntry& Command, const std::vector<std::string>& Args,
                      const std::bad_alloc& Failure, std::ostream& Err) {
    // A reader tells what the file it was reading needs.
    if (const auto* Shortage = dynamic_cast<const TMemoryShortage*>(&Failure)) {
        // The name and the estimate come from the exception and not from Args, so the message is
        // about the file that was being read when memory ran out.
        Err << NotEnoughMemoryMessage(Shortage->FileName, Shortage->Need) << '\n';
        return ExitUsage;
    }
    // Args are the raw words here, not parsed ones: the first word without a leading double dash
    // is the one named. Without such a word the message ends after the command's name.
    const auto Input = std::find_if(Args.begin(), Args.end(),
                                    [](const std::string& A) { return !A.starts_with("--"); });
    Err << "Not enough memory for tessel-batch " << Command.Name;
    if (Input != Args.end()) Err << " of " << *Input;
    Err << ".\n";
    return ExitUsage;
}

} // namespace tessel::batch
