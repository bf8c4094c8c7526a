#pragma once

#include "extended.h"
#include "series_columns.h"

#include <cstdint>
#include <vector>

namespace tessel {

class Series;

// The axis whose errors a command works on.
enum class ErrorAxis : std::uint8_t { Y, X };

// What Add Y Errors and Add X Errors put into the new columns, row by row,
// from the row's value on that axis (Y for Y errors, X for X errors):
// Amount itself, Amount percent of the value's size, the square root of the
// value (counting data: a negative count has none and is left empty), or
// nothing, for the user to type. A row without that value gets no error.
enum class ErrorFill : std::uint8_t { Constant, Percentage, SquareRoot, Empty };

struct ErrorsToAdd {
    ErrorAxis Axis = ErrorAxis::Y;
    // Symmetric or Asymmetric; an asymmetric error gets the fill on both
    // sides, for the user to change either.
    ErrorShape Shape = ErrorShape::Symmetric;
    ErrorFill Fill = ErrorFill::Constant;
    Extended Amount = 0; // >= 0: the constant, or the percentage
};

// Gives S the error columns of Add's axis in Add's shape, in place of any it
// had on that axis, filled as Add says; the other axis keeps its errors. A
// fit weighted by the errors is cleared. Returns the rows given an error.
int AddErrors(Series& S, const ErrorsToAdd& Add);
// Takes every error column away, Y and X. A fit weighted by them is cleared.
void RemoveErrors(Series& S);

// Whether a cell of Kind may hold Value: an error is never below 0.
bool CellTakes(ColumnKind Kind, Extended Value);

// A new error cell: grid column Col of some row gets Value, or is emptied.
struct ErrorCellValue {
    int Col = 0;
    bool Empty = false;
    Extended Value = 0;
};

// How the errors of a value change when the value goes through a function:
// they are multiplied by the size of its slope there (By), or divided by it
// (Divides), which is exact where a slope is one over a number (Y / K keeps
// dY / |K| to the last digit). Decreasing: the function turns the value's
// lower side into its upper one, so lower and upper errors trade places.
struct ErrorScale {
    Extended By = 1;
    bool Divides = false;
    bool Decreasing = false;
};

// The errors of Axis in grid row Row scaled by Scale, appended to Cells
// (empty error cells stay empty). False when a new error is no number a
// cell can hold.
bool ScaledRowErrors(const Series& S, ErrorAxis Axis, int Row, const ErrorScale& Scale,
                     std::vector<ErrorCellValue>& Cells);

// The X and Y errors change places, shapes and cells, as Switch X & Y
// exchanges the values.
void SwitchErrorAxes(Series& S);

} // namespace tessel
