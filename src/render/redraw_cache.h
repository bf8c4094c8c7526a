#pragma once

#include "canvas.h"
#include "core/extended.h"
#include "error_bars.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessel {

class Series;
class TDocument;

// What the redraws of one chart on screen keep for the next one: the pixels
// and error bars of each series of moderate size, with what they were worked
// out from, so that a redraw after a change of one series works out that
// series' pixels alone. One cache serves the redraws of one document (the graph window
// keeps it); it forgets everything when it is given another document.
class TRedrawCache {
public:
    using Pixel = CanvasPoint;

    // The inputs of a series' pixels and bars, and the pixels and bars.
    struct Entry {
        const Series* Owner = nullptr;
        std::uint64_t Stamp = 0;
        int Thinning = 0;
        bool ErrorBars = false; // drawn
        bool LogX = false, LogY = false;
        Extended XBase = 0, XSpan = 0, YBase = 0, YSpan = 0;
        int Left = 0, Width = 0, Bottom = 0, Height = 0;
        std::vector<Pixel> Pixels;
        std::vector<ErrorBarPixels> Bars;

        // Bit for bit the same inputs.
        bool SameInputs(const Entry& O) const;
    };

    static constexpr std::size_t MaxEntries = 64;
    static constexpr std::size_t MaxPixels = std::size_t(1) << 16;

    // Starts a redraw of Doc: a cache that served another document before
    // forgets what it kept.
    void Serve(const TDocument& Doc);
    // What was kept for the inputs of Key: pixels and error bars, or null.
    const Entry* FindEntry(const Entry& Key) const;
    // Keeps Made in place of what was kept for its series, unless it holds
    // too many pixels; the oldest entry goes when the cache is full.
    void Keep(Entry Made);
    void Clear();
    std::size_t Size() const { return Kept_.size(); }

private:
    const TDocument* Doc_ = nullptr;
    std::vector<Entry> Kept_;
};

} // namespace tessel
