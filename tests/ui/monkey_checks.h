#pragma once

#include "core/extended.h"
#include "core/series_columns.h"
#include "core/series_look.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessel {
class Series;
}

namespace tessel::ui {
class TMDIMainF;
}

namespace tessel::ui::test {

using tessel::Extended;

// The rules the program keeps between any two commands, each broken one
// as a line of text: the series list against the open windows and the
// series numbers in use, each series' fit against its style, coefficients
// and Y Fit column, the graph window against the series, the text windows,
// and no dialog or menu left open.
std::vector<std::string> CheckInvariants(const TMDIMainF& Frame);

// Everything an undo step may change, as text: the graph file of the chart
// and every cell the series windows hold, headers and Y Fit included.
std::string ChartPicture(const TMDIMainF& Frame);
// Whether a series window has its editor open (what it holds is no step yet).
bool AnyEditorOpen(const TMDIMainF& Frame);
// The steps the last monkey step recorded, undone one by one and then redone:
// undone they must give back Before, redone After. The broken rules.
std::vector<std::string> CheckUndoRedo(TMDIMainF& Frame, int Steps, const std::string& Before,
                                       const std::string& After);

// The fit explorer has just been closed with OK on series S: its choice is
// in force, the style draws the curve exactly when there is one, and the Y
// Fit column holds the fitted values of the complete points only (of those
// the fit gives a number for).
std::vector<std::string> CheckAcceptedFit(Series& S, std::int32_t Chosen);

// What a graph file keeps of one series, as its window shows it.
struct SeriesPicture {
    std::int32_t Number = 0;
    std::int32_t MaxIndex = 0;
    SeriesLook Look;
    bool Accurate = false;
    bool FitPresent = false;
    std::int32_t FitType = 0;
    // As a file writes them.
    std::array<std::string, 7> Coef;
    // Row by row: X, Y and Y Fit texts.
    std::vector<std::array<std::string, 3>> Cells;
    // Row by row: X and Y as a file gives them back (none: read as empty).
    std::vector<std::array<std::optional<Extended>, 2>> FileValues;
    std::string FitHeader;
    ErrorShapes Errors;
    // Row by row: the texts of the error columns.
    std::vector<std::vector<std::string>> ErrorCells;
};

// The series and the chart's settings (reals as a file writes them).
struct ProgramPicture {
    std::vector<SeriesPicture> Series;
    std::vector<std::string> Settings;
};

ProgramPicture PictureOf(const TMDIMainF& Frame);

// What opening a graph file saved now must show: cells as their numbers
// read back, half-typed text as 0, titles on one line, and every fitted
// series fitted again from its points.
ProgramPicture PictureAfterReopen(const TMDIMainF& Frame);

// One line per difference.
std::vector<std::string> Differences(const ProgramPicture& Expected, const ProgramPicture& Actual);

// A data file saved from Saved and opened as Opened: the same rows, each X
// and Y cell as its number read back.
std::vector<std::string> DataFileDifferences(const Series& Saved, const Series& Opened);

} // namespace tessel::ui::test
