#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {
class TDocument;
}

namespace tessel::batch {

struct ParsedArgs;

// The table options of convert and fit (--delimiter, --decimal-comma,
// --skip, --x-column, and convert's --columns), which only a .csv or .tsv
// file takes.
bool HasTableOptions(const ParsedArgs& Args);

// Whether FileName is a table by its extension (.csv or .tsv, in any case).
bool IsTableFile(const std::string& FileName);

// Reads a CSV or TSV table into Doc as File > Import Table does with what
// it detects, the options overriding it: X from one column, one series per
// other column in column order, but for the columns whose names make them
// errors of the Y column before them; --columns gives every column its
// role instead. Limit and left-empty messages go to Err, usage errors name
// Command. Returns an exit code.
int ReadTableChart(std::string_view Command, const std::string& FileName, const ParsedArgs& Args,
                   TDocument& Doc, std::ostream& Err);

// tessel-batch export-csv FILE.gra OUT.csv: every series of the graph file
// side by side, X and Y columns headed by the series numbers.
int ExportCsvCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

} // namespace tessel::batch
