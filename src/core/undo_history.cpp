/*
 * Records commands as undo steps by comparing the state before with the state after. A recorder
 * copies series records, cells and settings when it is made; Commit compares them with the
 * document, gives out new revision numbers, notifies observers and pushes the step. The history
 * keeps two stacks and one byte total that covers both. A step popped from one stack is meant to
 * be pushed on the other, and a new step empties the redo stack.
 */
#include "undo_history.h"

#include "document.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tessel {

namespace {

// The runs of changed rows of one column, as they were and as they are.
template <class WasCell, class NowCell>
void AddCellRuns(int Col, const std::vector<std::pair<std::int32_t, std::int32_t>>& Runs,
                 const WasCell& Was, const NowCell& Now, SeriesChange& Change) {
    for (const auto& [First, Last] : Runs) {
        CellRun Run;
        Run.Col = Col;
        Run.FirstRow = First;
        for (std::int32_t Row = First; Row <= Last; ++Row) {
            Run.Before.Append(Was(Row));
            Run.After.Append(Now(Row));
        }
        Change.Cells.push_back(std::move(Run));
    }
}

// The braces fill FitState by position, so this list must keep the order in which the struct
// declares its fields. A field added here also needs a line in RestoreFit.
FitState FitStateOf(const TFitObj& F) {
    return {F.Coef,     F.FitType,  F.FitOk,          F.InDomain,  F.LastRefusal,
            F.Accurate, F.Weighted, F.SharedResult(), F.OwnModel()};
}

void RestoreFit(TFitObj& F, const FitState& State) {
    F.Coef = State.Coef;
    F.FitType = State.FitType;
    F.FitOk = State.FitOk;
    F.InDomain = State.InDomain;
    F.LastRefusal = State.LastRefusal;
    F.Accurate = State.Accurate;
    F.Weighted = State.Weighted;
    F.RestoreResult(State.Result);
    F.SetModel(State.Model);
}

// Typed cells are compared by text alone; their values play no part.
bool SameContent(const CellContent& A, const CellContent& B) {
    if (A.Kind != B.Kind) return false;
    switch (A.Kind) {
    case CellKind::Empty:
        return true;
    case CellKind::Number:
        return SameValueBits(A.Value, B.Value);
    default:
        return A.Text == B.Text;
    }
}

// Rows closer than this are kept in one run: a run costs more than a few
// unchanged cells stored with it.
constexpr std::int32_t RunGap = 8;

// UndoName and RedoName return references, so with an empty stack they need a string that outlives
// the call.
const std::string NoName;

} // namespace

SeriesRecordState RecordStateOf(const Series& S) {
    SeriesRecordState State;
    State.Rows = S.MaxIndex;
    State.Errors = S.Errors();
    // The index column gets an empty header as a placeholder, so that a position in Headers equals
    // the column number.
    for (int Col = 0; Col < S.ColumnCount(); ++Col)
        State.Headers.push_back(Col == Series::ColIndex ? std::string() : S.Cell(Col, 0));
    State.Look = S.Look;
    State.FitPresent = S.FitPresent;
    State.Fit = FitStateOf(S.FitObj);
    return State;
}

void RestoreRecordState(Series& S, const SeriesRecordState& State) {
    // Rows and error shapes come before the headers: the errors decide which columns exist, and
    // the loop below runs over the columns the series has by then.
    if (S.MaxIndex != State.Rows) S.SetRowCount(State.Rows);
    S.SetErrorShapes(State.Errors);
    for (int Col = Series::ColX; Col < S.ColumnCount() && std::size_t(Col) < State.Headers.size();
         ++Col)
        S.SetCell(Col, 0, State.Headers[std::size_t(Col)]);
    S.Look = State.Look;
    S.FitPresent = State.FitPresent;
    RestoreFit(S.FitObj, State.Fit);
}

// ---- CellColumn ----------------------------------------------------------------

void CellColumn::Append(const CellContent& Content) {
    // The kind goes in first, so Kinds_.size() - 1 is the index of this cell. An empty cell, a
    // number and a typed cell leave three kinds, two values and one text with index 2.
    Kinds_.push_back(Content.Kind);
    if (Content.Kind == CellKind::Number) Values_.push_back(Content.Value);
    if (Content.Kind == CellKind::Typed) {
        Values_.push_back(Content.Value);
        Texts_.emplace_back(Kinds_.size() - 1, Content.Text);
    }
}

// Walks the three vectors with a cursor each. It relies on Append having stored a value for every
// kind but Empty, and checks no bounds, so it may be called at most Size() times.
CellContent CellColumn::Reader::Next() {
    CellContent C;
    C.Kind = Column_.Kinds_[Cell_];
    if (C.Kind != CellKind::Empty) C.Value = Column_.Values_[Value_++];
    if (C.Kind == CellKind::Typed) C.Text = Column_.Texts_[Text_++].second;
    ++Cell_;
    return C;
}

std::size_t CellColumn::Bytes() const {
    // Capacities are counted rather than sizes, since that is the memory the vectors hold.
    std::size_t Bytes = Kinds_.capacity() + Values_.capacity() * sizeof(Extended) +
                        Texts_.capacity() * sizeof(Texts_[0]);
    for (const auto& T : Texts_)
        Bytes += T.second.capacity();
    return Bytes;
}

// ---- The history ---------------------------------------------------------------

std::size_t UndoStep::Bytes() const {
    // The history adds this figure when a step is pushed and works it out again to subtract it
    // when the step is dropped, so it must not change in between. MadeBytes stands for the made
    // series whether or not they are parked at the moment.
    std::size_t Total = sizeof(UndoStep) + Name.size() + MadeBytes;
    for (const SeriesChange& C : Series) {
        Total += sizeof(SeriesChange);
        for (const CellRun& R : C.Cells)
            Total += sizeof(CellRun) + R.Before.Bytes() + R.After.Bytes();
    }
    return Total;
}

const std::string& TUndoHistory::UndoName() const {
    return Undo_.empty() ? NoName : Undo_.back().Name;
}

const std::string& TUndoHistory::RedoName() const {
    return Redo_.empty() ? NoName : Redo_.back().Name;
}

void TUndoHistory::Clear() {
    // Counted only when there was something to forget; clearing an empty history leaves the
    // counter as it is.
    if (!Undo_.empty() || !Redo_.empty()) ++Cleared_;
    LastIsNew_ = false;
    Undo_.clear();
    Redo_.clear();
    Bytes_ = 0;
}

bool TUndoHistory::RedoKeepsSeries() const {
    return std::any_of(Redo_.begin(), Redo_.end(),
                       [](const UndoStep& Step) { return !Step.Parked.empty(); });
}

// The sizes are subtracted while the steps still exist. Clearing the stack also destroys the
// series parked in them.
void TUndoHistory::ForgetRedo() {
    for (const UndoStep& Gone : Redo_)
        Bytes_ -= Gone.Bytes();
    Redo_.clear();
}

void TUndoHistory::Push(UndoStep Step) {
    for (const UndoStep& Gone : Redo_)
        Bytes_ -= Gone.Bytes();
    Redo_.clear();
    // The size is taken before the move below empties Step.
    Bytes_ += Step.Bytes();
    Undo_.push_back(std::move(Step));
    ++Recorded_;
    LastIsNew_ = true;
    Trim();
}

// Called by Push once the redo stack is empty, so Bytes_ then counts undo steps alone. The newest
// step stays even if it exceeds ByteLimit by itself, because the loop stops with one step left.
// With 1001 small steps Drop ends at 1, and the dropped steps are erased in one go.
void TUndoHistory::Trim() {
    std::size_t Drop = 0;
    std::size_t Held = Bytes_;
    while (Drop + 1 < Undo_.size() && (Undo_.size() - Drop > StepLimit || Held > ByteLimit)) {
        Held -= Undo_[Drop].Bytes();
        ++Drop;
    }
    if (Drop == 0) return;
    Undo_.erase(Undo_.begin(), Undo_.begin() + std::ptrdiff_t(Drop));
    Bytes_ = Held;
}

// Bytes_ stays as it is because the step is expected back through PushUndone. PopRedo and
// PushRedone work the same way, so moving a step never alters the total and needs no trimming.
bool TUndoHistory::PopUndo(UndoStep& Step) {
    if (Undo_.empty()) return false;
    Step = std::move(Undo_.back());
    Undo_.pop_back();
    return true;
}

bool TUndoHistory::PopRedo(UndoStep& Step) {
    if (Redo_.empty()) return false;
    Step = std::move(Redo_.back());
    Redo_.pop_back();
    return true;
}

void TUndoHistory::PushUndone(UndoStep Step) {
    ++Moved_;
    LastIsNew_ = false;
    Redo_.push_back(std::move(Step));
}

void TUndoHistory::PushRedone(UndoStep Step) {
    ++Moved_;
    LastIsNew_ = false;
    Undo_.push_back(std::move(Step));
}

void TUndoHistory::AmendLastSettings(const TGraphSettings& Before, const TGraphSettings& After) {
    // After an undo or redo the top step is no longer the one just recorded, and settings written
    // back then must not be added to it.
    if (!LastIsNew_ || Undo_.empty() || Before == After) return;
    UndoStep& Last = Undo_.back();
    // A Before the step already has is older and is kept. If the command took a limit from 10 to
    // 12 and the redraw makes it 20, the step goes from 10 to 20.
    if (!Last.SettingsBefore) Last.SettingsBefore = Before;
    Last.SettingsAfter = After;
}

// ---- Notices -------------------------------------------------------------------

void NotifySeriesChange(TDocument& Doc, const SeriesChange& Change) {
    // The tests treat both states alike, so the same notices fit a change that is made, undone or
    // redone.
    const SeriesRecordState& A = Change.Before;
    const SeriesRecordState& B = Change.After;
    if (!Change.Cells.empty() || A.Rows != B.Rows) Doc.Notify(DocumentChange::Cells, Change.Target);
    if (A.Fit != B.Fit || A.FitPresent != B.FitPresent)
        Doc.Notify(DocumentChange::Fit, Change.Target);
    if (A.Headers != B.Headers || A.Look != B.Look)
        Doc.Notify(DocumentChange::Record, Change.Target);
}

// ---- Recording -----------------------------------------------------------------

TUndoRecorder::TUndoRecorder(TDocument& Doc, std::string Name, std::vector<Series*> Touched,
                             Scope What, Cells Content)
    : Doc_(Doc), Name_(std::move(Name)), Content_(Content) {
    // A series listed twice must be taken once, or its change would enter the step twice. Sorting
    // brings equal pointers together for unique; null entries are skipped below.
    std::sort(Touched.begin(), Touched.end());
    Touched.erase(std::unique(Touched.begin(), Touched.end()), Touched.end());
    for (Series* S : Touched) {
        if (S == nullptr) continue;
        Taken T;
        T.Target = S;
        T.Record = RecordStateOf(*S);
        if (Content == Cells::Changed) {
            T.Kinds.resize(S->Columns().size());
            T.Values.resize(S->Columns().size());
        }
        for (int Col = Series::ColX; Content == Cells::Changed && Col < S->ColumnCount(); ++Col) {
            // Column Col is kept in slot Col - 1, as the index column is not copied.
            T.Kinds[std::size_t(Col - 1)] = S->ColumnKinds(Col);
            T.Values[std::size_t(Col - 1)] = S->ColumnValues(Col);
            const KindColumn& Kinds = T.Kinds[std::size_t(Col - 1)];
            // Only typed cells need their text kept apart. Column 2, row 5 gets the key 2 *
            // 16777216 + 5 = 33554437; keys stay distinct while row numbers are below 2^24.
            for (std::size_t R = 0; R < Kinds.size(); ++R)
                if (Kinds[R] == CellKind::Typed)
                    T.Typed.emplace_back(Col * (1 << 24) + std::int32_t(R + 1),
                                         S->Content(Col, std::int32_t(R + 1)));
        }
        Before_.push_back(std::move(T));
    }
    // Without settings both optionals stay empty, and Commit then skips their comparison.
    if (What == Scope::WithSettings) {
        Settings_ = Doc.GraphSettings;
        Constant_ = Doc.ConstantK;
    }
    // Comes last, so that an exception while copying, after which no destructor runs, leaves no
    // recording open. Commit holds the matching EndRecording.
    Doc.BeginRecording();
}

TUndoRecorder::TUndoRecorder(TDocument& Doc, std::string Name, Series& Touched,
                             const std::vector<GridRect>& Areas, Scope What)
    : Doc_(Doc), Name_(std::move(Name)), Content_(Cells::Changed) {
    Taken T;
    T.Target = &Touched;
    T.Record = RecordStateOf(Touched);
    T.Areas = true;
    T.Kinds.resize(Touched.Columns().size());
    T.Values.resize(Touched.Columns().size());
    T.Ranges.resize(Touched.Columns().size());
    for (int Col = Series::ColX; Col < Touched.ColumnCount(); ++Col) {
        const std::size_t C = std::size_t(Col - 1);
        auto& Ranges = T.Ranges[C];
        for (const GridRect& A : Areas) {
            // Rows past the series' end are the rows the command adds,
            // compared at the end in any case.
            const std::int32_t Top = std::max(A.Top, 1),
                               Bottom = std::min(A.Bottom, Touched.MaxIndex);
            // Rows are clipped to the grid: an area over rows 0 to 12 of a series with 10 rows
            // gives the range 1 to 10.
            if (Col >= A.Left && Col <= A.Right && Top <= Bottom) Ranges.emplace_back(Top, Bottom);
        }
        // Overlapping or touching ranges are merged so that each row is kept once and rows ascend.
        // Ranges 1-4, 3-6, 7-9 and 12-15 become 1-9 and 12-15.
        std::sort(Ranges.begin(), Ranges.end());
        std::vector<std::pair<std::int32_t, std::int32_t>> Apart;
        for (const auto& R : Ranges) {
            if (!Apart.empty() && R.first <= Apart.back().second + 1)
                Apart.back().second = std::max(Apart.back().second, R.second);
            else
                Apart.push_back(R);
        }
        Ranges = std::move(Apart);
        const KindColumn& Kinds = Touched.ColumnKinds(Col);
        const ValueColumn& Values = Touched.ColumnValues(Col);
        for (const auto& [First, Last] : Ranges) {
            if (Kinds.empty()) {
                // A column without cells: the area's cells are all empty.
                T.Kinds[C].insert(T.Kinds[C].end(), std::size_t(Last - First + 1), CellKind::Empty);
                // Values are filled in step with kinds, so one offset finds a cell in both.
                T.Values[C].insert(T.Values[C].end(), std::size_t(Last - First + 1), Extended(0));
                continue;
            }
            // Row numbers start at 1 and the end iterator is exclusive: rows 3 to 5 are copied
            // from indexes 2 to 4.
            T.Kinds[C].insert(T.Kinds[C].end(), Kinds.begin() + (First - 1), Kinds.begin() + Last);
            T.Values[C].insert(T.Values[C].end(), Values.begin() + (First - 1),
                               Values.begin() + Last);
            for (std::int32_t Row = First; Row <= Last; ++Row)
                if (Kinds[std::size_t(Row - 1)] == CellKind::Typed)
                    T.Typed.emplace_back(Col * (1 << 24) + Row, Touched.Content(Col, Row));
        }
    }
    Before_.push_back(std::move(T));
    if (What == Scope::WithSettings) {
        Settings_ = Doc.GraphSettings;
        Constant_ = Doc.ConstantK;
    }
    Doc.BeginRecording();
}

TUndoRecorder::~TUndoRecorder() {
    // Does nothing after an explicit Commit. When the scope is left early, even by an exception,
    // what the command changed so far still becomes a step.
    Commit();
}

void TUndoRecorder::CompareCells(Taken& T, SeriesChange& Change) const {
    Series& S = *T.Target;
    // The larger count is used so that rows the command removed are compared with empty cells and
    // their contents are kept.
    const std::int32_t Rows = std::max(Change.Before.Rows, Change.After.Rows);
    // Columns the command added or took away compare with empty ones.
    const int Columns = std::max(int(T.Kinds.size()) + 1, S.ColumnCount());
    T.Kinds.resize(std::size_t(Columns - 1));
    T.Values.resize(std::size_t(Columns - 1));
    for (int Col = Series::ColX; Col < Columns; ++Col) {
        const KindColumn& OldKinds = T.Kinds[std::size_t(Col - 1)];
        const ValueColumn& OldValues = T.Values[std::size_t(Col - 1)];
        const KindColumn& NewKinds = S.ColumnKinds(Col);
        const ValueColumn& NewValues = S.ColumnValues(Col);
        auto Was = [&](std::int32_t Row) {
            const std::size_t R = std::size_t(Row - 1);
            // A row added by the command, or a column that held no cells, has nothing kept and
            // counts as empty.
            if (R >= OldKinds.size()) return CellContent{};
            CellContent C{OldKinds[R], OldValues[R], {}};
            if (C.Kind == CellKind::Empty) C.Value = 0;
            if (C.Kind == CellKind::Typed)
                for (const auto& [Key, Content] : T.Typed)
                    if (Key == Col * (1 << 24) + Row) C.Text = Content.Text;
            return C;
        };
        auto Now = [&S, Col](std::int32_t Row) {
            // The series may have fewer rows or columns than before, and what is gone reads as
            // empty.
            return Row <= S.MaxIndex && Col < S.ColumnCount() ? S.Content(Col, Row) : CellContent{};
        };
        // Compares the raw kinds and values and builds whole cells only when both are typed, which
        // keeps the pass over unchanged cells cheap. Once both kinds are Number, R lies within
        // both columns, because a row past either end counts as Empty.
        auto Same = [&](std::int32_t Row) {
            const std::size_t R = std::size_t(Row - 1);
            const CellKind A = R < OldKinds.size() ? OldKinds[R] : CellKind::Empty;
            const CellKind B = R < NewKinds.size() ? NewKinds[R] : CellKind::Empty;
            if (A != B) return false;
            if (A == CellKind::Empty) return true;
            if (A == CellKind::Number) return SameValueBits(OldValues[R], NewValues[R]);
            return SameContent(Was(Row), Now(Row));
        };
        // Rows changed, as [First, Last] runs.
        std::vector<std::pair<std::int32_t, std::int32_t>> Runs;
        for (std::int32_t Row = 1; Row <= Rows; ++Row) {
            if (Same(Row)) continue;
            // With changes in rows 3, 11 and 20, row 11 is 8 away and extends the first run to
            // 3-11, while row 20 is 9 away and starts a new one.
            if (!Runs.empty() && Row - Runs.back().second <= RunGap)
                Runs.back().second = Row;
            else
                Runs.emplace_back(Row, Row);
        }
        AddCellRuns(Col, Runs, Was, Now, Change);
    }
}

void TUndoRecorder::CompareAreas(Taken& T, SeriesChange& Change) const {
    Series& S = *T.Target;
    const std::int32_t OldRows = Change.Before.Rows, NewRows = Change.After.Rows;
    // Only columns that existed before the command and still exist are compared.
    const int Columns = std::min(int(T.Ranges.size()) + 1, S.ColumnCount());
    for (int Col = Series::ColX; Col < Columns; ++Col) {
        const std::size_t C = std::size_t(Col - 1);
        const auto& Ranges = T.Ranges[C];
        const KindColumn& OldKinds = T.Kinds[C];
        const ValueColumn& OldValues = T.Values[C];
        const KindColumn& NewKinds = S.ColumnKinds(Col);
        const ValueColumn& NewValues = S.ColumnValues(Col);
        auto Now = [&S, Col](std::int32_t Row) {
            return Row <= S.MaxIndex ? S.Content(Col, Row) : CellContent{};
        };
        // Where a row's cell is kept, or -1 for a row outside the areas.
        auto Kept = [&Ranges](std::int32_t Row) {
            // Offset counts the cells of the ranges passed so far. With ranges 1-3 and 8-10, row 9
            // is kept at 3 + 1 = 4, and row 5 gives -1.
            std::ptrdiff_t Offset = 0;
            for (const auto& [First, Last] : Ranges) {
                if (Row >= First && Row <= Last) return Offset + (Row - First);
                Offset += Last - First + 1;
            }
            return std::ptrdiff_t(-1);
        };
        // A cell outside the areas is as the command found it, and a row
        // the command added was empty.
        auto Was = [&](std::int32_t Row) {
            const std::ptrdiff_t I = Kept(Row);
            // Such rows are asked for because a run may bridge the gap between two areas: changes
            // in rows 3 and 8 form one run that includes rows 4 to 7.
            if (I < 0) return Row > OldRows ? CellContent{} : Now(Row);
            CellContent Cell{OldKinds[std::size_t(I)], OldValues[std::size_t(I)], {}};
            if (Cell.Kind == CellKind::Empty) Cell.Value = 0;
            if (Cell.Kind == CellKind::Typed)
                for (const auto& [Key, Content] : T.Typed)
                    if (Key == Col * (1 << 24) + Row) Cell.Text = Content.Text;
            return Cell;
        };
        // Rows changed, as [First, Last] runs.
        std::vector<std::pair<std::int32_t, std::int32_t>> Runs;
        // Rows must arrive in ascending order, as only the last run is looked at. The sorted
        // ranges followed by the added rows ensure this.
        auto Changed = [&Runs](std::int32_t Row) {
            if (!Runs.empty() && Row - Runs.back().second <= RunGap)
                Runs.back().second = Row;
            else
                Runs.emplace_back(Row, Row);
        };
        std::size_t I = 0;
        for (const auto& [First, Last] : Ranges)
            for (std::int32_t Row = First; Row <= Last; ++Row, ++I) {
                const std::size_t R = std::size_t(Row - 1);
                const CellKind A = OldKinds[I];
                const CellKind B = R < NewKinds.size() ? NewKinds[R] : CellKind::Empty;
                if (A != B)
                    Changed(Row);
                else if (A == CellKind::Number && !SameValueBits(OldValues[I], NewValues[R]))
                    Changed(Row);
                else if (A == CellKind::Typed && !SameContent(Was(Row), Now(Row)))
                    Changed(Row);
            }
        // The ranges were clipped to the old row count, so no row is visited twice. An added row
        // began empty, and any content in it is a change.
        for (std::int32_t Row = OldRows + 1; Row <= NewRows; ++Row)
            if (S.DataCellKind(Col, Row) != CellKind::Empty) Changed(Row);
        AddCellRuns(Col, Runs, Was, Now, Change);
    }
}

namespace {

// Whether a step changed a series' look: more than its points and row
// count, which a data file keeps too.
bool ChangesLooks(const UndoStep& Step) {
    return std::any_of(Step.Series.begin(), Step.Series.end(), [](const SeriesChange& Change) {
        // The row counts are made equal and the rest of the record compared, so a change of fit,
        // headers or errors counts as well as one of the look. Cell runs are not considered.
        SeriesRecordState Before = Change.Before;
        Before.Rows = Change.After.Rows;
        return !(Before == Change.After);
    });
}

} // namespace

bool TUndoRecorder::Commit() {
    if (Done_) return false;
    // Set before any work, so a second call, such as the destructor's, finds the step finished
    // even if nothing was kept.
    Done_ = true;
    // What the drawing writes back follows from the rest: drawn again, the
    // chart gives it again. Only what the command set itself counts as a
    // change of the chart's settings.
    const bool CommandSetSettings = (Settings_ && !(*Settings_ == Doc_.GraphSettings)) ||
                                    (Constant_ && !SameValueBits(*Constant_, Doc_.ConstantK));
    // The drawing's write-back is taken while the command still records.
    if (Draw_ && !Doc_.Applying()) Doc_.Notify(DocumentChange::Redraw, nullptr);
    // Runs before the test below, so the BeginRecording of the constructor is matched even when
    // the document is applying a step.
    Doc_.EndRecording();
    if (Doc_.Applying()) return false;
    UndoStep Step;
    Step.Name = Name_;
    for (Taken& T : Before_) {
        Series& S = *T.Target;
        SeriesChange Change;
        Change.Target = &S;
        Change.Before = std::move(T.Record);
        // Both records must be in place before the cells are compared, since the comparisons take
        // their row counts from Change.
        Change.After = RecordStateOf(S);
        if (T.Areas)
            CompareAreas(T, Change);
        else if (Content_ == Cells::Changed)
            CompareCells(T, Change);
        // An unchanged series is left out and keeps its revision number.
        if (Change.Cells.empty() && Change.Before == Change.After) continue;
        Change.RevisionBefore = S.Revision;
        S.Revision = Change.RevisionAfter = Doc_.NextRevision();
        Step.Series.push_back(std::move(Change));
    }
    // Compared again after the redraw, so the step includes what the drawing wrote back;
    // CommandSetSettings was worked out before it.
    if (Settings_ && !(*Settings_ == Doc_.GraphSettings)) {
        Step.SettingsBefore = std::move(Settings_);
        Step.SettingsAfter = Doc_.GraphSettings;
    }
    if (Constant_ && !SameValueBits(*Constant_, Doc_.ConstantK)) {
        Step.ConstantBefore = Constant_;
        Step.ConstantAfter = Doc_.ConstantK;
    }
    for (Series* S : Made_) {
        Step.Made.push_back(S);
        // An estimate of three columns for each row, whatever the series has: 1000 rows count as
        // 3000 cells.
        Step.MadeBytes +=
            sizeof(Series) + std::size_t(S->RowCount()) * 3 * (sizeof(Extended) + sizeof(CellKind));
    }
    // Leaves before any revision number is used, so a command without effect does not make the
    // document look changed.
    if (Step.Series.empty() && !Step.SettingsBefore && !Step.ConstantBefore && Step.Made.empty())
        return false;
    Step.RevisionBefore = Doc_.Revision;
    Doc_.Revision = Step.RevisionAfter = Doc_.NextRevision();
    Step.ChartRevisionBefore = Doc_.ChartRevision;
    // Settings changed only by the redraw do not count here. New points that merely make the
    // drawing adjust an axis advance Revision but leave ChartRevision alone.
    if (CommandSetSettings || ChangesLooks(Step)) Doc_.ChartRevision = Doc_.NextRevision();
    Step.ChartRevisionAfter = Doc_.ChartRevision;
    // These notices read Step and so must precede the Push that moves it away. The History notice
    // follows the Push, so observers find the new step on the stack.
    for (const SeriesChange& Change : Step.Series)
        NotifySeriesChange(Doc_, Change);
    if (Step.SettingsBefore || Step.ConstantBefore) Doc_.Notify(DocumentChange::Settings, nullptr);
    Doc_.History.Push(std::move(Step));
    Doc_.Notify(DocumentChange::History, nullptr);
    return true;
}

} // namespace tessel
