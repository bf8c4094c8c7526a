#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace tessel {
class Series;
}

namespace tessel::ui {

class TMDIMainF;
class TSeriesForm;
class TGraphForm;

// What an open of a file came to.
enum class OpenOutcome {
    // The file's content is in the windows.
    Read,
    // The user stopped it, or memory could not hold it: the windows and the
    // chart are as they were, so Open neither forgets the history nor keeps
    // the new name.
    Cancelled,
    // The file could not be read as a whole; the user has been told why.
    Failed,
};

// The windows and commands the frame offers once their code is there. A
// missing hook leaves its menu entry out (New Data, Prefer) or its branch of
// Open without effect, so the frame never shows a command that does nothing.
struct TWindowHooks {
    // Makes the window of a series the document has just made (New Data,
    // Open); the frame sorts SeriesList afterwards. A null window leaves the
    // series without one, and the caller closes it again.
    std::function<TSeriesForm*(TMDIMainF&, Series&)> NewSeriesWindow;
    // Open of a data file, from counting its columns to reading them into
    // new series windows, the limit message and the redraw included.
    std::function<OpenOutcome(TMDIMainF&, const QString& FileName)> OpenDataFile;
    // Replaces the series windows and settings by a graph file's content.
    // The document's GraphFileName already names it.
    std::function<OpenOutcome(TMDIMainF&, const QString& FileName)> ReadGraphFile;
    // Makes the graph window for ShowGraph.
    std::function<TGraphForm*(TMDIMainF&)> NewGraphWindow;
    // File > Import Table...: a CSV or TSV table into new series windows.
    std::function<void(TMDIMainF&)> ImportTable;
    // The same for a table file already chosen (dropped on the frame, or
    // from Recent Files); false when nothing was imported.
    std::function<bool(TMDIMainF&, const QString& FileName)> ImportTableFile;
    // Paste as Table: the clipboard's table into new series windows.
    std::function<void(TMDIMainF&)> PasteTable;
    // Shows the Preferences dialog modally.
    std::function<void(TMDIMainF&)> ShowPreferences;
    // File > New Window and Open in New Window: a new frame with an empty
    // chart of its own, shown beside From and active.
    std::function<TMDIMainF*(TMDIMainF& From)> NewFrame;
    // Every frame of the program that is open, in the order they were made
    // (the Window menu's list of the others, the titles that name charts).
    std::function<std::vector<TMDIMainF*>()> Frames;
};

} // namespace tessel::ui
