#include "document.h"

#include "beep.h"
#include "series.h"

#include <algorithm>

namespace tessel {

void SeriesCloser::operator()(Series* S) const {
    if (S != nullptr && Doc != nullptr) Doc->CloseSeries(*S);
}

TDocument::TDocument() = default;

TDocument::~TDocument() {
    // Series give their numbers back as they go; the list goes first so that
    // nothing sees a series half destroyed.
    List_.clear();
    Owned_.clear();
}

Series& TDocument::NewSeries(std::int32_t Rows) {
    const std::int32_t Number = AllocateSeriesNumber();
    Owned_.push_back(std::make_unique<Series>(*this, Number, Rows, PrintDefault));
    List_.push_back(Owned_.back().get());
    return *Owned_.back();
}

Series& TDocument::NewSeriesNumbered(std::int32_t Rows, std::int32_t Number) {
    if (Number >= 1 && Number < std::int32_t(SeriesSlotUsed.size())) SeriesSlotUsed[Number] = true;
    // The graph-file reader sets the print colour next.
    Owned_.push_back(std::make_unique<Series>(*this, Number, Rows, PrintBlack));
    List_.push_back(Owned_.back().get());
    return *Owned_.back();
}

SeriesHandle TDocument::MakeSeries(std::int32_t Rows) {
    return SeriesHandle(&NewSeries(Rows), SeriesCloser{this});
}

SeriesHandle TDocument::MakeSeriesNumbered(std::int32_t Rows, std::int32_t Number) {
    return SeriesHandle(&NewSeriesNumbered(Rows, Number), SeriesCloser{this});
}

void TDocument::CloseSeries(Series& S) {
    List_.erase(std::remove(List_.begin(), List_.end(), &S), List_.end());
    const auto It = std::find_if(Owned_.begin(), Owned_.end(),
                                 [&S](const std::unique_ptr<Series>& P) { return P.get() == &S; });
    if (It == Owned_.end()) return;
    ReleaseSeriesNumber(S.SeriesNumber);
    // Moved out first: the series' destructor may look at the document.
    const std::unique_ptr<Series> Gone = std::move(*It);
    Owned_.erase(It);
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
