#pragma once

#include "extended.h"
#include "fit_obj.h"
#include "series_columns.h"
#include "series_look.h"
#include "tdata.h"
#include "uninitialised_allocator.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessel {

class TDocument;

// The draw style once a fit is added: Line and None become Fit, Bar and
// Line & Bar become Bar & Fit; styles with a fit stay.
std::int32_t AddFitStyle(std::int32_t Style);
// The draw style once the fit is dropped: Fit and Line & Fit become Line,
// Bar & Fit becomes Bar; styles without a fit stay.
std::int32_t DropFitStyle(std::int32_t Style);

enum class SortDirection { Ascending, Descending };

// The complete points of a series in ascending X, as SortByX leaves them at
// the front of Points, read either from Points or straight from the grid's
// columns when the grid already holds them in that order.
struct SortedPoints {
    const Extended* XValues = nullptr;
    const Extended* YValues = nullptr;
    std::size_t Stride = 1; // in Extended values
    std::size_t Count = 0;
    // The grid rows of the points (Tdata::Row), RowStride apart; none when
    // the points are the grid's first Count rows in order.
    const std::int32_t* Rows = nullptr;
    std::size_t RowStride = 1; // in std::int32_t values

    Extended X(std::size_t I) const { return XValues[I * Stride]; }
    Extended Y(std::size_t I) const { return YValues[I * Stride]; }
    // The grid row (1-based) point I stands in.
    std::int32_t Row(std::size_t I) const {
        return Rows != nullptr ? Rows[I * RowStride] : std::int32_t(I + 1);
    }
};

inline constexpr const char* NoNameData = "NoName.prn";

// What a data cell holds: nothing, a number at full extended precision, or
// (while the editor is open on it) the text typed so far.
enum class CellKind : std::uint8_t { Empty, Number, Typed };

// A column of cells: values and kinds, one per row. Grown without a value,
// a column's new rows are left unset for its filler to write.
using ValueColumn = std::vector<Extended, UninitialisedAllocator<Extended>>;
using KindColumn = std::vector<CellKind, UninitialisedAllocator<CellKind>>;

// The whole content of one data cell, kept so that an edit that is refused
// or changes nothing gives the cell back exactly, digits and all.
struct CellContent {
    CellKind Kind = CellKind::Empty;
    Extended Value = 0;
    std::string Text; // the typed text of a Typed cell
};

// One data series: the record behind a spreadsheet window. Its grid (rows
// 0..MaxIndex; row 0 the headers, column 0 the index, then a column for each
// kind of its layout: X, Y, Y Fit and the error columns it carries) holds
// each data cell's value at full extended precision as the master copy of its
// numbers; a cell's text is made from the value (FormatCell) when it is shown,
// copied or printed. Points is the working copy that GridToData refreshes.
class Series {
public:
    // X, Y and Y Fit keep their places; error columns follow Y Fit.
    static constexpr int ColIndex = 0, ColX = 1, ColY = 2, ColYFit = 3;
    // The sides of an error bar.
    static constexpr int LowSide = 1, HighSide = 2;

    // A series of Document with the number Number, Rows empty rows and the
    // print colour code PrintColor; made by its document (NewSeries), which
    // also hands out and takes back its number.
    Series(TDocument& Document, std::int32_t Number, std::int32_t Rows, std::int32_t PrintColor);
    Series(const Series&) = delete;
    Series& operator=(const Series&) = delete;

    TDocument& Doc() const { return *Doc_; }

    // The working copy of the grid's rows. A series read from a file, or
    // drawn while its grid is in order, may leave it empty (PointsHeld false):
    // it then equals what GridToData would make, and code that reads it
    // without refreshing it first takes CurrentPoints().
    std::vector<Tdata> Points;
    bool PointsHeld() const { return PointsHeld_; }
    std::vector<Tdata> CurrentPoints() const;
    TFitObj FitObj{*this};
    std::string FileName = NoNameData;
    std::string EditNewText;
    std::string EditOldText;
    std::int32_t MaxIndex = 0;
    std::int32_t EditRow = 0;
    std::int32_t EditCol = 0;
    std::int32_t SeriesNumber = 0;
    std::int32_t ValidCount = 0;
    Extended EditValue = 0;
    Extended XMax = 0;
    Extended XMin = 0;
    Extended YMax = 0;
    Extended YMin = 0;
    SeriesLook Look;
    bool FitPresent = false;
    // The window caption: "Series Number: N", and once the series was read
    // from or written to a data file "Series Number: N   -   FILE.PRN".
    std::string Caption;
    void SetFileCaption(const std::string& Path);

    // The series' revision: a new number with every recorded step that
    // changed it, the old one back when the step is undone; SavedRevision is
    // the one last written to or read from a file: its data file, or the
    // chart's graph file, which holds every series. While they differ the
    // series holds work that closing it would lose.
    std::int64_t Revision = 0;
    std::int64_t SavedRevision = 0;
    bool ChangedSinceSaved() const { return Revision != SavedRevision; }

    // The cell the editor opened on last, as it was then.
    CellContent EditOldContent;

    // The grid's columns: the index column and one for each data column.
    int ColumnCount() const { return 1 + int(Layout_.size()); }
    // The data columns in grid order (grid column I + 1 holds Columns()[I]).
    const std::vector<ColumnKind>& Columns() const { return Layout_; }
    ColumnKind KindOfColumn(int Col) const { return Layout_[std::size_t(Col - 1)]; }
    // The grid column of Kind, or -1 when the series has none.
    int ColumnOf(ColumnKind Kind) const;

    // The errors the series carries. Setting other shapes keeps the columns
    // of the kinds both layouts have (cells and headers), drops the others
    // and adds new ones empty, with the headers of a new window.
    const ErrorShapes& Errors() const { return Errors_; }
    void SetErrorShapes(ErrorShapes Shapes);
    // The error bar of grid row Row on an axis: how far below and above the
    // value it reaches (a missing side reaches 0); false when the row has no
    // error on that axis.
    bool YErrorBar(int Row, Extended& Low, Extended& High) const;
    bool XErrorBar(int Row, Extended& Low, Extended& High) const;
    // One standard uncertainty of grid row Row: its symmetric error, or the
    // mean of its lower and upper errors (the one it has, of one side only);
    // false when the row has none.
    bool YSigma(int Row, Extended& Sigma) const;
    bool XSigma(int Row, Extended& Sigma) const;

    // Grid cells. Column 0 and row 0 are fixed; Cell(0, r) is the row number
    // right-aligned in 7 characters. A data cell's text is FormatCell of its
    // value, a typed cell's text what was typed, an empty cell's text empty.
    int RowCount() const { return MaxIndex + 1; }
    std::string Cell(int Col, int Row) const;
    std::string DataCell(int Col, int Row) const;
    CellKind DataCellKind(int Col, int Row) const { return KindAt(Col - 1, Row - 1); }
    // A data column's kinds and values as stored (a typed cell's value is the
    // number its text reads as), for code that compares whole columns fast.
    // A column that holds no cells is empty, and its every cell is empty:
    // the Y Fit and error columns keep none until a value is put into them,
    // so a series without a fit takes no memory for it. X and Y hold all
    // their rows. A column past the last one holds no cells either.
    const KindColumn& ColumnKinds(int Col) const {
        return Col >= 1 && std::size_t(Col) <= Kinds_.size() ? Kinds_[std::size_t(Col - 1)]
                                                             : NoKinds_;
    }
    const ValueColumn& ColumnValues(int Col) const {
        return Col >= 1 && std::size_t(Col) <= Values_.size() ? Values_[std::size_t(Col - 1)]
                                                              : NoValues_;
    }
    bool CellEmpty(int Col, int Row) const { return DataCellKind(Col, Row) == CellKind::Empty; }
    // The number a data cell holds: its value, or the number its typed text
    // reads as; false for an empty cell and for typed text that is no number.
    bool CellNumber(int Col, int Row, Extended& Value) const;
    // A header text (Row 0), or what the user typed into a data cell: an
    // empty text empties the cell, any other text is kept as typed.
    void SetCell(int Col, int Row, std::string Text);
    // A number from a file, a computation, a fit or a paste, kept in full.
    void SetCellValue(int Col, int Row, Extended Value);
    void ClearCell(int Col, int Row);
    CellContent Content(int Col, int Row) const;
    void SetContent(int Col, int Row, const CellContent& Content);

    // Every data cell at once from whole columns of MaxIndex cells each, in
    // the order of Columns() (a copy of another series' columns; an empty
    // column other than X and Y, or one past the end of the lists, is one of
    // empty cells, kept without cells); a typed cell becomes the number its
    // text reads as.
    void SetColumns(std::vector<KindColumn> Kinds, std::vector<ValueColumn> Values);

    // Grows (or shrinks) the series to NewMaxIndex rows; new rows are empty.
    void SetRowCount(std::int32_t NewMaxIndex);

    // The header texts of a new window.
    static std::string XHeader(std::int32_t Number);
    static std::string YHeader(std::int32_t Number);
    static std::string YFitHeader(std::int32_t Number);

    // The X and Y columns of rows 1..Rows from a reader, moved in: the
    // series gets Rows rows, no fitted values, no errors and no working copy
    // of its points. Kinds are Empty or Number.
    void AdoptColumns(std::int32_t Rows, ValueColumn&& X, KindColumn&& XKinds, ValueColumn&& Y,
                      KindColumn&& YKinds);
    // The cells of grid column Col (an error column) from a reader, moved
    // in: MaxIndex values and kinds (Empty or Number).
    void AdoptColumn(int Col, ValueColumn&& Values, KindColumn&& Kinds);

    // Writes the points back into the grid's rows, in their order; each
    // row's errors go with its point (Tdata::Row).
    void DataToGrid();
    void GridToData();
    void Compact();
    void SortByX(SortDirection Direction);
    // What SortByX(Ascending) leaves in ValidCount, the extremes and the
    // front of Points, without copying the grid when its rows are already in
    // that order; unchanged grids are not looked at again.
    SortedPoints SortedAscending();
    // Whether SortedAscending would only give back what it found last time.
    bool SortedAscendingKnown() const { return Remembered(SortDirection::Ascending); }
    // Differs after every change of the cells or the rows, and from that of
    // every other series of its document (stamps are the document's), so
    // that what is worked out from the grid can be kept with it.
    std::uint64_t GridStamp() const { return GridStamp_; }
    void YRange();
    void ClearFit();

private:
    // The count and ranges the last remembered sort left.
    void TakeRemembered();
    // The point a grid row holds (row R + 1 of the grid).
    Tdata PointOfRow(std::size_t R) const;
    // A document hands its series to another (TDocument::AdoptSeries).
    friend class TDocument;
    TDocument* Doc_;

    void GridChanged();
    // Cell R of column C (0-based), which may hold no cells.
    CellKind KindAt(int C, int R) const {
        const KindColumn& Kinds = Kinds_[std::size_t(C)];
        return Kinds.empty() ? CellKind::Empty : Kinds[std::size_t(R)];
    }
    Extended ValueAt(int C, int R) const {
        const ValueColumn& Values = Values_[std::size_t(C)];
        return Values.empty() ? Extended(0) : Values[std::size_t(R)];
    }
    // Gives column C its MaxIndex empty cells, when it holds none, before
    // a value is put into it.
    void StoreColumn(int C);
    bool GridInAscendingOrder() const;
    // The sides of an error bar a row has: LowSide, HighSide, both or none.
    int ErrorBarOf(ColumnKind Symmetric, ColumnKind Low, ColumnKind High, int Row, Extended& Below,
                   Extended& Above) const;
    // The error columns' cells in the order of the points: row R takes the
    // cells of the row its point came from.
    void FollowPoints(std::size_t Rows);
    void XRangeOfSorted(const SortedPoints& View);
    void YRangeOf(const SortedPoints& View);
    SortedPoints HeldView() const;
    SortedPoints GridView() const;

    // A new number with every change of a data cell or of the row count,
    // never the same in two series of a document.
    std::uint64_t GridStamp_ = 0;
    bool PointsHeld_ = true;
    // The last sort: the grid it was made from, its direction and axis
    // kinds, and what it left, so that an unchanged series is not sorted again.
    struct SortMemo {
        std::uint64_t Stamp = 0;
        SortDirection Direction = SortDirection::Ascending;
        bool LogX = false, LogY = false;
        std::int32_t ValidCount = 0;
        Extended XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    };
    SortMemo Sorted_;
    bool Remembered(SortDirection Direction) const;
    void Remember(SortDirection Direction);

    static std::uint64_t TypedKey(int Col, int Row) {
        return (std::uint64_t(std::uint32_t(Col)) << 32) | std::uint32_t(Row);
    }

    // What a column past the last one holds.
    static inline const KindColumn NoKinds_{};
    static inline const ValueColumn NoValues_{};
    // Gives the series the columns Layout, and finds its error columns.
    void SetLayout(std::vector<ColumnKind> Layout);
    // The typed texts of column Col go.
    void DropTypedTexts(int Col);
    ErrorShapes Errors_;
    std::vector<ColumnKind> Layout_ = ColumnLayout({});
    // The grid columns of the error kinds (-1 for none), in the order of
    // ColumnKind from YError on, found once for every row's error bar.
    std::array<int, 6> ErrorColumns_{-1, -1, -1, -1, -1, -1};
    std::vector<std::string> Headers_;
    // A typed cell's value is the number its text reads as (0 for text that
    // is no number), set when it is typed, so GridToData never parses.
    std::vector<ValueColumn> Values_;
    std::vector<KindColumn> Kinds_;
    // The texts of the typed cells; there are only as many as editors open.
    std::unordered_map<std::uint64_t, std::string> TypedTexts_;
};

} // namespace tessel
