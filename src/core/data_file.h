#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tessel {

class Series;

// Lines and widest line of a data file, counted as Open counts them: every
// token counts, number or not; blank lines count; a last line without a line
// end counts.
struct DataFileShape {
    int Lines = 0;
    int MaxTokens = 0;
};

DataFileShape CountDataText(std::string_view Text);

// Reads the X column and one Y column per target into the targets' points,
// row i from the i-th line that holds a value (blank lines are passed over,
// so they leave the last rows empty). A null target skips its column.
// Neither touches the grid.
void ReadDataText(std::span<Series* const> Targets, std::string_view Text, int LineCount);

// The whole of a file; false with the system's message when it cannot be read.
bool LoadFileText(const std::string& FileName, std::string& Text, std::string& Error);

} // namespace tessel
