#include "document.h"

#include "series.h"

#include <algorithm>

namespace tessel {

void SeriesCloser::operator()(Series* S) const {
    if (S != nullptr && Doc != nullptr) Doc->CloseSeries(*S);
}

TDocument::TDocument() = default;

TDocument::~TDocument() {
    // Series kept by steps to redo go while the document is whole.
    History.Clear();
    // Series give their numbers back as they go; the list goes first so that
    // nothing sees a series half destroyed.
    List_.clear();
    Owned_.clear();
}

Series& TDocument::Listed(Series& S) {
    // A revision of its own: no series made later, at the same place in
    // memory, is taken for this one by what remembers series by revision.
    S.Revision = S.SavedRevision = NextRevision();
    List_.push_back(&S);
    return S;
}

void TDocument::BeforeNewSeries() {
    if (Applying_ || !History.RedoKeepsSeries()) return;
    History.ForgetRedo();
    Notify(DocumentChange::History, nullptr);
}

Series& TDocument::NewSeries(std::int32_t Rows) {
    BeforeNewSeries();
    const std::int32_t Number = AllocateSeriesNumber();
    Owned_.push_back(std::make_unique<Series>(*this, Number, Rows, PrintDefault));
    Series& S = Listed(*Owned_.back());
    Notify(DocumentChange::SeriesAdded, &S);
    return S;
}

Series& TDocument::NewSeriesNumbered(std::int32_t Rows, std::int32_t Number) {
    BeforeNewSeries();
    if (Number >= 1 && Number < std::int32_t(SeriesSlotUsed.size())) SeriesSlotUsed[Number] = true;
    // The graph-file reader sets the print colour next.
    Owned_.push_back(std::make_unique<Series>(*this, Number, Rows, PrintBlack));
    Series& S = Listed(*Owned_.back());
    Notify(DocumentChange::SeriesAdded, &S);
    return S;
}

SeriesHandle TDocument::MakeSeries(std::int32_t Rows) {
    return SeriesHandle(&NewSeries(Rows), SeriesCloser{this});
}

SeriesHandle TDocument::MakeSeriesNumbered(std::int32_t Rows, std::int32_t Number) {
    return SeriesHandle(&NewSeriesNumbered(Rows, Number), SeriesCloser{this});
}

void TDocument::CloseSeries(Series& S) {
    // Steps of a series that is gone can be neither undone nor redone.
    const bool HadSteps = History.CanUndo() || History.CanRedo();
    History.Clear();
    if (HadSteps) Notify(DocumentChange::History, nullptr);
    List_.erase(std::remove(List_.begin(), List_.end(), &S), List_.end());
    const auto It = std::find_if(Owned_.begin(), Owned_.end(),
                                 [&S](const std::unique_ptr<Series>& P) { return P.get() == &S; });
    if (It == Owned_.end()) return;
    ReleaseSeriesNumber(S.SeriesNumber);
    // Moved out first: the series' destructor may look at the document.
    const std::unique_ptr<Series> Gone = std::move(*It);
    Owned_.erase(It);
    Notify(DocumentChange::SeriesRemoved, Gone.get());
}

std::unique_ptr<Series> TDocument::ParkSeries(Series& S) {
    const auto It = std::find_if(Owned_.begin(), Owned_.end(),
                                 [&S](const std::unique_ptr<Series>& P) { return P.get() == &S; });
    if (It == Owned_.end()) return nullptr;
    List_.erase(std::remove(List_.begin(), List_.end(), &S), List_.end());
    ReleaseSeriesNumber(S.SeriesNumber);
    std::unique_ptr<Series> Parked = std::move(*It);
    Owned_.erase(It);
    Notify(DocumentChange::SeriesRemoved, Parked.get());
    return Parked;
}

void TDocument::UnparkSeries(std::unique_ptr<Series> S) {
    const std::int32_t Number = S->SeriesNumber;
    if (Number >= 1 && Number <= MaxSeries) SeriesSlotUsed[std::size_t(Number)] = true;
    Series* Back = S.get();
    Owned_.push_back(std::move(S));
    List_.push_back(Back);
    SortSeriesList();
    Notify(DocumentChange::SeriesAdded, Back);
}

bool TDocument::AdoptSeries(TDocument& From) {
    BeforeNewSeries();
    for (const Series* S : From.List_)
        if (S->SeriesNumber >= 1 && S->SeriesNumber <= MaxSeries &&
            SeriesSlotUsed[std::size_t(S->SeriesNumber)])
            return false;
    for (std::unique_ptr<Series>& Owned : From.Owned_) {
        Owned->Doc_ = this;
        // A revision of this document's own, as for a series made here.
        Owned->Revision = Owned->SavedRevision = NextRevision();
        // And a grid stamp: those of From may come up here for other grids.
        // A sort kept for the grid as it is stays kept; one of an older grid
        // is forgotten.
        const std::uint64_t OldStamp = Owned->GridStamp_;
        Owned->GridStamp_ = NextGridStamp();
        Owned->Sorted_.Stamp = Owned->Sorted_.Stamp == OldStamp ? Owned->GridStamp_ : 0;
        const std::int32_t Number = Owned->SeriesNumber;
        if (Number >= 1 && Number < std::int32_t(SeriesSlotUsed.size()))
            SeriesSlotUsed[std::size_t(Number)] = true;
        From.ReleaseSeriesNumber(Number);
        Owned_.push_back(std::move(Owned));
    }
    From.Owned_.clear();
    const std::size_t First = List_.size();
    List_.insert(List_.end(), From.List_.begin(), From.List_.end());
    From.List_.clear();
    for (std::size_t I = First; I < List_.size(); ++I)
        Notify(DocumentChange::SeriesAdded, List_[I]);
    return true;
}

void TDocument::ForgetHistory() {
    History.Clear();
    Notify(DocumentChange::History, nullptr);
}

void TDocument::MarkSaved() {
    SavedRevision = Revision;
    ChartSavedRevision = ChartRevision;
    Notify(DocumentChange::History, nullptr);
}

bool TDocument::Undo() {
    UndoStep Step;
    if (!History.PopUndo(Step)) return false;
    Apply(Step, false);
    History.PushUndone(std::move(Step));
    Notify(DocumentChange::Redraw, nullptr);
    Notify(DocumentChange::History, nullptr);
    return true;
}

bool TDocument::Redo() {
    UndoStep Step;
    if (!History.PopRedo(Step)) return false;
    Apply(Step, true);
    History.PushRedone(std::move(Step));
    Notify(DocumentChange::Redraw, nullptr);
    Notify(DocumentChange::History, nullptr);
    return true;
}

void TDocument::Apply(UndoStep& Step, bool Forward) {
    // Views that settle an edit on being told must not record a step now.
    Applying_ = true;
    // The series the step made come back before its changes are made again.
    if (Forward) {
        for (std::unique_ptr<Series>& S : Step.Parked)
            UnparkSeries(std::move(S));
        Step.Parked.clear();
    }
    for (const SeriesChange& Change : Step.Series) {
        Series& S = *Change.Target;
        RestoreRecordState(S, Forward ? Change.After : Change.Before);
        for (const CellRun& Run : Change.Cells) {
            CellColumn::Reader Cells(Forward ? Run.After : Run.Before);
            const std::size_t Count = (Forward ? Run.After : Run.Before).Size();
            for (std::size_t I = 0; I < Count; ++I) {
                const CellContent C = Cells.Next();
                const std::int32_t Row = Run.FirstRow + std::int32_t(I);
                if (Row <= S.MaxIndex && Run.Col < S.ColumnCount()) S.SetContent(Run.Col, Row, C);
            }
        }
        S.GridToData();
        S.Revision = Forward ? Change.RevisionAfter : Change.RevisionBefore;
    }
    if (Step.SettingsBefore) GraphSettings = Forward ? *Step.SettingsAfter : *Step.SettingsBefore;
    if (Step.ConstantBefore) ConstantK = Forward ? *Step.ConstantAfter : *Step.ConstantBefore;
    Revision = Forward ? Step.RevisionAfter : Step.RevisionBefore;
    ChartRevision = Forward ? Step.ChartRevisionAfter : Step.ChartRevisionBefore;
    for (const SeriesChange& Change : Step.Series)
        NotifySeriesChange(*this, Change);
    if (Step.SettingsBefore || Step.ConstantBefore) Notify(DocumentChange::Settings, nullptr);
    if (!Forward)
        for (auto It = Step.Made.rbegin(); It != Step.Made.rend(); ++It)
            if (std::unique_ptr<Series> Parked = ParkSeries(**It))
                Step.Parked.push_back(std::move(Parked));
    Applying_ = false;
}

void TDocument::AddObserver(TDocumentObserver* Observer) {
    if (std::find(Observers_.begin(), Observers_.end(), Observer) == Observers_.end())
        Observers_.push_back(Observer);
}

void TDocument::RemoveObserver(TDocumentObserver* Observer) {
    std::erase(Observers_, Observer);
}

void TDocument::Notify(DocumentChange What, Series* S) {
    // An observer may go while it is told: a copy is walked.
    const std::vector<TDocumentObserver*> Told = Observers_;
    for (TDocumentObserver* Observer : Told)
        if (std::find(Observers_.begin(), Observers_.end(), Observer) != Observers_.end())
            Observer->DocumentChanged(What, S);
}

void TDocument::SortSeriesList() {
    std::stable_sort(List_.begin(), List_.end(), [](const Series* A, const Series* B) {
        return A->SeriesNumber < B->SeriesNumber;
    });
}

std::int32_t TDocument::AllocateSeriesNumber() {
    int I = 1;
    while (I <= MaxSeries && SeriesSlotUsed[std::size_t(I)])
        ++I;
    if (I > MaxSeries) {
        Beep();
        return OverflowSeriesNumber;
    }
    SeriesSlotUsed[std::size_t(I)] = true;
    return I;
}

void TDocument::ReleaseSeriesNumber(std::int32_t Number) {
    if (Number >= 1 && Number <= MaxSeries) SeriesSlotUsed[std::size_t(Number)] = false;
}

void TDocument::ResetGraphSettings() {
    const bool KeepLogFormatExp = GraphSettings.LogFormatExp;
    GraphSettings = TGraphSettings{};
    GraphSettings.LogFormatExp = KeepLogFormatExp;
}

} // namespace tessel
