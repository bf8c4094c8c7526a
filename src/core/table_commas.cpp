/*
 * Decides whether the commas in table fields group thousands or stand for decimal points. Each
 * field is classed on its own by first trying to read it with grouping commas and then with commas
 * turned into points. The search over a table's sample rows gathers these classes per column, and
 * reports a doubt only if some field reads both ways and nothing in the sample settles it.
 */
#include "table_commas.h"

#include "number_parser.h"

#include <algorithm>
#include <vector>

namespace tessel {

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// What the commas of one field say.
enum class CommaUse {
    None,      // no comma
    Either,    // one comma before three digits, nothing after them: "1,500"
    Thousands, // commas that can only group thousands: "1,000,000", "2,000.5"
    Decimal,   // a comma that cannot group thousands: "1,5", "0,125"
    Other,     // no number either way
};

CommaUse UseOfCommas(std::string_view Field) {
    const std::string_view T = TrimmedField(Field);
    if (T.find(',') == std::string_view::npos) return CommaUse::None;
    std::string Number;
    if (WithoutGroupingCommas(T, Number)) {
        const bool One = std::count(T.begin(), T.end(), ',') == 1;
        // In "1,500" the comma is at 1 and 1 + 4 is the size, 5, so it reads either way; "1,500.5"
        // is longer, so its comma must group.
        const std::size_t Comma = T.find(',');
        // A field that ends three digits after its only comma reads either way.
        return One && Comma + 4 == T.size() ? CommaUse::Either : CommaUse::Thousands;
    }
    std::string AsDecimal(T);
    std::replace(AsDecimal.begin(), AsDecimal.end(), ',', '.');
    Extended Value = 0;
    return ParseNumber(AsDecimal, Value) ? CommaUse::Decimal : CommaUse::Other;
}

bool HasPointNumber(std::string_view Field) {
    const std::string_view T = TrimmedField(Field);
    Extended Value = 0;
    return T.find('.') != std::string_view::npos && ParseNumber(T, Value);
}

} // namespace

bool WithoutGroupingCommas(std::string_view Field, std::string& Number) {
    const std::string_view T = TrimmedField(Field);
    std::size_t I = 0;
    if (I < T.size() && (T[I] == '+' || T[I] == '-')) ++I;
    const std::size_t First = I;
    while (I < T.size() && IsDigit(T[I]))
        ++I;
    const std::size_t Lead = I - First;
    // The test of Lead comes first because T[First] may lie past the end when there are no digits.
    // The zero test keeps "0,125" from being read as 125.
    if (Lead < 1 || Lead > 3 || T[First] == '0' || I >= T.size() || T[I] != ',') return false;
    while (I < T.size() && T[I] == ',') {
        if (I + 4 > T.size() || !IsDigit(T[I + 1]) || !IsDigit(T[I + 2]) || !IsDigit(T[I + 3]))
            return false;
        I += 4;
        // A fourth digit, as in "1,2345", means the comma does not group.
        if (I < T.size() && IsDigit(T[I])) return false;
    }
    std::string Plain;
    Plain.reserve(T.size());
    for (const char C : T)
        if (C != ',') Plain += C;
    // What follows the groups is read as any number's point and exponent.
    Extended Value = 0;
    if (T.find(',', I) != std::string_view::npos || !ParseNumber(Plain, Value)) return false;
    // Number is set only after every check has passed: ReadTableField ignores the result and goes
    // on with the text it already had.
    Number = std::move(Plain);
    return true;
}

std::optional<CommaDoubt> FindCommaDoubt(std::string_view Text, const TableFormat& Format) {
    // The skipped lines are added to the limit so that they don't use up the sample.
    const std::vector<std::vector<std::string>> Records = SplitTableRecords(
        Text, Format.Delimiter, std::size_t(std::max(Format.SkipLines, 0)) + TableSampleRecords,
        TableSampleFields);
    // Flags are only ever set, so the order of the rows does not matter.
    struct ColumnUse {
        bool Either = false, Thousands = false, Decimal = false, Point = false;
    };
    std::vector<ColumnUse> Columns;
    std::optional<CommaDoubt> Doubt;
    for (std::size_t Row = std::size_t(std::max(Format.SkipLines, 0)); Row < Records.size();
         ++Row) {
        const std::vector<std::string>& Fields = Records[Row];
        if (Columns.size() < Fields.size()) Columns.resize(Fields.size());
        for (std::size_t Col = 0; Col < Fields.size(); ++Col) {
            ColumnUse& Use = Columns[Col];
            Use.Point = Use.Point || HasPointNumber(Fields[Col]);
            switch (UseOfCommas(Fields[Col])) {
            case CommaUse::Either:
                Use.Either = true;
                if (!Doubt) Doubt = CommaDoubt{std::string(TrimmedField(Fields[Col]))};
                break;
            case CommaUse::Thousands:
                Use.Thousands = true;
                break;
            case CommaUse::Decimal:
                Use.Decimal = true;
                break;
            case CommaUse::None:
            case CommaUse::Other:
                break;
            }
        }
    }
    if (!Doubt) return std::nullopt;
    // A comma with one clear meaning in any column settles the whole table, while a number with a
    // point counts only in a column that also has an ambiguous comma.
    for (const ColumnUse& Use : Columns)
        if (Use.Thousands || Use.Decimal || (Use.Either && Use.Point)) return std::nullopt;
    std::string Number;
    // The result needs no check, as the field was classed Either only after this same call
    // succeeded on it. "1,500" gives 1500 here and 1.5 below.
    WithoutGroupingCommas(Doubt->Field, Number);
    ParseNumber(Number, Doubt->AsThousands);
    std::string AsDecimal = Doubt->Field;
    std::replace(AsDecimal.begin(), AsDecimal.end(), ',', '.');
    ParseNumber(AsDecimal, Doubt->AsDecimal);
    return Doubt;
}

} // namespace tessel
