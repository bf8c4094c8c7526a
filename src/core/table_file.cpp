#include "table_file.h"

#include "data_file.h"
#include "document.h"
#include "file_checks.h"
#include "number_parser.h"
#include "number_text.h"
#include "progress_ticker.h"
#include "series.h"
#include "table_commas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <tuple>

namespace tessel {

namespace {

bool IsBlank(char C) {
    return C == ' ' || C == '\t';
}

} // namespace

std::string_view TrimmedField(std::string_view Field) {
    while (!Field.empty() && IsBlank(Field.front()))
        Field.remove_prefix(1);
    while (!Field.empty() && IsBlank(Field.back()))
        Field.remove_suffix(1);
    return Field;
}

namespace {

// The value of a spreadsheet's text formula, ="1", that a quoted field held
// whole ("=""1"""); any other field as it stands.
std::string_view WithoutFormula(std::string_view Field) {
    if (Field.size() >= 3 && Field.starts_with("=\"") && Field.ends_with('"') &&
        Field.substr(2, Field.size() - 3).find('"') == std::string_view::npos)
        return Field.substr(2, Field.size() - 3);
    return Field;
}

char DelimiterChar(TableDelimiter D) {
    switch (D) {
    case TableDelimiter::Comma:
        return ',';
    case TableDelimiter::Semicolon:
        return ';';
    case TableDelimiter::Tab:
        return '\t';
    // Blanks has no single character: AtDelimiter tests for a space or a tab itself and does not
    // look at the one returned here.
    case TableDelimiter::Blanks:
        break;
    }
    return ' ';
}

// Reads one record after another, reusing the caller's field list, so that a
// table of a million rows is never held as text twice.
class RecordReader {
public:
    // Only a view of the text is kept, so the text must outlive the reader.
    RecordReader(std::string_view Text, TableDelimiter Delimiter)
        : Text_(WithoutByteOrderMark(Text)), Delimiter_(Delimiter),
          Separator_(DelimiterChar(Delimiter)) {}

    // False at the end of the text. Fields past the first MaxFields are
    // passed over; FilledBeyond then tells whether one of them held more
    // than blanks.
    bool Next(std::vector<std::string>& Fields, std::size_t MaxFields = SIZE_MAX) {
        Fields.clear();
        FilledBeyond_ = false;
        if (Pos_ >= Text_.size()) return false;
        if (Delimiter_ == TableDelimiter::Blanks) SkipBlanks();
        if (AtLineEnd()) {
            SkipLineEnd();
            return true;
        }
        for (;;) {
            if (Fields.size() < MaxFields) {
                Fields.emplace_back();
                std::string& Field = Fields.back();
                ScanField([&Field](char C) { Field += C; });
            } else {
                ScanField([this](char C) { FilledBeyond_ = FilledBeyond_ || !IsBlank(C); });
            }
            if (Pos_ >= Text_.size() || AtLineEnd()) break;
            ++Pos_; // the delimiter
            if (Delimiter_ == TableDelimiter::Blanks) {
                SkipBlanks();
                if (Pos_ >= Text_.size() || AtLineEnd()) break;
            }
        }
        SkipLineEnd();
        return true;
    }

    bool FilledBeyond() const { return FilledBeyond_; }
    std::size_t Position() const { return Pos_; }

private:
    bool AtLineEnd() const {
        return Pos_ >= Text_.size() || Text_[Pos_] == '\r' || Text_[Pos_] == '\n';
    }
    // Reads Text_[Pos_] unchecked, so the caller must have made sure that Pos_ is inside the text.
    bool AtDelimiter() const {
        return Delimiter_ == TableDelimiter::Blanks ? IsBlank(Text_[Pos_])
                                                    : Text_[Pos_] == Separator_;
    }
    void SkipBlanks() {
        while (Pos_ < Text_.size() && IsBlank(Text_[Pos_]))
            ++Pos_;
    }
    void SkipLineEnd() {
        if (Pos_ >= Text_.size()) return;
        // A "\r\n" pair is one line end; a lone "\r" or "\n" is one too.
        if (Text_[Pos_] == '\r') {
            ++Pos_;
            if (Pos_ < Text_.size() && Text_[Pos_] == '\n') ++Pos_;
        } else if (Text_[Pos_] == '\n') {
            ++Pos_;
        }
    }

    // One field, each of its characters given to Put.
    template <class Sink> void ScanField(const Sink& Put) {
        // Blanks before an opening quote are the writer's padding, not data.
        std::size_t Start = Pos_;
        while (Start < Text_.size() && Text_[Start] == ' ')
            ++Start;
        // A spreadsheet writes a number it keeps as text as a formula,
        // ="1", whose value is the quoted text.
        if (Start + 1 < Text_.size() && Text_[Start] == '=' && Text_[Start + 1] == '"') ++Start;
        if (Start < Text_.size() && Text_[Start] == '"') {
            Pos_ = Start + 1;
            ScanQuoted(Put);
        }
        while (Pos_ < Text_.size() && !AtLineEnd() && !AtDelimiter())
            Put(Text_[Pos_++]);
    }

    template <class Sink> void ScanQuoted(const Sink& Put) {
        while (Pos_ < Text_.size()) {
            const char C = Text_[Pos_++];
            if (C != '"') {
                Put(C);
                continue;
            }
            if (Pos_ < Text_.size() && Text_[Pos_] == '"') {
                Put('"');
                ++Pos_;
                continue;
            }
            return; // the closing quote; what follows up to the delimiter is kept
        }
    }

    std::string_view Text_;
    TableDelimiter Delimiter_;
    char Separator_;
    std::size_t Pos_ = 0;
    bool FilledBeyond_ = false;
};

// Fields up to the last that holds something: a trailing delimiter makes no
// column.
int Width(const std::vector<std::string>& Fields) {
    int W = int(Fields.size());
    while (W > 0 && TrimmedField(Fields[std::size_t(W - 1)]).empty())
        --W;
    return W;
}

// A row of data: numbers, at least as many as texts that are no numbers. A
// table often carries a column of notes or dates beside its numbers, and a
// row may hold a gap marked "n/a"; a header line carries more names than
// numbers.
struct RowCount {
    int Numbers = 0;
    int Texts = 0;
};

// Empty fields count as neither numbers nor texts, so gaps do not speak against a row.
RowCount CountFields(const std::vector<std::string>& Fields, DecimalSeparator Decimal) {
    RowCount C;
    for (const std::string& F : Fields) {
        Extended Value = 0;
        const FieldKind Kind = ReadTableField(F, Decimal, Value);
        if (Kind == FieldKind::Unreadable) ++C.Texts;
        if (Kind == FieldKind::Number) ++C.Numbers;
    }
    return C;
}

bool IsNumberRow(const std::vector<std::string>& Fields, DecimalSeparator Decimal) {
    const RowCount C = CountFields(Fields, Decimal);
    // The first test keeps out blank records, where 0 >= 0 would pass. One number beside one text
    // is a data row, one number beside two texts is not.
    return C.Numbers > 0 && C.Numbers >= C.Texts;
}

struct Reading {
    int Columns = 0;     // the width most number rows have
    int DataRows = 0;    // rows of numbers
    int NumberCells = 0; // numbers in them
    int Consistent = 0;  // records of the width most records have, if two or more
    int FirstData = -1;  // the first row of numbers about as wide as the table
};

Reading ReadSample(const std::vector<std::vector<std::string>>& Records, DecimalSeparator Decimal) {
    Reading R;
    std::map<int, int> Widths, AllWidths;
    std::vector<int> RowWidth(Records.size(), -1);
    for (std::size_t I = 0; I < Records.size(); ++I) {
        const int W = Width(Records[I]);
        // Records one field wide are left out, or a delimiter that does not occur in the text
        // would seem to cut all lines alike.
        if (W >= 2) R.Consistent = std::max(R.Consistent, ++AllWidths[W]);
        const RowCount C = CountFields(Records[I], Decimal);
        if (C.Numbers == 0 || C.Numbers < C.Texts) continue;
        // Other records keep the width -1, which the search for the first data row passes over.
        RowWidth[I] = W;
        ++Widths[W];
        ++R.DataRows;
        R.NumberCells += C.Numbers;
    }
    int Most = 0;
    // The map runs from narrow to wide, so >= lets the wider of two equally frequent widths win:
    // three rows of 2 and three of 3 give 3 columns.
    for (const auto& [W, Count] : Widths)
        if (Count >= Most) { // a tie goes to the wider reading
            R.Columns = W;
            Most = Count;
        }
    // A last cell left empty makes a row one narrower; a lone number above
    // a table of several columns is metadata.
    const int Least = R.Columns >= 2 ? std::max(R.Columns - 1, 2) : 1;
    // Least is 2 for a table of two or three columns and 3 for one of four. With four, a number
    // row 1 wide is passed over, while one 3 wide can be the first data row.
    for (std::size_t I = 0; I < Records.size(); ++I)
        if (RowWidth[I] >= Least) {
            R.FirstData = int(I);
            break;
        }
    return R;
}

// Searches upwards from the last skipped line, so the nearest line as wide as the table that is no
// number row wins; a narrower title line is passed over. The result counts from 1, and 0 means no
// names.
int DetectNamesLine(const std::vector<std::vector<std::string>>& Records, int Skip, int Columns,
                    DecimalSeparator Decimal) {
    const int Last = std::min(Skip, int(Records.size()));
    for (int Line = Last; Line >= 1; --Line) {
        const std::vector<std::string>& R = Records[std::size_t(Line - 1)];
        if (Width(R) >= Columns && Columns > 0 && !IsNumberRow(R, Decimal)) return Line;
    }
    return 0;
}

std::string CleanName(std::string_view Field) {
    std::string Name(WithoutFormula(TrimmedField(Field)));
    // A title is one line of text.
    for (char& C : Name)
        if (static_cast<unsigned char>(C) < 32) C = ' ';
    return Name;
}

// Rows must come in ascending order, as a smaller Row would cut off values already stored. Rows in
// which the column had no cell are filled in as absent: a column first met in row 5 gets rows 0 to
// 4 that way.
void SetCell(TableColumn& Column, int Row, FieldKind Kind, Extended Value) {
    Column.Values.resize(std::size_t(Row) + 1, 0);
    Column.Present.resize(std::size_t(Row) + 1, 0);
    if (Kind != FieldKind::Number) return;
    Column.Values[std::size_t(Row)] = Value;
    Column.Present[std::size_t(Row)] = 1;
}

bool IsBlankRecord(const std::vector<std::string>& Fields) {
    return Width(Fields) == 0;
}

} // namespace

std::string_view WithoutByteOrderMark(std::string_view Text) {
    if (Text.starts_with("\xEF\xBB\xBF")) Text.remove_prefix(3);
    return Text;
}

std::vector<std::vector<std::string>> SplitTableRecords(std::string_view Text,
                                                        TableDelimiter Delimiter,
                                                        std::size_t MaxRecords,
                                                        std::size_t MaxFields) {
    std::vector<std::vector<std::string>> Records;
    RecordReader Reader(Text, Delimiter);
    std::vector<std::string> Fields;
    while (Records.size() < MaxRecords && Reader.Next(Fields, MaxFields))
        Records.push_back(Fields);
    return Records;
}

namespace {

// "760." and "-2042.", as Fortran programs and many instruments write whole
// numbers: an integer whose decimal separator ends it reads as the integer.
void DropEndingPoint(std::string& Text) {
    const std::size_t Digits = Text.size() - 1;
    if (Text.size() < 2 || Text.back() != '.' || !std::isdigit((unsigned char)Text[Digits - 1]))
        return;
    const std::size_t First = Text.front() == '-' || Text.front() == '+' ? 1 : 0;
    for (std::size_t I = First; I < Digits; ++I)
        if (!std::isdigit((unsigned char)Text[I])) return;
    Text.pop_back();
}

} // namespace

FieldKind ReadTableField(std::string_view Field, DecimalSeparator Decimal, Extended& Value) {
    const std::string_view T = WithoutFormula(TrimmedField(Field));
    if (T.empty()) return FieldKind::Empty;
    std::string Text(T);
    if (Decimal == DecimalSeparator::Comma) std::replace(Text.begin(), Text.end(), ',', '.');
    if (Decimal == DecimalSeparator::Point && T.find(',') != std::string_view::npos)
        WithoutGroupingCommas(T, Text);
    DropEndingPoint(Text);
    Extended Read = 0;
    if (!ParseNumber(Text, Read)) return FieldKind::Unreadable;
    // The empty value of data files stays empty here too.
    if (Read >= EmptyThreshold) return FieldKind::Empty;
    Value = Read;
    return FieldKind::Number;
}

TableFormat DetectTableFormat(std::string_view Text, const TableFormatChoice& Given) {
    struct Candidate {
        TableDelimiter Delimiter;
        DecimalSeparator Decimal;
    };
    // In order of preference when two read equally well: a tab or a
    // semicolon is chosen only by a writer who meant it.
    static constexpr std::array<Candidate, 8> Candidates = {{
        {TableDelimiter::Tab, DecimalSeparator::Point},
        {TableDelimiter::Tab, DecimalSeparator::Comma},
        {TableDelimiter::Semicolon, DecimalSeparator::Point},
        {TableDelimiter::Semicolon, DecimalSeparator::Comma},
        {TableDelimiter::Comma, DecimalSeparator::Point},
        {TableDelimiter::Comma, DecimalSeparator::Comma},
        {TableDelimiter::Blanks, DecimalSeparator::Point},
        {TableDelimiter::Blanks, DecimalSeparator::Comma},
    }};
    TableFormat Best;
    Reading BestReading;
    std::vector<std::vector<std::string>> BestRecords;
    bool Found = false;
    for (const Candidate& C : Candidates) {
        if (Given.Delimiter && *Given.Delimiter != C.Delimiter) continue;
        if (Given.Decimal && *Given.Decimal != C.Decimal) continue;
        std::vector<std::vector<std::string>> Records =
            SplitTableRecords(Text, C.Delimiter, TableSampleRecords, TableSampleFields);
        const Reading R = ReadSample(Records, C.Decimal);
        // More than one column beats one; then more rows of numbers, more
        // numbers in them, and where nothing reads as numbers, the split that
        // cuts most lines alike.
        const auto Key = [](const Reading& X) {
            return std::tuple<bool, int, int, int>(X.Columns >= 2, X.DataRows, X.NumberCells,
                                                   X.Consistent);
        };
        if (!Found || Key(R) > Key(BestReading)) {
            Found = true;
            Best.Delimiter = C.Delimiter;
            Best.Decimal = C.Decimal;
            BestReading = R;
            BestRecords = std::move(Records);
        }
    }
    Best.SkipLines = Given.SkipLines              ? std::max(*Given.SkipLines, 0)
                     : BestReading.FirstData >= 0 ? BestReading.FirstData
                                                  : 0;
    if (Given.NamesLine) {
        Best.NamesLine = std::clamp(*Given.NamesLine, 0, Best.SkipLines);
    } else {
        Best.NamesLine =
            DetectNamesLine(BestRecords, Best.SkipLines, BestReading.Columns, Best.Decimal);
    }
    return Best;
}

TableContent ReadTableText(std::string_view Text, const TableFormat& Format, int MaxRows) {
    TableContent Table;
    RecordReader Reader(Text, Format.Delimiter);
    std::vector<std::string> Fields;
    std::vector<std::string> Names;
    // Line is tested before Next, or the first data record would be swallowed. Blank records count
    // here, as they do in detection.
    for (int Line = 1; Line <= Format.SkipLines && Reader.Next(Fields); ++Line)
        if (Line == Format.NamesLine) Names = Fields;
    while (Reader.Next(Fields)) {
        // Blank records take no row number and do not count towards MaxRows.
        if (IsBlankRecord(Fields)) continue;
        // Tested only once a further record with content has been read, so a table of exactly
        // MaxRows rows is not marked as truncated.
        if (Table.Rows >= MaxRows) {
            Table.Truncated = true;
            break;
        }
        const int Row = Table.Rows++;
        const int W = Width(Fields);
        // A row wider than those before adds columns; SetCell marks their earlier rows as absent.
        if (int(Table.Columns.size()) < W) Table.Columns.resize(std::size_t(W));
        for (int Col = 0; Col < W; ++Col) {
            Extended Value = 0;
            const FieldKind Kind = ReadTableField(Fields[std::size_t(Col)], Format.Decimal, Value);
            if (Kind == FieldKind::Unreadable) {
                ++Table.UnreadableCells;
                ++Table.Columns[std::size_t(Col)].Unreadable;
            }
            SetCell(Table.Columns[std::size_t(Col)], Row, Kind, Value);
        }
    }
    for (std::size_t Col = 0; Col < Table.Columns.size(); ++Col) {
        TableColumn& C = Table.Columns[Col];
        // Columns missing from the last rows are still short here. Padding gives each column
        // exactly Rows entries. Names beyond the last column are dropped, and columns beyond the
        // last name stay unnamed.
        C.Values.resize(std::size_t(Table.Rows), 0);
        C.Present.resize(std::size_t(Table.Rows), 0);
        if (Col < Names.size()) C.Name = CleanName(Names[Col]);
    }
    return Table;
}

TablePreview PreviewTable(std::string_view Text, const TableFormat& Format, int MaxRows,
                          std::size_t MaxColumns) {
    TablePreview Preview;
    RecordReader Reader(Text, Format.Delimiter);
    std::vector<std::string> Fields;
    std::vector<std::string> Names;
    for (int Line = 1; Line <= Format.SkipLines && Reader.Next(Fields, MaxColumns); ++Line)
        if (Line == Format.NamesLine) Names = Fields;
    std::size_t Columns = 0;
    while (int(Preview.Rows.size()) < MaxRows && Reader.Next(Fields, MaxColumns)) {
        if (IsBlankRecord(Fields) && !Reader.FilledBeyond()) continue;
        Preview.MoreColumns = Preview.MoreColumns || Reader.FilledBeyond();
        std::vector<TablePreviewCell> Row;
        for (int Col = 0; Col < Width(Fields); ++Col) {
            TablePreviewCell Cell;
            Extended Value = 0;
            Cell.Kind = ReadTableField(Fields[std::size_t(Col)], Format.Decimal, Value);
            Cell.Text = Cell.Kind == FieldKind::Number
                            ? std::string(TrimmedField(FormatCell(Value)))
                            : std::string(TrimmedField(Fields[std::size_t(Col)]));
            Row.push_back(std::move(Cell));
        }
        Columns = std::max(Columns, Row.size());
        Preview.Rows.push_back(std::move(Row));
    }
    for (std::vector<TablePreviewCell>& Row : Preview.Rows)
        Row.resize(Columns);
    Preview.Names.resize(Columns);
    for (std::size_t Col = 0; Col < Columns && Col < Names.size(); ++Col)
        Preview.Names[Col] = CleanName(Names[Col]);
    return Preview;
}

std::vector<std::string> TableColumnNames(std::string_view Text, const TableFormat& Format) {
    std::vector<std::string> Names;
    RecordReader Reader(Text, Format.Delimiter);
    std::vector<std::string> Fields;
    for (int Line = 1; Line <= Format.NamesLine && Line <= Format.SkipLines && Reader.Next(Fields);
         ++Line)
        if (Line == Format.NamesLine)
            for (const std::string& Field : Fields)
                Names.push_back(CleanName(Field));
    return Names;
}

int TableColumnCount(std::string_view Text, const TableFormat& Format) {
    RecordReader Reader(Text, Format.Delimiter);
    std::vector<std::string> Fields;
    for (int Line = 1; Line <= Format.SkipLines && Reader.Next(Fields, 0); ++Line) {
    }
    int Columns = 0;
    while (Reader.Next(Fields))
        Columns = std::max(Columns, Width(Fields));
    return Columns;
}

// An XColumn outside the range, such as -1, leaves no column out.
std::vector<int> DefaultYColumns(int ColumnCount, int XColumn) {
    std::vector<int> Columns;
    for (int Col = 0; Col < ColumnCount; ++Col)
        if (Col != XColumn) Columns.push_back(Col);
    return Columns;
}

namespace {

// The data rows after the skipped lines (blank lines passed over), counted
// up to Most.
int CountTableRows(std::string_view Text, const TableFormat& Format, int Most,
                   TProgressTicker& Ticker) {
    RecordReader Reader(Text, Format.Delimiter);
    std::vector<std::string> Fields;
    for (int Line = 1; Line <= Format.SkipLines && Reader.Next(Fields, 0); ++Line) {
    }
    int Rows = 0;
    while (Rows < Most && Reader.Next(Fields, 0)) {
        Ticker.At(Reader.Position());
        if (Reader.FilledBeyond()) ++Rows;
    }
    return Rows;
}

// The columns Wanted (indexes into the table) of its first Rows data rows,
// and the names of the names line; the other columns are passed over.
std::vector<TableColumn> ReadTableColumns(std::string_view Text, const TableFormat& Format,
                                          const std::vector<int>& Wanted, int Rows,
                                          TProgressTicker& Ticker) {
    std::vector<TableColumn> Columns(Wanted.size());
    for (TableColumn& C : Columns) {
        C.Values.assign(std::size_t(Rows), 0);
        C.Present.assign(std::size_t(Rows), 0);
    }
    std::size_t Fields = 0;
    for (const int Col : Wanted)
        Fields = std::max(Fields, std::size_t(std::max(Col, 0)) + 1);
    RecordReader Reader(Text, Format.Delimiter);
    std::vector<std::string> Record;
    for (int Line = 1; Line <= Format.SkipLines && Reader.Next(Record, Fields); ++Line)
        if (Line == Format.NamesLine)
            for (std::size_t I = 0; I < Wanted.size(); ++I)
                if (Wanted[I] >= 0 && std::size_t(Wanted[I]) < Record.size())
                    Columns[I].Name = CleanName(Record[std::size_t(Wanted[I])]);
    for (int Row = 0; Row < Rows && Reader.Next(Record, Fields);) {
        Ticker.At(Text.size() + Reader.Position());
        if (IsBlankRecord(Record) && !Reader.FilledBeyond()) continue;
        const std::size_t RecordWidth = std::size_t(Width(Record));
        for (std::size_t I = 0; I < Wanted.size(); ++I) {
            const int Col = Wanted[I];
            if (Col < 0 || std::size_t(Col) >= RecordWidth) continue;
            Extended Value = 0;
            const FieldKind Kind = ReadTableField(Record[std::size_t(Col)], Format.Decimal, Value);
            if (Kind == FieldKind::Unreadable) ++Columns[I].Unreadable;
            if (Kind != FieldKind::Number) continue;
            Columns[I].Values[std::size_t(Row)] = Value;
            Columns[I].Present[std::size_t(Row)] = 1;
        }
        ++Row;
    }
    return Columns;
}

ErrorShapes ShapesOf(const std::vector<TableErrorColumn>& Errors) {
    ErrorShapes Shapes;
    for (const TableErrorColumn& E : Errors) {
        const ErrorShape Shape = E.Kind == ColumnKind::YError || E.Kind == ColumnKind::XError
                                     ? ErrorShape::Symmetric
                                     : ErrorShape::Asymmetric;
        (IsYErrorColumn(E.Kind) ? Shapes.Y : Shapes.X) = Shape;
    }
    return Shapes;
}

// Gives S the error columns Errors, read into Columns from First on. An
// error cannot be negative: a table writes one to mark it missing, so it is
// left empty, and counted, once for a table column that several series
// share (Counted: the table columns counted already).
void AdoptErrorColumns(Series& S, const std::vector<TableErrorColumn>& Errors,
                       std::vector<TableColumn>& Columns, std::size_t First,
                       TableOpenResult& Result, std::vector<int>& Counted) {
    if (Errors.empty()) return;
    S.SetErrorShapes(ShapesOf(Errors));
    const std::size_t Rows = std::size_t(std::max(S.MaxIndex, 0));
    for (std::size_t E = 0; E < Errors.size(); ++E) {
        TableColumn& Read = Columns[First + E];
        const bool Count =
            std::find(Counted.begin(), Counted.end(), Errors[E].Column) == Counted.end();
        if (Count) Counted.push_back(Errors[E].Column);
        if (Count) Result.UnreadableCells += Read.Unreadable;
        ValueColumn Values(Rows);
        KindColumn Kinds(Rows);
        for (std::size_t R = 0; R < Rows; ++R) {
            const bool Present = R < Read.Present.size() && Read.Present[R] != 0;
            const bool Negative = Present && Read.Values[R] < 0;
            Result.NegativeErrors += Negative && Count ? 1 : 0;
            const bool Kept = Present && !Negative;
            Values[R] = Kept ? Read.Values[R] : 0;
            Kinds[R] = Kept ? CellKind::Number : CellKind::Empty;
        }
        // What was read is given back at once: a long table holds it twice
        // only one column at a time.
        Read = TableColumn();
        S.AdoptColumn(S.ColumnOf(Errors[E].Kind), std::move(Values), std::move(Kinds));
    }
}

} // namespace

std::uint64_t TableImportNeed(std::uint64_t Rows, std::uint64_t SeriesCount,
                              std::uint64_t ErrorColumns) {
    const std::uint64_t Cells = SeriesCount > 0 ? SeriesCount + 1 + ErrorColumns : 0;
    constexpr std::uint64_t CellBytes = sizeof(Extended) + 1;
    const std::uint64_t Read = Rows * Cells * CellBytes;
    // The error cells the series keep: a value and its kind each.
    const std::uint64_t Kept = SeriesCount > 0 ? Rows * ErrorColumns * CellBytes : 0;
    const std::uint64_t Made = DataOpenNeed(Rows, SeriesCount);
    if (Made > UINT64_MAX - Read || Made + Read > UINT64_MAX - Kept) return UINT64_MAX;
    return Made + Read + Kept;
}

TableOpenResult ImportTableText(std::string_view Text, const std::string& FileName,
                                const TableImportChoice& Choice, TDocument& Doc,
                                const SeriesView& Show, const TablePlanHandler& OnPlan,
                                TProgress* Progress) {
    TableOpenResult Result;
    // The text is gone through twice: once to count the rows, once to read them.
    TProgressTicker Ticker(Progress, 2 * std::uint64_t(Text.size()), ProgressBytesStep);
    DataFileShape Shape;
    Shape.Lines = CountTableRows(Text, Choice.Format, MaxDataRows + 1, Ticker);
    Shape.MaxTokens = Shape.Lines > 0 ? int(Choice.YColumns.size()) + 1 : 0;
    const DataOpenPlan Plan = PlanDataOpen(Shape, int(Doc.SeriesList().size()));
    const int Count = std::min(Plan.SeriesToCreate, int(Choice.YColumns.size()));
    const std::string Name = FileName.empty() ? std::string(ClipboardTableName) : FileName;
    std::uint64_t ErrorColumns = 0;
    for (int I = 0; I < Count && std::size_t(I) < Choice.Errors.size(); ++I)
        ErrorColumns += Choice.Errors[std::size_t(I)].size();
    const std::uint64_t Need = TableImportNeed(std::uint64_t(std::max(Plan.Rows, 0)),
                                               std::uint64_t(std::max(Count, 0)), ErrorColumns);
    Result.MemoryRefusal = MemoryRefusal(Name, Need, Doc.OpenMemoryLimits());
    if (!Result.MemoryRefusal.empty()) return Result;
    if (OnPlan) OnPlan(Plan);
    if (Count < 1) return Result;

    ReadingWithNeed(Name, Need, [&] {
        std::vector<int> Wanted{Choice.XColumn};
        Wanted.insert(Wanted.end(), Choice.YColumns.begin(), Choice.YColumns.begin() + Count);
        // The error columns are read after the Y columns, series by series.
        for (int I = 0; I < Count && std::size_t(I) < Choice.Errors.size(); ++I)
            for (const TableErrorColumn& E : Choice.Errors[std::size_t(I)])
                Wanted.push_back(E.Column);
        std::vector<TableColumn> Columns =
            ReadTableColumns(Text, Choice.Format, Wanted, Plan.Rows, Ticker);
        std::size_t NextError = std::size_t(Count) + 1;
        std::vector<int> Counted;
        const TableColumn& X = Columns[0];
        Result.UnreadableCells += X.Unreadable;
        for (int I = 0; I < Count; ++I) {
            Series* S = &Doc.NewSeries(Plan.Rows);
            Result.Created.push_back(S);
            if (Show) Show(*S);
            const TableColumn& Y = Columns[std::size_t(I) + 1];
            Result.UnreadableCells += Y.Unreadable;
            for (int Row = 0; Row < Plan.Rows && Row < int(S->Points.size()); ++Row) {
                Tdata& P = S->Points[std::size_t(Row)];
                const auto R = std::size_t(Row);
                P.XValid = X.Present[R] != 0;
                P.X = P.XValid ? X.Values[R] : 0;
                P.YValid = Y.Present[R] != 0;
                P.Y = P.YValid ? Y.Values[R] : 0;
            }
            S->Look.Title = Y.Name;
            if (!FileName.empty()) S->SetFileCaption(FileName);
            S->DataToGrid();
            if (std::size_t(I) < Choice.Errors.size()) {
                const std::vector<TableErrorColumn>& Errors = Choice.Errors[std::size_t(I)];
                AdoptErrorColumns(*S, Errors, Columns, NextError, Result, Counted);
                NextError += Errors.size();
            }
        }
    });
    return Result;
}

std::string NegativeErrorsMessage(long long Count) {
    return std::to_string(Count) + (Count == 1 ? " negative error was" : " negative errors were") +
           " read as missing.";
}

std::string LeftEmptyMessage(const TableOpenResult& Result) {
    std::string Text;
    if (Result.UnreadableCells > 0) Text = UnreadableCellsMessage(Result.UnreadableCells);
    if (Result.NegativeErrors > 0)
        Text += (Text.empty() ? "" : "\n") + NegativeErrorsMessage(Result.NegativeErrors);
    return Text;
}

std::string UnreadableCellsMessage(long long Count) {
    return std::to_string(Count) + (Count == 1 ? " cell" : " cells") +
           " could not be read as numbers.";
}

} // namespace tessel
