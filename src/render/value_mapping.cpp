#include "value_mapping.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tessel {

namespace {
constexpr int GuardedFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}

// Clearing the flags costs far more than looking at them, and they are
// almost always clear already.
FloatGuard::FloatGuard() {
    if (std::fetestexcept(GuardedFlags) != 0) std::feclearexcept(GuardedFlags);
}

bool FloatGuard::Failed() const {
    return std::fetestexcept(GuardedFlags) != 0;
}

namespace {

// Origin + Sign x trunc(Offset) as an int, when it is one. The conversion to
// an integer type truncates toward zero by itself.
std::optional<int> Place(int Origin, int Sign, Extended Offset) {
    constexpr Extended Limit = Extended(std::numeric_limits<int>::max());
    if (!(std::fabs(Offset) <= Limit)) return std::nullopt; // also NaN
    const std::int64_t Pixel = std::int64_t(Origin) + Sign * std::int64_t(Offset);
    if (Pixel < std::numeric_limits<int>::min() || Pixel > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(Pixel);
}

Extended ScaledOffset(int Length, Extended Value, const AxisScale& Scale) {
    return Extended(Length) * (Value - Scale.Base) / Scale.Span;
}

} // namespace

std::optional<int> PixelX(const ChartLayout& L, Extended Value, const AxisScale& Scale) {
    return Place(L.PlotLeft, 1, ScaledOffset(L.PlotWidth, Value, Scale));
}

std::optional<int> PixelY(const ChartLayout& L, Extended Value, const AxisScale& Scale) {
    return Place(L.PlotBottom, -1, ScaledOffset(L.PlotHeight, Value, Scale));
}

Extended ColumnValue(const ChartLayout& L, int Column, const AxisScale& Scale) {
    return Extended(std::int64_t(Column) - L.PlotLeft) * Scale.Span / Extended(L.PlotWidth) +
           Scale.Base;
}

Extended RowValue(const ChartLayout& L, int Row, const AxisScale& Scale) {
    return Extended(std::int64_t(L.PlotBottom) - Row) * Scale.Span / Extended(L.PlotHeight) +
           Scale.Base;
}

} // namespace tessel
