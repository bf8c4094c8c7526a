/*
 * Checks the arithmetic under the drawing: a guard that reports failed floating-point operations,
 * and the conversion between axis values and pixels. The mapping tests fill in a small layout and
 * scale by hand and cover rounding, the inverse and values that have no pixel. Several literals
 * lie outside the range of double and need the wider Extended.
 */
#include "render/value_mapping.h"

#include <gtest/gtest.h>
#include <limits>

namespace tessel::test {
namespace {

// Keeps the compiler from folding the arithmetic at compile time.
Extended Opaque(Extended V) {
    volatile Extended Kept = V;
    return Kept;
}

TEST(FloatGuardTest, InvalidDivisionAndOverflowFailButUnderflowDoesNot) {
    {
        const FloatGuard G;
        // The product 1E-5000 is too small to represent and becomes 0, which counts as a usable
        // result. Storing it in a volatile makes the multiplication really happen while the guard
        // is active.
        volatile Extended R = Opaque(1E-4900L) * Opaque(1E-100L);
        (void)R;
        EXPECT_FALSE(G.Failed());
    }
    {
        const FloatGuard G;
        volatile Extended R = Opaque(1) / Opaque(0);
        (void)R;
        EXPECT_TRUE(G.Failed());
    }
    {
        const FloatGuard G;
        // 1E5000 exceeds the largest Extended, about 1.19E4932.
        volatile Extended R = Opaque(1E4900L) * Opaque(1E100L);
        (void)R;
        EXPECT_TRUE(G.Failed());
    }
    {
        const FloatGuard G;
        volatile Extended R = Opaque(0) / Opaque(0);
        (void)R;
        EXPECT_TRUE(G.Failed());
    }
    // A flag left over from elsewhere does not fail the next guard.
    const FloatGuard G;
    EXPECT_FALSE(G.Failed());
}

TEST(PixelMappingTest, ExtendedQuotientTruncatedTowardZero) {
    ChartLayout L;
    L.PlotLeft = 10;
    L.PlotWidth = 100;
    L.PlotBottom = 200;
    L.PlotHeight = 100;
    AxisScale S;
    S.Base = -1;
    S.Span = 3;
    // 100 x (0 - -1) / 3 = 33.3; 100 x (-1.5 - -1) / 3 = -16.7 -> -16.
    EXPECT_EQ(PixelX(L, 0, S), 43);
    // 10 - 16 = -6; rounding down instead of toward zero would give -7.
    EXPECT_EQ(PixelX(L, -1.5L, S), -6);
    EXPECT_EQ(PixelY(L, 0, S), 167);
    // Rows are subtracted: 200 - (-16) = 216.
    EXPECT_EQ(PixelY(L, -1.5L, S), 216);
    // The way back gives the value at the column itself, -0.01, and not the 0 that was mapped to
    // it. The comparison is exact, so the order of multiplication and division matters.
    EXPECT_EQ(ColumnValue(L, 43, S), Extended(33) * 3 / 100 - 1);
}

TEST(PixelMappingTest, NothingForPixelsBeyondTheIntRange) {
    ChartLayout L;
    L.PlotLeft = 10;
    L.PlotWidth = 100;
    L.PlotBottom = 200;
    L.PlotHeight = 100;
    AxisScale S;
    S.Span = 1;
    // 2.2E7 x 100 = 2.2E9 is above the int limit of 2147483647, while 2.1E6 below still fits with
    // 210000010.
    EXPECT_EQ(PixelX(L, 2.2E7L, S), std::nullopt);
    EXPECT_EQ(PixelY(L, -2.2E7L, S), std::nullopt);
    EXPECT_EQ(PixelX(L, 2.1E6L, S), 210000010);
    EXPECT_EQ(PixelX(L, std::numeric_limits<Extended>::quiet_NaN(), S), std::nullopt);
    S.Span = 0;
    // Both 1 / 0 and 0 / 0 must end as no pixel.
    EXPECT_EQ(PixelX(L, 1, S), std::nullopt);
    EXPECT_EQ(PixelX(L, 0, S), std::nullopt);
}

} // namespace
} // namespace tessel::test
