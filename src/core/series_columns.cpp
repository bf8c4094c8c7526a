/*
 * Derives the columns of a series from its error shapes and gives each kind its names.
 * ColumnLayout lists the kinds in grid order; the other functions take one kind and test it, name
 * it for exports or build its window header. They share no state and can be called in any order.
 */
#include "series_columns.h"

namespace tessel {

std::vector<ColumnKind> ColumnLayout(ErrorShapes Shapes) {
    // These three come first whatever the errors are, so their positions are the same in every
    // series. Symmetric Y and asymmetric X errors, for example, give X, Y, YFit, YError,
    // XErrorLow, XErrorHigh.
    std::vector<ColumnKind> Layout{ColumnKind::X, ColumnKind::Y, ColumnKind::YFit};
    if (Shapes.Y == ErrorShape::Symmetric) Layout.push_back(ColumnKind::YError);
    if (Shapes.Y == ErrorShape::Asymmetric) {
        Layout.push_back(ColumnKind::YErrorLow);
        Layout.push_back(ColumnKind::YErrorHigh);
    }
    if (Shapes.X == ErrorShape::Symmetric) Layout.push_back(ColumnKind::XError);
    if (Shapes.X == ErrorShape::Asymmetric) {
        Layout.push_back(ColumnKind::XErrorLow);
        Layout.push_back(ColumnKind::XErrorHigh);
    }
    return Layout;
}

bool IsYErrorColumn(ColumnKind Kind) {
    return Kind == ColumnKind::YError || Kind == ColumnKind::YErrorLow ||
           Kind == ColumnKind::YErrorHigh;
}

bool IsXErrorColumn(ColumnKind Kind) {
    return Kind == ColumnKind::XError || Kind == ColumnKind::XErrorLow ||
           Kind == ColumnKind::XErrorHigh;
}

bool IsErrorColumn(ColumnKind Kind) {
    return IsYErrorColumn(Kind) || IsXErrorColumn(Kind);
}

std::string ColumnName(ColumnKind Kind) {
    switch (Kind) {
    case ColumnKind::X:
        return "X";
    case ColumnKind::Y:
        return "Y";
    case ColumnKind::YFit:
        return "Y Fit";
    case ColumnKind::YError:
        return "dY";
    case ColumnKind::YErrorLow:
        return "dY-";
    case ColumnKind::YErrorHigh:
        return "dY+";
    case ColumnKind::XError:
        return "dX";
    case ColumnKind::XErrorLow:
        return "dX-";
    case ColumnKind::XErrorHigh:
        return "dX+";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

std::string ColumnHeader(ColumnKind Kind, std::int32_t Number) {
    // The padding is fixed while the number is not: the longer error names start with fewer
    // blanks, so dY1 and dY1- end at the same width, but a two-digit number makes its header one
    // character longer.
    const std::string N = std::to_string(Number);
    switch (Kind) {
    case ColumnKind::X:
        return "             X" + N;
    case ColumnKind::Y:
        return "             Y" + N;
    case ColumnKind::YFit:
        return "          Y" + N + " Fit";
    case ColumnKind::YError:
        return "            dY" + N;
    case ColumnKind::XError:
        return "            dX" + N;
    case ColumnKind::YErrorLow:
        return "           dY" + N + "-";
    case ColumnKind::YErrorHigh:
        return "           dY" + N + "+";
    case ColumnKind::XErrorLow:
        return "           dX" + N + "-";
    case ColumnKind::XErrorHigh:
        return "           dX" + N + "+";
    }
    return {};
}

} // namespace tessel
