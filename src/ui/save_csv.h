#pragma once

#include <QString>
#include <optional>

namespace tessel {
class Series;
}

namespace tessel::ui {

// Save Data as CSV: X, Y, Y Fit and the errors of the series with a header
// line, each value as the shortest text that reads back exactly, for
// spreadsheets and scripts. The save dialog proposes the series' file name as .csv; an
// existing file is overwritten only after the question Save Data asks.
// The name of the file written; nothing when the save was given up or failed.
std::optional<QString> SaveDataCsv(Series& S);

} // namespace tessel::ui
