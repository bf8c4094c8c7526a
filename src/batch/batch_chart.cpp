/*
 * Owns a chart's series and lends out plain pointers, which stay valid while Owned_ grows.
 */
#include "batch_chart.h"

#include "core/series.h"

#include <algorithm>

namespace tessel::batch {

BatchChart::BatchChart() = default;
// Defined here, where Series is complete, as unique_ptr needs to delete it.
BatchChart::~BatchChart() = default;

Series* BatchChart::Create() {
    Owned_.push_back(std::make_unique<Series>());
    return Owned_.back().get();
}

std::vector<Series*> BatchChart::List() const {
    std::vector<Series*> L;
    for (const auto& S : Owned_)
        L.push_back(S.get());
    // Sorts the copied pointers; Owned_ keeps creation order.
    std::stable_sort(L.begin(), L.end(), [](const Series* A, const Series* B) {
        return A->SeriesNumber < B->SeriesNumber;
    });
    return L;
}

} // namespace tessel::batch
