#pragma once

#include "extended.h"
#include "graph_settings.h"
#include "preferences.h"
#include "series_numbers.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessel {

class Series;
class TDocument;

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
    // The constant of column arithmetic and the last column command chosen.
    Extended ConstantK = 0;
    std::int32_t MathOp = 0;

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
    // Removes S from the list, frees its number and destroys it.
    void CloseSeries(Series& S);
    void SortSeriesList();

    // The lowest free number, marked used; with none free a beep and 7777.
    std::int32_t AllocateSeriesNumber();
    void ReleaseSeriesNumber(std::int32_t Number);

    // Every field of GraphSettings back to its default except LogFormatExp.
    // MaxDataIndex, BarWidth, ConstantK and GraphFileName are left alone.
    void ResetGraphSettings();

private:
    std::vector<std::unique_ptr<Series>> Owned_;
    std::vector<Series*> List_;
};

} // namespace tessel
