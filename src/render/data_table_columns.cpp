#include "data_table_columns.h"

#include "core/series.h"
#include "data_tables.h"

#include <algorithm>
#include <cstdint>

namespace tessel {

namespace {

// Widths in thousandths of an em of the tables' bold typeface (Arial's
// metrics, which its stand-in Liberation Sans keeps): the widest text
// FormatCell makes ("-1.23457E+0012"), a digit, the "Index" heading, and
// the least room between two columns.
constexpr int CellMilliEms = 7500;
constexpr int DigitMilliEms = 556;
constexpr int IndexHeadingMilliEms = 2611;
constexpr int GapMilliEms = 1000;

// The fixed tables' columns are 20 % apart at the closest; a table with
// errors keeps 5 % of the page free on either side.
constexpr int WidestPitchPercent = 20;
constexpr int MarginPercent = 5;

struct Percents {
    int Index, X, Y, YFit;
};
constexpr Percents FittedPercents{15, 35, 55, 75};
constexpr Percents PlainPercents{20, 45, 70, 0};

// Device units of MilliEms at PointSize, a part of a unit counted whole.
int Units(std::int64_t MilliEms, int PointSize, int DotsPerInch) {
    constexpr std::int64_t MilliPointsPerInch = 72 * 1000;
    return int((MilliEms * PointSize * DotsPerInch + MilliPointsPerInch - 1) / MilliPointsPerInch);
}

int Digits(std::int64_t N) {
    int Count = 1;
    while (N >= 10) {
        N /= 10;
        ++Count;
    }
    return Count;
}

PrintedTableLayout FixedColumns(DataTableKind Kind, int PageWidth) {
    const Percents& P = Kind == DataTableKind::Fitted ? FittedPercents : PlainPercents;
    const int Unit = PageWidth / 100;
    PrintedTableLayout Layout;
    Layout.PointSize = DataTablePointSize;
    Layout.Columns = {{Series::ColIndex, "Index", Unit * P.Index},
                      {Series::ColX, "X", Unit * P.X},
                      {Series::ColY, "Y", Unit * P.Y}};
    if (Kind == DataTableKind::Fitted)
        Layout.Columns.push_back({Series::ColYFit, "YFit", Unit * P.YFit});
    return Layout;
}

} // namespace

PrintedTableLayout DataTableColumns(const Series& S, DataTableKind Kind, int PageWidth,
                                    int DotsPerInch) {
    PrintedTableLayout Layout = FixedColumns(Kind, PageWidth);
    if (!S.Errors().Any()) return Layout;
    for (int Col = Series::ColYFit + 1; Col < S.ColumnCount(); ++Col)
        Layout.Columns.push_back({Col, ColumnName(S.KindOfColumn(Col)), 0});

    const int Values = int(Layout.Columns.size()) - 1; // two at least
    const int Usable = PageWidth - 2 * (PageWidth * MarginPercent / 100);
    const std::int64_t IndexMilliEms =
        std::max(Digits(std::max(S.MaxIndex, 1)) * DigitMilliEms, IndexHeadingMilliEms) +
        GapMilliEms;
    // Every column at its least room, in the largest size that leaves it.
    const std::int64_t WholeMilliEms =
        IndexMilliEms + std::int64_t(Values - 1) * (CellMilliEms + GapMilliEms) + CellMilliEms;
    int Size = DataTablePointSize;
    while (Size > 1 && Units(WholeMilliEms, Size, DotsPerInch) > Usable)
        --Size;
    Layout.PointSize = Size;

    const int Cell = Units(CellMilliEms, Size, DotsPerInch);
    const int Least = Units(CellMilliEms + GapMilliEms, Size, DotsPerInch);
    // On a narrow page a fifth of its width may hold no cell.
    const int Widest = std::max(Least, PageWidth * WidestPitchPercent / 100);
    // The index as far from X as the values are apart where the page has
    // room for it, or only as far as it needs.
    int IndexPitch = std::min(Widest, (Usable - Cell) / Values);
    int Pitch = IndexPitch;
    if (IndexPitch < std::max(Least, Units(IndexMilliEms, Size, DotsPerInch))) {
        IndexPitch = Units(IndexMilliEms, Size, DotsPerInch);
        Pitch = std::min(Widest, (Usable - IndexPitch - Cell) / (Values - 1));
    }
    const int Width = IndexPitch + (Values - 1) * Pitch + Cell;
    int X = std::max(0, (PageWidth - Width) / 2);
    Layout.Columns[0].X = X;
    X += IndexPitch;
    for (std::size_t I = 1; I < Layout.Columns.size(); ++I, X += Pitch)
        Layout.Columns[I].X = X;
    return Layout;
}

} // namespace tessel
