#pragma once

#include "data_file.h"
#include "extended.h"
#include "series_columns.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

class Series;
class TDocument;
class TProgress;

// Tables as instruments, spreadsheets and scripts write them: CSV, TSV or
// columns of blanks, perhaps behind a few lines of header, perhaps with a
// decimal comma. Quoted fields follow RFC 4180 (a delimiter, a line end or a
// doubled quote inside quotes belong to the field).
enum class TableDelimiter { Comma, Semicolon, Tab, Blanks };
enum class DecimalSeparator { Point, Comma };

struct TableFormat {
    TableDelimiter Delimiter = TableDelimiter::Comma;
    DecimalSeparator Decimal = DecimalSeparator::Point;
    // Lines at the top that hold no data (metadata, column names).
    int SkipLines = 0;
    // The skipped line, counted from 1, whose fields name the columns; 0 for
    // none.
    int NamesLine = 0;
    friend bool operator==(const TableFormat&, const TableFormat&) = default;
};

// What the user (or a command line) fixed; the rest is detected around it.
struct TableFormatChoice {
    std::optional<TableDelimiter> Delimiter;
    std::optional<DecimalSeparator> Decimal;
    std::optional<int> SkipLines;
    std::optional<int> NamesLine;
};

// The text without a UTF-8 byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view Text);

// The records of Text, each a list of fields (quotes removed), up to
// MaxRecords of them, each of at most MaxFields fields (the rest of the
// record is passed over). A line end is CR LF, LF or a CR alone. Blank lines
// are records with no field; Blanks makes every run of blanks and tabs one
// delimiter and ignores blanks at either end of a line. A field that is a
// spreadsheet's text formula, ="1", holds the quoted text.
std::vector<std::vector<std::string>> SplitTableRecords(std::string_view Text,
                                                        TableDelimiter Delimiter,
                                                        std::size_t MaxRecords = SIZE_MAX,
                                                        std::size_t MaxFields = SIZE_MAX);

// Detection, the preview and the doubt about commas look at this many
// records at the top, and at this many fields of each: a table's first
// lines tell how to read it, however long and wide it is.
inline constexpr std::size_t TableSampleRecords = 60;
inline constexpr std::size_t TableSampleFields = 1000;

// A field read as a number: surrounding blanks ignored, the decimal comma
// taken as a point (with a decimal point, commas that group thousands are
// left out: "1,000.5"), an integer ending in its decimal separator ("760.",
// "-2042.", or "760," with the decimal comma) read as the integer, as
// spreadsheets read it, a text formula ="1" read as its value, and values at
// or beyond EmptyThreshold empty, as data files have them. Empty fields give
// Empty; text that is no number gives Unreadable.
enum class FieldKind { Empty, Number, Unreadable };
FieldKind ReadTableField(std::string_view Field, DecimalSeparator Decimal, Extended& Value);

// A field without the blanks and tabs around it.
std::string_view TrimmedField(std::string_view Field);

// The format of Text, from its first lines: the delimiter and decimal
// separator that read the most lines as rows of equally many numbers, the
// header lines before the first such row, and the last header line with one
// field per column as the names. Fixed parts of Given are kept and the parts
// that depend on them detected anew.
TableFormat DetectTableFormat(std::string_view Text, const TableFormatChoice& Given = {});

// A table as read: its data rows (after the skipped lines; blank lines are
// passed over) column by column.
struct TableColumn {
    std::string Name;
    std::vector<Extended> Values;
    std::vector<std::uint8_t> Present;
    long long Unreadable = 0;
};

struct TableContent {
    std::vector<TableColumn> Columns;
    int Rows = 0;
    // Fields that held text but no number; they are left empty.
    long long UnreadableCells = 0;
    // Reading stopped after this many rows: there are more (MaxRows + 1
    // rows were seen).
    bool Truncated = false;
};

// Reads at most MaxRows data rows (one more is counted to tell that there
// are more). Trailing empty fields do not make columns.
TableContent ReadTableText(std::string_view Text, const TableFormat& Format,
                           int MaxRows = INT32_MAX - 1);

// The first rows as the dialog shows them before importing.
struct TablePreviewCell {
    std::string Text; // FormatCell of a number, else the field as it stands
    FieldKind Kind = FieldKind::Empty;
};
struct TablePreview {
    std::vector<std::string> Names; // one per column, "" when unnamed
    std::vector<std::vector<TablePreviewCell>> Rows;
    // A row held something beyond the first MaxColumns columns.
    bool MoreColumns = false;
};
TablePreview PreviewTable(std::string_view Text, const TableFormat& Format, int MaxRows,
                          std::size_t MaxColumns = SIZE_MAX);

// The columns of the table: the widest of its data rows.
int TableColumnCount(std::string_view Text, const TableFormat& Format);

// The names of the table's columns from its names line, "" for a column it
// leaves unnamed; as many as the names line has fields.
std::vector<std::string> TableColumnNames(std::string_view Text, const TableFormat& Format);

// A column that fills an error column of a series.
struct TableErrorColumn {
    int Column = 0; // counted from 0
    ColumnKind Kind = ColumnKind::YError;
    friend bool operator==(const TableErrorColumn&, const TableErrorColumn&) = default;
};

// The series an import makes: X from one column, one series per Y column,
// each named after its column, with the error columns of Errors (one list
// per Y column, in the order of YColumns; none where it is shorter).
struct TableImportChoice {
    TableFormat Format;
    int XColumn = 0; // counted from 0
    std::vector<int> YColumns;
    std::vector<std::vector<TableErrorColumn>> Errors;
};

// Every column but X.
std::vector<int> DefaultYColumns(int ColumnCount, int XColumn);

using TablePlanHandler = std::function<void(const DataOpenPlan&)>;

struct TableOpenResult {
    // The file could not be read: the system's message, nothing created.
    std::string ReadError;
    // The series would not fit in memory: NotEnoughMemoryMessage, nothing
    // created.
    std::string MemoryRefusal;
    std::vector<Series*> Created;
    long long UnreadableCells = 0;
    // Negative errors, a table's mark of a missing one: left empty.
    long long NegativeErrors = 0;
};

// The series of an import, made as Open makes those of a data file: the plan
// (the 21-series and row limits with their messages, through OnPlan first),
// then one series per planned Y column with the table's rows, X and Y filled,
// its errors from the error columns of its Y (a negative one left empty and
// counted), its title the column's name, its caption naming the file (a table from
// the clipboard has no FileName and keeps the plain caption). Only the cells
// of the imported columns are counted as unreadable, and only they are read.
// As Open does, the rows are counted first and an import whose series would
// not fit in memory (TableImportNeed) is refused before anything is made;
// an allocation that fails later comes out as TMemoryShortage. Progress
// hears of the text read; when it asks to stop, TCancelled is thrown before
// any series is made.
TableOpenResult ImportTableText(std::string_view Text, const std::string& FileName,
                                const TableImportChoice& Choice, TDocument& Doc,
                                const SeriesView& Show, const TablePlanHandler& OnPlan = nullptr,
                                TProgress* Progress = nullptr);

// What an import of Rows rows into SeriesCount series with ErrorColumns
// error columns among them needs: the series as Open makes them with their
// error cells, and the columns read for them (the X column, each Y column
// and each error column) while they are filled.
std::uint64_t TableImportNeed(std::uint64_t Rows, std::uint64_t SeriesCount,
                              std::uint64_t ErrorColumns = 0);

// The name a refusal gives a table that came from the clipboard.
inline constexpr std::string_view ClipboardTableName = "the table on the clipboard";

// The message shown after an import that left cells empty.
std::string UnreadableCellsMessage(long long Count);
// The message shown after an import that read negative errors as missing.
std::string NegativeErrorsMessage(long long Count);
// What an import has to say of the cells it left empty: the messages
// above, those that apply, in one text; empty when it left none.
std::string LeftEmptyMessage(const TableOpenResult& Result);

} // namespace tessel
