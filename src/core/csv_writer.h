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

// One series: "X,Y,Y Fit", then its rows at full precision.
std::string SeriesCsvBytes(const Series& S);

// Several series side by side, in the order given: "X1,Y1,X2,Y2,..." by
// their series numbers, the shorter ones padded with empty fields.
std::string SeriesTableCsvBytes(std::span<Series* const> List);

} // namespace tessel
