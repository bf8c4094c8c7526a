#pragma once

#include "canvas.h"
#include "core/fit_statistics.h"

#include <span>
#include <string>

namespace tessel {

class Series;
class TDocument;
class TProgress;

enum class PageOrientation { Portrait, Landscape };

// A print job as the data tables see it: the canvas of the current page
// (its size is the printable area) and the start of the next page.
class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    virtual Canvas& Page() = 0;
    virtual void NewPage() = 0;
    // The printer's number of the current page, from 1.
    virtual int PageNumber() const = 0;
};

// Geometry of the printed tables, in device units of the printable area.
inline constexpr int DataLinePitch = 55;
// The typeface of the printer's canvas, which the tables are printed in.
inline constexpr const char* DataTableTypeface = "Arial";
inline constexpr int DataTablePointSize = 12;

// The last usable line of a page: the printable height in lines, less 3
// lines in portrait and 6 in landscape.
int LastDataLine(int PrintableHeight, PageOrientation Orientation);

// The equation line of a fit type: "Y   = A + B*X" and so on; empty for 0.
std::string EquationText(int FitType);

// Print Data's document: the page titles (or the graph file name) of Chart,
// then one block per series of Chart in its list order, a fitted table with coefficients, R^2 and
// the equation for a series with an equation chosen, else the filled rows of
// its grid, each with a column per error the series carries
// (DataTableColumns); new pages with a "Page " heading whenever a page is full. With
// WithStatistics the statistics of each fit ("SE A = ...", adjusted R^2,
// residual SD, degrees of freedom, and chi^2 for a weighted fit) follow its
// R^2 line, a weighted fit's errors as Scaling gives them.
// Progress hears of the rows printed at every new page; when it asks to stop,
// TCancelled is thrown and the caller abandons the job.
void PrintDataTables(PrintDocument& Document, PageOrientation Orientation, const TDocument& Chart,
                     bool WithStatistics = false, ErrorScaling Scaling = ErrorScaling::Scaled,
                     TProgress* Progress = nullptr);

// The pages PrintDataTables makes of Chart on pages of that printable area,
// worked out without formatting a cell.
int DataTablePages(int PrintableWidth, int PrintableHeight, PageOrientation Orientation,
                   const TDocument& Chart, bool WithStatistics = false);

} // namespace tessel
