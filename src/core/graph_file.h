#pragma once

#include "file_checks.h"
#include "progress.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

class Series;
class TDocument;
class TProgress;

// Readers refuse files that declare more rows than this for one series.
inline constexpr int MaxGraphFileRows = 1000000;

// The caption of the graph window for the document's GraphFileName: "Graph"
// for "NoName.gra", else "Graph   -   " and the file name (after the last
// "/") in upper case.
std::string GraphCaption(const TDocument& Doc);

struct GraphWriteResult {
    bool Ok = false;
    std::string Error; // the system's message naming the file, when Ok is false
};

// The bytes of a graph file of the document's series (in its list order) and
// its chart settings, the points straight from each series's grid.
// Progress hears of the bytes made; when it asks to stop, TCancelled is thrown.
std::string GraphFileText(const TDocument& Doc, TProgress* Progress = nullptr);

// Save Graph's writer: the file is replaced atomically, and only then
// GraphFileName := FileName, so a failed save leaves any old file and
// GraphFileName as they were. On success the caller sets the graph window's
// caption (GraphCaption) and redraws. A save stopped through Progress throws
// TCancelled and leaves the same as a failed one, no temporary file either.
GraphWriteResult WriteGraphFile(TDocument& Doc, const std::string& FileName,
                                TProgress* Progress = nullptr);

// Called for each series the reader made in the document, in file order,
// once the file is read (so a read that is stopped shows none): the window
// layer makes its view. False ends the reading there as a failure: that
// series and those after it are closed again and the settings stay as they
// were.
using GraphSeriesView = std::function<bool(Series&)>;

struct GraphReadResult {
    bool Ok = false;
    // "The file " + GraphFileName + " has an incompatible format." on failure;
    // the caller shows it in an error box (one OK) and reports the open failed.
    std::string Message;
    // "The file " + GraphFileName + " ends early: some values are missing."
    // when the file was read but ended before its last value: the rows it
    // lacks are empty and the values it lacks read as 0 (texts as empty).
    // The caller tells the user after the open.
    std::string Notice;
    // Every series the reader created, in file order. They stay open whether
    // or not the read succeeded, but for one its view refused, which is
    // closed again and not listed.
    std::vector<Series*> Created;
};

// Open's reader for a graph file. The caller has closed the series windows;
// after a good read it sorts SeriesList, shows the graph and tiles. Settings
// read before a failure keep their new values.
// The file is read as it streams in, never held whole. Progress, when given,
// hears of the bytes read about every megabyte; when it asks to stop, the
// document is put back as it was before the call (no series, the settings
// and GraphFileName as they were) and TCancelled is thrown.
// A caller that has made the check of GraphFileOpenProblem itself (Open
// does, before it asks about the open windows) passes what it found as
// Checked, and the file is not counted again unless it has changed since.
GraphReadResult ReadGraphFile(TDocument& Doc, const std::string& FileName,
                              const GraphSeriesView& Show = nullptr, TProgress* Progress = nullptr,
                              const std::optional<CheckedGraphFile>& Checked = std::nullopt);

// The same for a file's contents already in memory (GraphFileName is left as
// it is and names the file in the message).
GraphReadResult ReadGraphText(TDocument& Doc, std::string_view Text,
                              const GraphSeriesView& Show = nullptr, TProgress* Progress = nullptr);

} // namespace tessel
