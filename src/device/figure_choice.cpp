/*
 * Converts a figure's size between units by way of inches, so that each unit needs one rule in and
 * one out; the choice's pixel count and its physical figure are both derived through it.
 */
#include "figure_choice.h"

#include <cmath>

namespace tessel {

namespace {

constexpr double MmPerInch = 25.4;

double InInches(double Length, SizeUnit Unit, int DotsPerInch) {
    switch (Unit) {
    case SizeUnit::Pixels:
        return Length / DotsPerInch;
    case SizeUnit::Millimetres:
        return Length / MmPerInch;
    case SizeUnit::Inches:
        break;
    }
    return Length;
}

} // namespace

double ConvertLength(double Length, SizeUnit From, SizeUnit To, int DotsPerInch) {
    // Equal units skip the arithmetic, so the length stays exact; the resolution test keeps
    // InInches from dividing by zero.
    if (From == To || DotsPerInch <= 0) return Length;
    const double Inches = InInches(Length, From, DotsPerInch);
    switch (To) {
    case SizeUnit::Pixels:
        // 100 mm at 300 per inch is 1181.1, kept as 1181, which converts back to 99.99 mm.
        return std::round(Inches * DotsPerInch);
    case SizeUnit::Millimetres:
        return Inches * MmPerInch;
    case SizeUnit::Inches:
        break;
    }
    return Inches;
}

FigureChoice InUnit(FigureChoice Choice, SizeUnit Unit) {
    Choice.Width = ConvertLength(Choice.Width, Choice.Unit, Unit, Choice.DotsPerInch);
    Choice.Height = ConvertLength(Choice.Height, Choice.Unit, Unit, Choice.DotsPerInch);
    // Set last: both conversions read the old unit.
    Choice.Unit = Unit;
    return Choice;
}

QSize PixelsOf(const FigureChoice& Choice) {
    const FigureChoice P = InUnit(Choice, SizeUnit::Pixels);
    return {int(P.Width), int(P.Height)};
}

std::optional<FigureSize> FigureOf(const FigureChoice& Choice) {
    if (Choice.Unit == SizeUnit::Pixels) return std::nullopt;
    const FigureChoice Mm = InUnit(Choice, SizeUnit::Millimetres);
    // 4 inches become 101.6 mm; with the resolution kept, FigureSize::Pixels can derive 1200 at
    // 300 per inch.
    return FigureSize{Mm.Width, Mm.Height, Choice.DotsPerInch};
}

} // namespace tessel
