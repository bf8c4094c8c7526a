#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessel {
class TDocument;
}

namespace tessel::batch {

struct ParsedArgs;

// The table options of convert (--delimiter, --decimal-comma, --skip,
// --x-column), which only a .csv or .tsv file takes.
bool HasTableOptions(const ParsedArgs& Args);

// Reads a CSV or TSV table into Doc as File > Import Table does with what
// it detects, the options overriding it: X from one column, one series per
// other column. Limit and unreadable-cell messages go to Err. Returns an
// exit code.
int ReadTableChart(const std::string& FileName, const ParsedArgs& Args, TDocument& Doc,
                   std::ostream& Err);

// tessel-batch export-csv FILE.gra OUT.csv: every series of the graph file
// side by side, X and Y columns headed by the series numbers.
int ExportCsvCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

} // namespace tessel::batch
