#pragma once

namespace tessel {

// A rectangle of grid cells, bounds included: columns Left..Right and rows
// Top..Bottom (the fixed row and column are 0).
struct GridRect {
    int Left = 1;
    int Top = 1;
    int Right = 1;
    int Bottom = 1;

    friend bool operator==(const GridRect&, const GridRect&) = default;
};

} // namespace tessel
