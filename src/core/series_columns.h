#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessel {

// What a data column of a series holds. Every series has X, Y and Y Fit;
// the error columns follow only when the series carries errors: one
// standard uncertainty a row (YError, XError), or a lower and an upper
// error (YErrorLow and YErrorHigh, XErrorLow and XErrorHigh).
enum class ColumnKind : std::uint8_t {
    X,
    Y,
    YFit,
    YError,
    YErrorLow,
    YErrorHigh,
    XError,
    XErrorLow,
    XErrorHigh,
};

// The errors a series carries on one axis.
enum class ErrorShape : std::uint8_t { None, Symmetric, Asymmetric };

struct ErrorShapes {
    ErrorShape Y = ErrorShape::None;
    ErrorShape X = ErrorShape::None;
    bool Any() const { return Y != ErrorShape::None || X != ErrorShape::None; }
    friend bool operator==(const ErrorShapes&, const ErrorShapes&) = default;
};

// The data columns of a series with the errors Shapes, in grid order: X, Y,
// Y Fit, then the Y errors, then the X errors.
std::vector<ColumnKind> ColumnLayout(ErrorShapes Shapes);

bool IsErrorColumn(ColumnKind Kind);
bool IsYErrorColumn(ColumnKind Kind);
bool IsXErrorColumn(ColumnKind Kind);

// The header of a new window's column of series Number, in the style of
// the X header ("             X1"): "            dY1", "           dY1-".
std::string ColumnHeader(ColumnKind Kind, std::int32_t Number);
// The short name of the column in exported tables: "X", "Y", "Y Fit",
// "dY", "dY-", "dY+", "dX", "dX-", "dX+".
std::string ColumnName(ColumnKind Kind);

} // namespace tessel
