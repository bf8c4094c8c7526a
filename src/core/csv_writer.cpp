/*
 * Builds CSV text in memory from the numeric cells of series, one with its fit column or several
 * side by side. Both builders first find the last row holding a number, then append rows 1 up to
 * it. An empty cell adds nothing between its commas, so columns stay aligned.
 */
#include "csv_writer.h"

#include "series.h"

#include <algorithm>
#include <charconv>

namespace tessel {

namespace {

constexpr const char* LineEnd = "\r\n";

void PutCell(std::string& Out, const Series& S, int Col, int Row) {
    Extended Value = 0;
    // The table runs to its longest series, so shorter ones are asked for rows past MaxIndex: with
    // 2 and 3 rows, row 3 begins with two commas.
    if (Row <= S.MaxIndex && S.CellNumber(Col, Row, Value)) Out += CsvNumber(Value);
}

bool RowHoldsSomething(const Series& S, int Row, int LastCol) {
    for (int Col = Series::ColX; Col <= LastCol; ++Col) {
        Extended Value = 0;
        if (S.CellNumber(Col, Row, Value)) return true;
    }
    return false;
}

int LastRowWithData(const Series& S, int LastCol) {
    int Row = S.MaxIndex;
    // Going up from the end keeps blank rows between filled ones; 0 means no data rows.
    while (Row > 0 && !RowHoldsSomething(S, Row, LastCol))
        --Row;
    return Row;
}

} // namespace

std::string CsvNumber(Extended Value) {
    char Buffer[64];
    const std::to_chars_result R = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    // to_chars writes no terminating zero, so R.ptr sets the length.
    return std::string(Buffer, R.ptr);
}

std::string SeriesCsvBytes(const Series& S) {
    std::string Out = "X,Y,Y Fit";
    Out += LineEnd;
    const int Rows = LastRowWithData(S, Series::ColYFit);
    for (int Row = 1; Row <= Rows; ++Row) {
        PutCell(Out, S, Series::ColX, Row);
        Out += ',';
        PutCell(Out, S, Series::ColY, Row);
        Out += ',';
        PutCell(Out, S, Series::ColYFit, Row);
        Out += LineEnd;
    }
    return Out;
}

std::string SeriesTableCsvBytes(std::span<Series* const> List) {
    std::string Out;
    int Rows = 0;
    for (const Series* S : List) {
        if (!Out.empty()) Out += ',';
        const std::string N = std::to_string(S->SeriesNumber);
        Out += "X" + N + ",Y" + N;
        // A row holding only a fit value does not count here.
        Rows = std::max(Rows, LastRowWithData(*S, Series::ColY));
    }
    Out += LineEnd;
    for (int Row = 1; Row <= Rows; ++Row) {
        bool First = true;
        for (const Series* S : List) {
            if (!First) Out += ',';
            First = false;
            PutCell(Out, *S, Series::ColX, Row);
            Out += ',';
            PutCell(Out, *S, Series::ColY, Row);
        }
        Out += LineEnd;
    }
    return Out;
}

} // namespace tessel
