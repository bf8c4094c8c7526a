#pragma once

#include <memory>
#include <vector>

namespace tessel {
class Series;
}

namespace tessel::batch {

// The series of a chart in the batch tool, owned here as the program's
// series windows own theirs.
class BatchChart {
public:
    BatchChart();
    ~BatchChart();
    BatchChart(const BatchChart&) = delete;
    BatchChart& operator=(const BatchChart&) = delete;

    // A new series, as a window creates it (NewSeriesMaxIndex rows, a
    // requested or allocated number).
    Series* Create();
    // SeriesList: ascending series number.
    std::vector<Series*> List() const;

private:
    std::vector<std::unique_ptr<Series>> Owned_;
};

} // namespace tessel::batch
