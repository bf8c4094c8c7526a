#pragma once

#include "extended.h"

#include <span>
#include <string>

namespace tessel {

class Series;

// CSV as spreadsheets read it: a header line, fields separated by commas,
// a point as the decimal separator, an empty cell as an empty field and
// CR LF line ends (RFC 4180). Rows after the last one that holds anything
// are left out.

// The shortest text that reads back as exactly Value (std::to_chars).
std::string CsvNumber(Extended Value);

// One series: a header of its columns' names ("X,Y,Y Fit", then the errors
// it carries: "dY", "dY-,dY+", "dX", ...), then its rows at full precision.
std::string SeriesCsvBytes(const Series& S);

// Several series side by side, in the order given: "X1,Y1,X2,Y2,..." by
// their series numbers, each followed by the errors it carries, headed as
// in its window ("X1,Y1,dY1,X2,Y2,dY2-,dY2+,dX2"); the shorter ones padded
// with empty fields.
std::string SeriesTableCsvBytes(std::span<Series* const> List);

} // namespace tessel
