#pragma once

namespace tessel {
class Series;
}

namespace tessel::ui {

// Save Data as CSV: X, Y and Y Fit of the series with a header line, each
// value as the shortest text that reads back exactly, for spreadsheets and
// scripts. The save dialog proposes the series' file name as .csv; an
// existing file is overwritten only after the question Save Data asks.
void SaveDataCsv(Series& S);

} // namespace tessel::ui
