#pragma once

#include "extended.h"
#include "graph_settings.h"
#include "grid_rect.h"
#include "series.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessel {

class TDocument;

// The fields of a fit that a command may change.
struct FitState {
    std::array<Extended, 7> Coef{};
    std::int32_t FitType = FitNone;
    bool FitOk = false;
    bool InDomain = true;
    FitRefusal LastRefusal = FitRefusal::None;
    bool Accurate = false;
    bool Weighted = false;
    // Shared with the fit it was taken from.
    std::shared_ptr<const FitResult> Result;
    // The series' own model (a typed equation), or none.
    std::shared_ptr<const FitModel> Model;
    friend bool operator==(const FitState& A, const FitState& B) {
        const bool SameResult =
            A.Result == B.Result || (A.Result && B.Result && *A.Result == *B.Result);
        return A.Coef == B.Coef && A.FitType == B.FitType && A.FitOk == B.FitOk &&
               A.InDomain == B.InDomain && A.LastRefusal == B.LastRefusal &&
               A.Accurate == B.Accurate && A.Weighted == B.Weighted && SameResult &&
               A.Model == B.Model;
    }
};

// What a command may change of a series besides its cells: everything but
// its number, its points (which follow the cells) and the file it belongs to
// (a save is no step, and undo does not take it back).
struct SeriesRecordState {
    std::int32_t Rows = 0;
    // The errors it carries, which decide its columns, and their headers.
    ErrorShapes Errors;
    std::vector<std::string> Headers;
    SeriesLook Look;
    bool FitPresent = false;
    FitState Fit;
    friend bool operator==(const SeriesRecordState&, const SeriesRecordState&) = default;
};

SeriesRecordState RecordStateOf(const Series& S);
void RestoreRecordState(Series& S, const SeriesRecordState& State);

// Cells of one column, stored as tightly as their kinds allow: a kind per
// cell, a value only for the cells that hold a number, a text only for the
// typed ones.
class CellColumn {
public:
    void Append(const CellContent& Content);
    std::size_t Size() const { return Kinds_.size(); }
    // Content I..: faster than At for a walk from the start.
    class Reader {
    public:
        explicit Reader(const CellColumn& Column) : Column_(Column) {}
        CellContent Next();

    private:
        const CellColumn& Column_;
        std::size_t Cell_ = 0, Value_ = 0, Text_ = 0;
    };
    std::size_t Bytes() const;

private:
    std::vector<CellKind> Kinds_;
    std::vector<Extended> Values_;
    std::vector<std::pair<std::size_t, std::string>> Texts_;
};

// The cells of one series a step changed: runs of rows of one column, each
// with what they held before and after.
struct CellRun {
    int Col = 0;
    std::int32_t FirstRow = 0;
    CellColumn Before, After;
};

struct SeriesChange {
    Series* Target = nullptr;
    SeriesRecordState Before, After;
    std::int64_t RevisionBefore = 0, RevisionAfter = 0;
    std::vector<CellRun> Cells;
};

// Tells Doc's observers what Change did to its series: its cells, its fit,
// the rest of its record, each only when it changed.
void NotifySeriesChange(TDocument& Doc, const SeriesChange& Change);

// One user command, undone and redone as a whole.
struct UndoStep {
    std::string Name;
    std::vector<SeriesChange> Series;
    // The series the command made. Undo takes them out of the document and
    // the step keeps them (Parked) until they are redone or the step goes;
    // each keeps its place in memory, so later steps still find it.
    std::vector<tessel::Series*> Made;
    std::vector<std::unique_ptr<tessel::Series>> Parked;
    std::size_t MadeBytes = 0;
    std::optional<TGraphSettings> SettingsBefore, SettingsAfter;
    std::optional<Extended> ConstantBefore, ConstantAfter;
    std::int64_t RevisionBefore = 0, RevisionAfter = 0;
    // The document's ChartRevision; the same before and after when the
    // step changed points alone.
    std::int64_t ChartRevisionBefore = 0, ChartRevisionAfter = 0;
    std::size_t Bytes() const;
};

// The undo and redo stacks of a document. A step is recorded by a
// TUndoRecorder around the command; it keeps only what the command changed.
class TUndoHistory {
public:
    static constexpr std::size_t StepLimit = 1000;
    // The steps together may hold this much; the oldest go first.
    static constexpr std::size_t ByteLimit = std::size_t(512) << 20;

    bool CanUndo() const { return !Undo_.empty(); }
    bool CanRedo() const { return !Redo_.empty(); }
    // The name of the step Undo or Redo would take back or do again.
    const std::string& UndoName() const;
    const std::string& RedoName() const;
    std::size_t UndoCount() const { return Undo_.size(); }
    std::size_t Bytes() const { return Bytes_; }
    // How many steps were recorded, undone or redone, and how often the
    // history was forgotten, since the document was made.
    std::uint64_t Recorded() const { return Recorded_; }
    std::uint64_t Moved() const { return Moved_; }
    std::uint64_t Cleared() const { return Cleared_; }

    void Clear();
    // A new step: the redo stack is dropped, the oldest steps past the limits.
    void Push(UndoStep Step);
    // Takes the top step off its stack (false when there is none); the
    // caller applies it and hands it to the other stack.
    bool PopUndo(UndoStep& Step);
    bool PopRedo(UndoStep& Step);
    void PushUndone(UndoStep Step);
    void PushRedone(UndoStep Step);
    // Whether a step to redo keeps a series taken out by its undo, and
    // dropping those steps: a series made meanwhile may take its number.
    bool RedoKeepsSeries() const;
    void ForgetRedo();
    // A redraw after the last recorded step wrote settings back (whole
    // decades, decimals): they belong to what the step made, so undo takes
    // them back and redo brings them again. Only until the step is undone.
    void AmendLastSettings(const TGraphSettings& Before, const TGraphSettings& After);

private:
    void Trim();
    std::vector<UndoStep> Undo_, Redo_;
    std::size_t Bytes_ = 0;
    std::uint64_t Recorded_ = 0, Moved_ = 0, Cleared_ = 0;
    // The top of the undo stack is the step recorded last (no undo since).
    bool LastIsNew_ = false;
};

// Records one command as one step of Doc's history: what Touched series and
// the chart settings hold when it is made, compared with what they hold when
// Commit is called (or the recorder goes). The settings are always taken: a
// redraw inside the command writes some of them back. When the step ends the
// document's observers are told what it changed, and to draw the chart again
// if DrawWhenDone was asked for.
class TUndoRecorder {
public:
    enum class Scope { SeriesOnly, WithSettings };
    // Whether the command may change cells. A command that changes only
    // series records (style, marks, title) says so, and its series' columns
    // are neither copied nor compared.
    enum class Cells { Changed, Untouched };
    TUndoRecorder(TDocument& Doc, std::string Name, std::vector<Series*> Touched,
                  Scope What = Scope::WithSettings, Cells Content = Cells::Changed);
    // A command that can change only the data cells of Touched inside Areas
    // (columns 1..3, rows from 1; parts outside the grid are ignored) and
    // the rows it adds to the series: only those cells are copied and
    // compared, with its record as always. The command must not shrink the
    // series.
    TUndoRecorder(TDocument& Doc, std::string Name, Series& Touched,
                  const std::vector<GridRect>& Areas, Scope What = Scope::WithSettings);
    ~TUndoRecorder();
    TUndoRecorder(const TUndoRecorder&) = delete;
    TUndoRecorder& operator=(const TUndoRecorder&) = delete;

    // Ends the step now; true when it changed anything and was kept. While
    // the document undoes or redoes a step, nothing is recorded.
    bool Commit();
    // The constant of column arithmetic as the command found it, when the
    // command's dialog set it before the recorder was made (with settings).
    void SetConstantBefore(Extended K) { Constant_ = K; }
    // The command's changes show on the chart as soon as it ends (also when
    // it changed nothing): the chart is drawn again before the step is
    // taken, so what the drawing writes back is part of the step.
    void DrawWhenDone(bool On = true) { Draw_ = On; }
    // The command made S (after the recorder was made): undo takes it out
    // of the document again, redo puts it back.
    void SeriesMade(Series& S) { Made_.push_back(&S); }

private:
    // A series as the command found it: its columns copied whole (a copy of
    // vectors is fast), and the texts of its typed cells; no columns for a
    // command that leaves the cells alone.
    struct Taken {
        Series* Target = nullptr;
        SeriesRecordState Record;
        std::vector<KindColumn> Kinds;
        std::vector<ValueColumn> Values;
        std::vector<std::pair<std::int32_t, CellContent>> Typed; // (col * 2^24 + row, content)
        // With areas: per column, the [first, last] row ranges of the areas
        // (sorted, apart), and in Kinds, Values and Typed only their cells,
        // range after range.
        bool Areas = false;
        std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> Ranges;
    };
    void CompareCells(Taken& T, SeriesChange& Change) const;
    void CompareAreas(Taken& T, SeriesChange& Change) const;

    TDocument& Doc_;
    std::string Name_;
    std::vector<Taken> Before_;
    std::optional<TGraphSettings> Settings_;
    std::optional<Extended> Constant_;
    std::vector<Series*> Made_;
    Cells Content_;
    bool Draw_ = false;
    bool Done_ = false;
};

} // namespace tessel
