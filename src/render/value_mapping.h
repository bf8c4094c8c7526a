#pragma once

#include "axis_scale.h"
#include "chart_layout.h"
#include "core/extended.h"

#include <optional>

namespace tessel {

// Watches the floating-point flags over one point or one sample of a fit
// curve: an invalid operation, a division by zero or an overflow abandons it.
// Underflow is no error: a value too small for the type is 0, which the
// curve rules place below a logarithmic axis.
class FloatGuard {
public:
    FloatGuard();
    bool Failed() const;
};

// The pixel of a transformed value (its logarithm on a logarithmic axis):
// PlotLeft + trunc(PlotWidth x (Value - Base) / Span), and PlotBottom less
// the same along Y, in extended precision. Nothing when the quotient is not
// finite or the pixel would not fit an int.
std::optional<int> PixelX(const ChartLayout& L, Extended Value, const AxisScale& Scale);
std::optional<int> PixelY(const ChartLayout& L, Extended Value, const AxisScale& Scale);

// The transformed X value of a pixel column: (Column - PlotLeft) x Span /
// PlotWidth + Base.
Extended ColumnValue(const ChartLayout& L, int Column, const AxisScale& Scale);

// The transformed Y value of a pixel row: (PlotBottom - Row) x Span /
// PlotHeight + Base.
Extended RowValue(const ChartLayout& L, int Row, const AxisScale& Scale);

} // namespace tessel
