#pragma once

#include "chart_export.h"

#include <optional>

namespace tessel {

// The units a figure's size is asked in.
enum class SizeUnit { Pixels, Millimetres, Inches };

// What the export dialog asks beside the file: the size in a unit, the
// resolution a size in millimetres or inches is drawn at, whether the
// width and height keep their ratio, the colours and smooth lines.
struct FigureChoice {
    SizeUnit Unit = SizeUnit::Pixels;
    double Width = 0;
    double Height = 0;
    int DotsPerInch = FigureLayoutDpi;
    bool LockAspect = true;
    bool PaperColours = false;
    bool Smooth = false;

    bool operator==(const FigureChoice&) const = default;
};

// Length (in From) in To, at DotsPerInch pixels to the inch; pixels are
// whole.
double ConvertLength(double Length, SizeUnit From, SizeUnit To, int DotsPerInch);

// Choice with its size in Unit.
FigureChoice InUnit(FigureChoice Choice, SizeUnit Unit);

// The pixels of a choice: its size in pixels, rounded.
QSize PixelsOf(const FigureChoice& Choice);

// A size in millimetres or inches is a figure of that physical size; a size
// in pixels is the picture as the window lays it out on that many.
std::optional<FigureSize> FigureOf(const FigureChoice& Choice);

} // namespace tessel
