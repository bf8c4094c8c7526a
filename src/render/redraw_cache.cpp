/*
 * Keeps the finished pixels and error bars of series between redraws and finds them again by
 * comparing every input they were worked out from.
 */
#include "redraw_cache.h"

#include <algorithm>
#include <utility>

namespace tessel {

bool TRedrawCache::Entry::SameInputs(const Entry& O) const {
    const auto Same = SameValueBits;
    return Owner == O.Owner && Stamp == O.Stamp && Thinning == O.Thinning &&
           ErrorBars == O.ErrorBars && LogX == O.LogX && LogY == O.LogY && Same(XBase, O.XBase) &&
           Same(XSpan, O.XSpan) && Same(YBase, O.YBase) && Same(YSpan, O.YSpan) && Left == O.Left &&
           Width == O.Width && Bottom == O.Bottom && Height == O.Height;
}

void TRedrawCache::Serve(const TDocument& Doc) {
    if (Doc_ != &Doc) Clear();
    Doc_ = &Doc;
}

// The pointer leads into Kept_, so it holds only until the next Keep or Clear.
const TRedrawCache::Entry* TRedrawCache::FindEntry(const Entry& Key) const {
    for (const Entry& E : Kept_)
        if (E.SameInputs(Key)) return &E;
    return nullptr;
}

void TRedrawCache::Keep(Entry Made) {
    if (Made.Pixels.size() > MaxPixels || Made.Bars.size() > MaxPixels) return;
    // Goes before the size is tested: with 64 kept, a replacement leaves 63 and pushes out no
    // other series.
    std::erase_if(Kept_, [&](const Entry& E) { return E.Owner == Made.Owner; });
    if (Kept_.size() >= MaxEntries) Kept_.erase(Kept_.begin());
    Kept_.push_back(std::move(Made));
}

void TRedrawCache::Clear() {
    Kept_.clear();
}

} // namespace tessel
