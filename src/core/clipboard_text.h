#pragma once

#include "extended.h"
#include "grid_rect.h"
#include "pasted_commas.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

class Series;

// Paste reads at most this many characters of the clipboard text.
inline constexpr std::size_t PasteTextLimit = 99998;

// The clipboard text of Copy: per selected row, from the top, the cell texts
// from left to right joined by tabs, each row ended by CR LF (the last one
// too); an empty cell gives an empty field, no header row. Only data cells
// (columns from 1, error columns included; rows 1..MaxIndex) are taken,
// whatever Selection reaches.
std::string CopyCellsText(const Series& S, const GridRect& Selection);
// Copy Series: the series whole, as CopyCellsText gives a selection of every
// row and of its X and Y columns, of Y Fit while it has a fit, and of every
// column after them when it carries errors. Paste in the X column of another
// series makes the same points there; other programs take it as a table.
std::string CopySeriesText(const Series& S);
// The first row that holds a Y but no X, 0 for none: Paste reads the first
// number of a line into X, so such a row does not paste back as it was.
int FirstRowWithoutX(const Series& S);

struct CutResult {
    std::string Text;   // for the clipboard, as CopyCellsText gives it
    GridRect Selection; // the grid's new selection: the old top-left cell
    bool Redraw = true; // RedrawGraph, if a graph window exists
};

// Cut: the copy text, then every selected cell emptied, the fit cleared if
// one is present and the points refreshed from the grid.
CutResult CutCells(Series& S, const GridRect& Selection);

// A number a data cell takes, typed or pasted: a text the number reader
// accepts, of a value the cell can hold (CellCanHold).
bool ParseCellNumber(std::string_view Text, Extended& Value);

// What one number committed to a data cell does, whether typed or pasted:
// the cell shows FormatCell(Value); a new X fills an empty Y of its row from
// the chosen fit (when the X lies in the equation's domain) and otherwise
// clears the fit; a number in an error column clears only a fit weighted by
// the errors; a number in any other column clears the fit. The caller
// redraws.
void StoreCellNumber(Series& S, int Col, int Row, Extended Value);

// The data cells a command can change, for its undo step to compare only
// them (TUndoRecorder): the cell StoreCellNumber(S, Col, Row, ...) stores
// and the Y of its row for an X; every selected data cell for Delete and
// Cut; every cell a paste of Text at (CurrentCol, CurrentRow) can fill, on
// the rows it adds too. Each with the Y Fit column when S has a fit to clear.
std::vector<GridRect> StoreCellArea(const Series& S, int Col, int Row);
std::vector<GridRect> ClearCellsArea(const Series& S, const GridRect& Selection);
std::vector<GridRect> PasteArea(const Series& S, int CurrentCol, int CurrentRow,
                                std::string_view Text);

struct PasteResult {
    int CellsStored = 0;    // cells given a pasted number (Y cells filled from the fit not counted)
    bool EditingOff = true; // the grid's editing option removed and its editor hidden
    bool Redraw = true;     // RedrawGraph, if a graph window exists
    // Lines were left out because the series cannot grow past MaxDataRows.
    bool RowLimitReached = false;
    // The most numbers one line held beyond the columns the paste fills.
    int ColumnsLeftOut = 0;
};

// Paste of clipboard text (UTF-8) at the current cell (CurrentCol,
// CurrentRow): one text line per grid row from CurrentRow down; in each line
// the numbers go to the current column and the data columns right of it, Y
// Fit left out (from X: X, Y, then the error columns the series has, in
// grid order; from Y Fit: none); anything else in the line is ignored. A
// negative number for an error column is refused and stores nothing. A number is a run of digits,
// "+", "-", ".", "E" and "e" that starts with a digit, a sign or a point and
// that the program's number reader accepts; every other character separates.
// Lines end at CR LF, CR or LF. Cells a line has no number for keep their
// text. A line with a number below the last row grows the series to reach
// it, up to MaxDataRows rows; the lines past that are left out
// (RowLimitReached). Numbers are stored in full, not as their cell text.
// Commas separate numbers, unless Commas reads them as decimal commas or as
// thousands separators (ReadPastedCommas of PastedText(Text)).
PasteResult PasteCells(Series& S, int CurrentCol, int CurrentRow, std::string_view Text,
                       CommaReading Commas = CommaReading::Separator);

// The part of the clipboard text that Paste reads: its first PasteTextLimit
// characters.
std::string_view PastedText(std::string_view Clipboard);

// What the status bar says after a paste of a clipboard text longer than
// PastedText reads, and whether Paste as Table is there to take it whole.
std::string PasteCutMessage(bool TableOffered);

// What the status bar says after a paste that left numbers out.
std::string ColumnsLeftOutMessage(int Columns);

} // namespace tessel
