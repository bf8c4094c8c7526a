#pragma once

#include "file_checks.h"
#include "progress.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

class Series;
class TDocument;
class TProgress;

// The most rows a series may have, read from a data file or grown by paste
// and typing. A longer file would need gigabytes of cells, so Open refuses it
// before it creates anything.
inline constexpr int MaxDataRows = 1000000;
// The message of that limit: "Sorry the number of rows is LIMITED to 1000000."
std::string RowLimitMessage();

// Lines and widest line of a data file, counted as Open counts them: every
// token counts, number or not; blank lines count; a last line without a line
// end counts.
struct DataFileShape {
    int Lines = 0;
    int MaxTokens = 0;
};

DataFileShape CountDataText(std::string_view Text);

// The same count straight from the file, without holding it in memory. It
// stops after MaxDataRows + 1 lines: such a file is refused whatever the rest
// of it holds. False with the system's message when the file cannot be opened
// or read.
// Progress, when given, hears of the bytes read about every megabyte (of
// twice the file's size: Open reads it twice); when it asks to stop,
// TCancelled is thrown and nothing has changed.
bool CountDataFile(const std::string& FileName, DataFileShape& Shape, std::string& Error,
                   TProgress* Progress = nullptr);

// Reads the X column and one Y column per target into the targets' cells,
// row i from the i-th line that holds a value (blank lines are passed over,
// so they leave the last rows empty); a row whose line does not reach the
// target's column stays empty. A null target skips its column.
void ReadDataText(std::span<Series* const> Targets, std::string_view Text, int LineCount);

// The whole of a file; false with the system's message when it cannot be read.
bool LoadFileText(const std::string& FileName, std::string& Text, std::string& Error);

// What the window layer must carry out after reading a data file.
struct ReadDataResult {
    bool Ok = true;
    // Error box with an OK button; empty when Ok.
    std::string Message;
    // The last target must be closed, with its usual close question.
    bool CloseLastWindow = false;
};

// Reads FileName into the new series Targets (creation order, one Y column
// each, LineCount rows), names the file in the last target's FileName and in
// every target's caption, and fills their grids. When the file cannot be read
// nothing is named and no grid is filled. Redrawing is the caller's.
// The file is read whole before any target changes: a read that Progress
// stops (TCancelled) leaves them as they were.
ReadDataResult ReadDataFile(std::span<Series* const> Targets, const std::string& FileName,
                            int LineCount, TProgress* Progress = nullptr);

// The data file of a series: one line per grid row, X and Y fields of 23
// characters separated by one blank, CR LF line ends, empty cells as EmptyValue.
// Progress hears of the rows made; when it asks to stop, TCancelled is thrown.
std::string DataFileBytes(Series& S, TProgress* Progress = nullptr);

struct WriteDataResult {
    bool Ok = true;
    // The system's message naming the file; empty when Ok.
    std::string Error;
};

// Saves the series to Name, from its grid. FileName and the caption name
// Name once the file is written, and the series counts as saved unless it
// carries errors, which the file does not hold; a failed save leaves them,
// and the old file, as they were. A save stopped through Progress throws TCancelled and leaves
// the same as a failed one, no temporary file either.
WriteDataResult WriteDataFile(Series& S, const std::string& Name, TProgress* Progress = nullptr);

// What Open does with a data file of the given shape while OpenSeries series
// are open.
struct DataOpenPlan {
    // Rows of every new series.
    int Rows = 0;
    int SeriesToCreate = 0;
    bool Beep = false;
    // Error box with one OK button, shown before any series is created; empty
    // when there is nothing to say.
    std::string Message;
};

DataOpenPlan PlanDataOpen(DataFileShape Shape, int OpenSeries);

// Called for each series the reader made in the document, as soon as it is
// made: the window layer makes its view.
using SeriesView = std::function<void(Series&)>;
// Called with the plan before anything is created, so that the beep and the
// limit message come first, as they do in Open.
using DataPlanHandler = std::function<void(const DataOpenPlan&)>;

struct DataOpenResult {
    // The file could not be scanned (the system's message; a file that is not
    // a regular file or is longer than the largest data file) or its series
    // would not fit in memory ("Not enough memory to open ..."): nothing
    // created.
    std::string ScanError;
    DataOpenPlan Plan;
    // The series made in the document, in creation order.
    std::vector<Series*> Created;
    ReadDataResult Read;
};

// Open of a data file: count, plan (with the series Doc has open), read,
// then create the planned series in Doc (each shown through Show) with what
// was read. The caller sorts the series list, closes the last window when
// Read says so, and redraws. Progress as for CountDataFile: a stopped open
// has created nothing.
DataOpenResult OpenDataFile(TDocument& Doc, const std::string& FileName, const SeriesView& Show,
                            const DataPlanHandler& OnPlan = nullptr, TProgress* Progress = nullptr);

// The same for a file read once into Text (a pipe); FileName names it.
DataOpenResult OpenDataText(TDocument& Doc, std::string_view Text, const std::string& FileName,
                            const SeriesView& Show, const DataPlanHandler& OnPlan = nullptr);

// Why a fit of one Y column of a data file of Shape cannot be read into
// SeriesCount series: the row limit of Open, or too little memory of
// Limits. Empty when it can.
std::string DataFileFitProblem(DataFileShape Shape, const std::string& FileName, int SeriesCount,
                               const MemoryLimits& Limits = CurrentMemoryLimits());

// SaveData: what to do with the name chosen in the save dialog.
struct DataOverwriteCheck {
    // Write without asking.
    bool Write = false;
    // Otherwise beep and ask Question (warning, Yes and No); Yes writes, No
    // shows the dialog again.
    bool Beep = false;
    std::string Question;
};

// Exists says whether a file named Name exists. Name equal to the series'
// FileName (exactly, case included) is its own file and is overwritten
// without a question.
DataOverwriteCheck CheckDataOverwrite(const std::string& Name, const std::string& FileName,
                                      bool Exists);

// The name the save dialog proposes: FileName without its extension.
std::string ProposedDataName(const std::string& FileName);

} // namespace tessel
