/*
 * Turns series into CSV text, either one series with its columns or several side by side. Both
 * writers first choose the columns, then put out a header line, then find the last row with data
 * and write rows 1 up to it. Commas come from the writers and cell text from a shared helper, so
 * an empty cell still keeps its place in the line.
 */
#include "csv_writer.h"

#include "series.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tessel {

namespace {

constexpr const char* LineEnd = "\r\n";

// Adds nothing for an empty cell or a row past the end of S; the caller has already written the
// comma.
void PutCell(std::string& Out, const Series& S, int Col, int Row) {
    Extended Value = 0;
    if (Row <= S.MaxIndex && S.CellNumber(Col, Row, Value)) Out += CsvNumber(Value);
}

bool RowHoldsSomething(const Series& S, int Row, const std::vector<int>& Cols) {
    for (const int Col : Cols) {
        Extended Value = 0;
        if (S.CellNumber(Col, Row, Value)) return true;
    }
    return false;
}

// Trims only trailing empty rows: with data in rows 1 and 3 of 5 it returns 3, and row 2 stays as
// a line of empty fields. Returns 0 when Cols hold nothing.
int LastRowWithData(const Series& S, const std::vector<int>& Cols) {
    int Row = S.MaxIndex;
    while (Row > 0 && !RowHoldsSomething(S, Row, Cols))
        --Row;
    return Row;
}

// Every data column of S in grid order.
std::vector<int> AllColumns(const Series& S) {
    std::vector<int> Cols;
    for (int Col = Series::ColX; Col < S.ColumnCount(); ++Col)
        Cols.push_back(Col);
    return Cols;
}

// The columns a series gives the table of all series: its X and Y and the
// errors it carries; the fitted values are the fit's, not the data's.
std::vector<int> TableColumns(const Series& S) {
    std::vector<int> Cols;
    for (int Col = Series::ColX; Col < S.ColumnCount(); ++Col)
        if (S.KindOfColumn(Col) != ColumnKind::YFit) Cols.push_back(Col);
    return Cols;
}

// The window's header of a column without the blanks that right-align it:
// "X1", "dY1", "dY1-".
std::string TableHeader(const Series& S, int Col) {
    const std::string Header = ColumnHeader(S.KindOfColumn(Col), S.SeriesNumber);
    // A header of blanks alone gives npos, which substr would reject by throwing; the minimum
    // makes it an empty string.
    return Header.substr(std::min(Header.find_first_not_of(' '), Header.size()));
}

} // namespace

std::string CsvNumber(Extended Value) {
    char Buffer[64];
    const std::to_chars_result R = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    // to_chars writes no terminating zero, so R.ptr marks the end.
    return std::string(Buffer, R.ptr);
}

std::string SeriesCsvBytes(const Series& S) {
    const std::vector<int> Cols = AllColumns(S);
    std::string Out;
    for (const int Col : Cols) {
        if (Col != Cols.front()) Out += ',';
        Out += ColumnName(S.KindOfColumn(Col));
    }
    Out += LineEnd;
    const int Rows = LastRowWithData(S, Cols);
    for (int Row = 1; Row <= Rows; ++Row) {
        for (const int Col : Cols) {
            if (Col != Cols.front()) Out += ',';
            PutCell(Out, S, Col, Row);
        }
        Out += LineEnd;
    }
    return Out;
}

std::string SeriesTableCsvBytes(std::span<Series* const> List) {
    // Cols[I] belongs to List[I], whose pointers must not be null.
    std::vector<std::vector<int>> Cols;
    std::string Out;
    int Rows = 0;
    for (const Series* S : List) {
        Cols.push_back(TableColumns(*S));
        for (const int Col : Cols.back()) {
            if (!Out.empty()) Out += ',';
            Out += TableHeader(*S, Col);
        }
        // The longest series sets the row count; rows holding only fitted values don't count.
        Rows = std::max(Rows, LastRowWithData(*S, Cols.back()));
    }
    Out += LineEnd;
    for (int Row = 1; Row <= Rows; ++Row) {
        // A flag, since column numbers repeat from series to series and can't tell the line's
        // first field.
        bool First = true;
        for (std::size_t I = 0; I < List.size(); ++I)
            for (const int Col : Cols[I]) {
                if (!First) Out += ',';
                First = false;
                PutCell(Out, *List[I], Col, Row);
            }
        Out += LineEnd;
    }
    return Out;
}

} // namespace tessel
