#pragma once

#include "extended.h"
#include "file_checks.h"
#include "graph_settings.h"
#include "preferences.h"
#include "series_numbers.h"
#include "undo_history.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessel {

class Series;
class TDocument;

// What a notice of the document says changed. Every change of the chart is
// told: by the recorder of the command that made it, by the document for an
// undo or redo, a new or a closed series, by the reader that filled a series.
enum class DocumentChange {
    Cells,         // the cells (and so the points) of a series, its row count included
    Fit,           // a series' fit: equation, coefficients, whether it is shown
    Record,        // a series' style, marks, title, headers, file name or caption
    SeriesAdded,   // a series was made
    SeriesRemoved, // a series left the list; it is destroyed after the notice
    Settings,      // the chart settings or the constant of column arithmetic
    History,       // a step was recorded, undone or redone, or the chart saved:
                   // menus and unsaved marks
    Redraw,        // a command is done whose changes show on the chart at once;
                   // a change without it leaves the picture as it is
};

// Told of every change of the document. Series is the series concerned,
// null for the chart.
class TDocumentObserver {
public:
    virtual ~TDocumentObserver() = default;
    virtual void DocumentChanged(DocumentChange What, Series* S) = 0;
};

// Closes a series of a document when dropped: for code that makes a series
// for a while (a command of the batch tool, a scratch copy).
struct SeriesCloser {
    TDocument* Doc = nullptr;
    void operator()(Series* S) const;
};
using SeriesHandle = std::unique_ptr<Series, SeriesCloser>;

// One chart: its settings, the preferences in force, the file it belongs to,
// the constant of column arithmetic and its series. The document owns the
// series; the windows of the program are views of them. Every series knows
// its document, so code given a series reaches the chart's settings.
class TDocument {
public:
    TDocument();
    ~TDocument();
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;

    TGraphSettings GraphSettings;
    // Rows of a new, empty series (1..MaxDataIndexLimit).
    std::int32_t MaxDataIndex = 10;
    // Width factor of bars (1..BarWidthLimit).
    std::int32_t BarWidth = 1;
    // The preferences a failed save left out of their file, tried again when
    // Preferences is confirmed without a change.
    std::optional<UnsavedPreferences> PreferencesNotSaved;
    // The graph file the chart belongs to.
    std::string GraphFileName = NoNameGraph;
    // The chart's beep, for what the core refuses: the program sounds the
    // platform's, tests count them, an empty handler is silent.
    std::function<void()> BeepHandler;
    void Beep() const {
        if (BeepHandler) BeepHandler();
    }
    // The constant of column arithmetic and the last column command chosen.
    Extended ConstantK = 0;
    std::int32_t MathOp = 0;
    // The memory the chart's files are opened against: the machine's as it
    // is at each open, unless limits are set (a test's smaller machine).
    std::optional<MemoryLimits> SetMemoryLimits;
    MemoryLimits OpenMemoryLimits() const {
        return SetMemoryLimits ? *SetMemoryLimits : CurrentMemoryLimits();
    }

    // Series numbers in use, indexed 1..22; slot 22 is never handed out.
    std::array<bool, MaxSeries + 2> SeriesSlotUsed{};

    // The series in list order: the order of creation until SortSeriesList
    // puts them in series-number order.
    const std::vector<Series*>& SeriesList() const { return List_; }
    // A new series of Rows rows with the lowest free number (a beep and 7777,
    // marking no slot, when all 21 are taken) and the default print colour.
    Series& NewSeries(std::int32_t Rows);
    // A new series with the number Number (marked used when it is 1..22),
    // as a graph file asks for it; its print colour code starts at 0.
    Series& NewSeriesNumbered(std::int32_t Rows, std::int32_t Number);
    // The same, closed again when the handle is dropped.
    SeriesHandle MakeSeries(std::int32_t Rows);
    SeriesHandle MakeSeriesNumbered(std::int32_t Rows, std::int32_t Number);
    // Removes S from the list, frees its number, tells the observers and
    // destroys it.
    void CloseSeries(Series& S);
    void SortSeriesList();
    // Takes every series of From, in its list order, with its number and all
    // it holds: work done on a document of its own (a file read that may be
    // stopped) becomes this one's. False, and nothing taken, when one of
    // the numbers is in use here.
    bool AdoptSeries(TDocument& From);

    // Undo and redo of the user's commands (TUndoRecorder records them).
    // Closing a series, opening a file and Clear All forget them.
    TUndoHistory History;
    // Takes back the last step / does the step taken back again: cells,
    // records and settings as they were, every observer told, the chart
    // drawn again. False when there is none.
    bool Undo();
    bool Redo();
    // The chart's revision: a new number with every recorded step, the old
    // one back when it is undone; SavedRevision is the one last saved to or
    // read from a graph file.
    std::int64_t Revision = 0;
    std::int64_t SavedRevision = 0;
    bool ChangedSinceSaved() const { return Revision != SavedRevision; }
    // The same for what only a graph file keeps: the chart's settings, the
    // constant and the series' looks (style, marks, title, headers, fit),
    // but not their points, which a data file keeps as well.
    std::int64_t ChartRevision = 0;
    std::int64_t ChartSavedRevision = 0;
    bool ChartChangedSinceSaved() const { return ChartRevision != ChartSavedRevision; }
    // Forgets every step (a file opened, Clear All), and marks the chart as
    // saved (a graph file read); the observers are told.
    void ForgetHistory();
    void MarkSaved();
    // True while a step is being undone or redone.
    bool Applying() const { return Applying_; }
    // While a recorder is open its command is under way: what a redraw writes
    // back then is the recorder's to take, not the last step's.
    void BeginRecording() { ++Recording_; }
    void EndRecording() { --Recording_; }
    bool Recording() const { return Recording_ > 0; }
    std::int64_t NextRevision() { return ++LastRevision_; }
    // A grid stamp no series of this document has had (Series::GridStamp);
    // series of several threads may take them at once.
    std::uint64_t NextGridStamp() { return ++LastGridStamp_; }

    void AddObserver(TDocumentObserver* Observer);
    void RemoveObserver(TDocumentObserver* Observer);
    void Notify(DocumentChange What, Series* S);

    // The lowest free number, marked used; with none free a beep and 7777.
    std::int32_t AllocateSeriesNumber();
    void ReleaseSeriesNumber(std::int32_t Number);

    // Every field of GraphSettings back to its default except LogFormatExp.
    // MaxDataIndex, BarWidth, ConstantK and GraphFileName are left alone.
    void ResetGraphSettings();

private:
    Series& Listed(Series& S);
    // A series made outside undo and redo may take the number of one that
    // a step to redo keeps: such steps go.
    void BeforeNewSeries();
    // Undo of a step that made S: S leaves the list and the document (its
    // number free again), and the step keeps it; redo gives it back.
    std::unique_ptr<Series> ParkSeries(Series& S);
    void UnparkSeries(std::unique_ptr<Series> S);
    void Apply(UndoStep& Step, bool Forward);

    std::vector<std::unique_ptr<Series>> Owned_;
    std::vector<TDocumentObserver*> Observers_;
    std::int64_t LastRevision_ = 0;
    std::atomic<std::uint64_t> LastGridStamp_{0};
    bool Applying_ = false;
    int Recording_ = 0;
    std::vector<Series*> List_;
};

} // namespace tessel
