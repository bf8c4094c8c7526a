/*
 * Reads a delimited text file into a document as a chart, and writes a graph file's series out as
 * CSV. For reading, the options are checked first, then the text is loaded, decoded and its format
 * settled, the columns get their roles, and the import fills the document. Later steps use the
 * same decoded text and format, so their column counts and names agree. Failures return an exit
 * code with a message on Err; notes there leave the result a success.
 */
#include "table_commands.h"

#include "batch_args.h"
#include "batch_input.h"
#include "core/csv_writer.h"
#include "core/data_file.h"
#include "core/document.h"
#include "core/file_names.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/number_text.h"
#include "core/safe_file.h"
#include "core/table_commas.h"
#include "core/table_file.h"
#include "core/table_roles.h"
#include "core/text_encoding.h"

#include <charconv>
#include <optional>
#include <ostream>

namespace tessel::batch {

namespace {

// Both a real tab and the two characters backslash and t are taken, since many shells pass "\t" on
// unexpanded. Names are matched exactly, so "Tab" gives no value.
std::optional<TableDelimiter> DelimiterNamed(std::string_view Name) {
    if (Name == ",") return TableDelimiter::Comma;
    if (Name == ";") return TableDelimiter::Semicolon;
    if (Name == "\t" || Name == "\\t" || Name == "tab") return TableDelimiter::Tab;
    if (Name == " " || Name == "space" || Name == "blanks") return TableDelimiter::Blanks;
    return std::nullopt;
}

// The whole text must be a number of at least Least: "3" passes, while "3a", empty text and a
// number too large for int give no value.
std::optional<int> Count(std::string_view Text, int Least) {
    int Value = 0;
    const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Ec != std::errc() || Ptr != Text.data() + Text.size() || Value < Least) return std::nullopt;
    return Value;
}

// The view points into Args, which must outlive it. An option that is absent gives empty text, so
// callers ask Has first.
std::string_view OptionValue(const ParsedArgs& Args, std::string_view Name) {
    std::string_view Value;
    for (const auto& [Option, Given] : Args.Options)
        if (Option == Name) Value = Given; // the last one given counts
    return Value;
}

} // namespace

// These are the options ReadTableChart reads; one added there belongs here too.
bool HasTableOptions(const ParsedArgs& Args) {
    return Args.Has("--delimiter") || Args.Has("--decimal-comma") || Args.Has("--skip") ||
           Args.Has("--x-column") || Args.Has("--columns");
}

bool IsTableFile(const std::string& FileName) {
    const std::string Ext = OpenExtension(FileName);
    return Ext == ".CSV" || Ext == ".TSV";
}

int ReadTableChart(std::string_view Command, const std::string& FileName, const ParsedArgs& Args,
                   TDocument& Doc, std::ostream& Err) {
    // Fields left unset are for DetectTableFormat to settle from the text; those set here come
    // from the command line.
    TableFormatChoice Given;
    if (Args.Has("--delimiter")) {
        Given.Delimiter = DelimiterNamed(OptionValue(Args, "--delimiter"));
        if (!Given.Delimiter) return UsageError(Command, "--delimiter takes , ; tab or space", Err);
    }
    if (Args.Has("--decimal-comma")) Given.Decimal = DecimalSeparator::Comma;
    if (Args.Has("--skip")) {
        Given.SkipLines = Count(OptionValue(Args, "--skip"), 0);
        if (!Given.SkipLines) return UsageError(Command, "--skip takes a count from 0", Err);
    }
    // Stays empty without --columns, which is how the choice of columns below tells a given list
    // from roles it must find itself.
    std::optional<std::vector<ColumnRole>> Roles;
    if (Args.Has("--columns")) {
        if (Args.Has("--x-column"))
            return UsageError(Command, "--columns names the x column; --x-column goes with it",
                              Err);
        ParsedRoles Parsed = ParseColumnRoles(OptionValue(Args, "--columns"));
        if (!Parsed.Error.empty()) return UsageError(Command, "--columns: " + Parsed.Error, Err);
        Roles = std::move(Parsed.Roles);
    }
    int XColumn = 0;
    if (Args.Has("--x-column")) {
        const std::optional<int> K = Count(OptionValue(Args, "--x-column"), 1);
        if (!K) return UsageError(Command, "--x-column takes a column number from 1", Err);
        // Columns count from 1 on the command line and from 0 in the code: --x-column 3 gives 2.
        // The message below adds the 1 back.
        XColumn = *K - 1;
    }

    std::string Text, Error;
    if (!LoadFileText(FileName, Text, Error)) {
        Err << Error << '\n';
        return ExitUsage;
    }
    DecodeToUtf8(Text);
    TableImportChoice Choice;
    Choice.Format = DetectTableFormat(Text, Given);
    // Read as thousands separators unless --decimal-comma says otherwise.
    if (!Given.Decimal && Choice.Format.Decimal == DecimalSeparator::Point) {
        // Only a note: the import goes on with the thousands reading.
        if (const std::optional<CommaDoubt> Doubt = FindCommaDoubt(Text, Choice.Format))
            Err << CommaDoubtMessage << ": " << Doubt->Field << " is read as "
                << CellNumberText(Doubt->AsThousands) << " (--decimal-comma reads "
                << CellNumberText(Doubt->AsDecimal) << ").\n";
    }
    const int Columns = TableColumnCount(Text, Choice.Format);
    // In a file of 3 columns the last valid XColumn is 2, so --x-column 4, held as 3, is refused
    // before it can be used as an index.
    if (XColumn >= Columns) {
        Err << "The file " << FileName << " has " << Columns
            << (Columns == 1 ? " column" : " columns") << ", no column " << XColumn + 1 << ".\n";
        return ExitUsage;
    }
    // A longer list is refused here, so the resize below can only lengthen it: 2 roles for 5
    // columns gain 3 of Skip.
    if (Roles && int(Roles->size()) > Columns) {
        Err << "The file " << FileName << " has " << Columns
            << (Columns == 1 ? " column" : " columns") << ", --columns gives roles to "
            << Roles->size() << ".\n";
        return ExitUsage;
    }
    if (Roles) {
        // The columns the list does not reach are left out.
        Roles->resize(std::size_t(Columns), ColumnRole::Skip);
        ApplyColumnRoles(*Roles, Choice);
    } else if (std::vector<std::string> Names = TableColumnNames(Text, Choice.Format);
               !Names.empty()) {
        // As the import dialog finds them: error columns by their names.
        Names.resize(std::size_t(Columns));
        // Names now holds one entry for each column, with empty text where the file gave none, so
        // the roles found match the columns by position.
        ApplyColumnRoles(DetectColumnRoles(Names, XColumn), Choice);
    } else {
        Choice.XColumn = XColumn;
        Choice.YColumns = DefaultYColumns(Columns, XColumn);
    }
    const TableOpenResult Read =
        ImportTableText(Text, FileName, Choice, Doc, nullptr, [&Err](const DataOpenPlan& Plan) {
            if (!Plan.Message.empty()) Err << Plan.Message << '\n';
        });
    // Asked before the check for created series, because a refused import may have created none
    // and would then be blamed on a missing Y column.
    if (!Read.MemoryRefusal.empty()) {
        Err << Read.MemoryRefusal << '\n';
        return ExitUsage;
    }
    if (Read.Created.empty()) {
        Err << "The file " << FileName << " has no Y column.\n";
        return ExitUsage;
    }
    if (const std::string Note = LeftEmptyMessage(Read); !Note.empty()) Err << Note << '\n';
    return ExitOk;
}

int ExportCsvCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    int Exit = ExitOk;
    const std::optional<ParsedArgs> Parsed = ParseCommandArgs("export-csv", Args, Out, Err, Exit);
    if (!Parsed) return Exit;
    TDocument Doc;
    if (!OpenGraphInput(Doc, Parsed->Files[0], Err)) return ExitUsage;
    const std::vector<Series*>& List = Doc.SeriesList();
    std::string Error;
    // The CSV bytes are built in full before the save begins, so a failure while building them
    // does not touch the output file.
    if (!SaveFileAtomically(Parsed->Files[1], SeriesTableCsvBytes(List), Error)) {
        Err << Error << '\n';
        return ExitUsage;
    }
    return ExitOk;
}

} // namespace tessel::batch
