#pragma once

#include <string>
#include <vector>

namespace tessel {

class Series;

// The table Print Data gives a series: the fitted points with their fitted
// values, or the filled rows of its grid.
enum class DataTableKind { Fitted, Plain };

// One column of a series' printed table: the grid column it shows (0 for the
// index), its heading, and where its texts start, in device units from the
// left of the printable area.
struct PrintedColumn {
    int Col = 0;
    std::string Heading;
    int X = 0;
};

// The columns of a series' printed table, the index first, and the point
// size of their headings and rows.
struct PrintedTableLayout {
    std::vector<PrintedColumn> Columns;
    int PointSize = 0;
};

// The columns of S's table on a page PageWidth units wide. Without errors:
// Index, X, Y (and YFit for a fitted table) at their fixed places in 12
// points. With errors a column follows for each, headed by its name ("dY",
// "dY-", "dX+"), and the columns are spread over the page as widely as the
// fixed tables' columns, or closer, in a smaller size where the page needs
// it, so that the widest cell text never runs into the next column or off
// the page.
PrintedTableLayout DataTableColumns(const Series& S, DataTableKind Kind, int PageWidth,
                                    int DotsPerInch);

} // namespace tessel
